// kxclients expr: compiles a filter expression and shows its value, or its error and where in
// the text it was found. Field references take the values given with --field; the others are 0,
// as for a client without that page.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/page_field_ref.h"
#include "clist/filters/page_field_table.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients expr [--data DIR --plan P --client N] EXPRESSION "
    "[--field %PAG:NUM=VALUE ...] [--plain]\n";

// Up to 6 decimals, trailing zeros dropped.
std::string FormatValue(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// "%PAG:NUM=VALUE" into the table; false when it is not of that form.
bool AddField(const std::string& word, clist::PageFieldTable* table) {
  auto eq = word.find('=');
  if (eq == std::string::npos) return false;
  std::string name = Utf8ToCp1252(word.substr(0, eq));
  std::string number = word.substr(eq + 1);
  char page[4];
  int32_t field = 0;
  if (!clist::ParsePageFieldRef(name.c_str(), page, &field) || number.empty()) return false;
  char* end = nullptr;
  double value = std::strtod(number.c_str(), &end);
  if (*end != 0 || !std::isfinite(value)) return false;
  table->Set(page, field, value);
  return true;
}

// The expression with a caret under the character at `position`.
void ShowPosition(const std::string& text, int position) {
  std::string caret;
  for (int i = 0; i < position && i < int(text.size()); ++i) caret += text[i] == '\t' ? '\t' : ' ';
  std::fprintf(stderr, "  %s\n  %s^\n", Cp1252ToUtf8(text).c_str(), caret.c_str());
}

}  // namespace

int RunExpr(const Words& words) {
  Args args(words, {"plain"});
  args.OnlyKnown({"data", "plan", "client", "field", "plain"});
  if (!args.ok() || args.Positional().size() != 1) {
    std::fprintf(stderr, "kxclients expr: %s\n%s",
                 !args.ok() ? args.error().c_str()
                 : args.Positional().empty() ? "no expression given"
                                             : "give the expression as one word (in quotes)",
                 kUsage);
    return 2;
  }
  if (args.Has("data")) {
    std::fprintf(stderr, "kxclients expr: reading a client's computed pages (--data) is not "
                         "available yet; give field values with --field\n");
    return 2;
  }
  if (args.Has("plan") || args.Has("client")) {
    std::fprintf(stderr, "kxclients expr: --plan and --client go with --data\n%s", kUsage);
    return 2;
  }
  clist::PageFieldTable fields;
  for (const auto& f : args.GetAll("field")) {
    if (!AddField(f, &fields)) {
      std::fprintf(stderr, "kxclients expr: --field needs %%PAG:NUM=VALUE, not \"%s\"\n",
                   f.c_str());
      return 2;
    }
  }
  bool plain = args.Has("plain");
  std::string text = Utf8ToCp1252(args.Positional()[0]);

  // As the active filter does: collect the references once, then evaluate with their values.
  clist::FieldRefList refs;
  clist::EditFilterExpTest collect(&refs);
  collect.set_collect(true);
  int position = 0;
  double value = 0;
  int code = collect.Evaluate(text.c_str(), nullptr, &position);
  if (code == 0) {
    refs.Invalidate();
    clist::EditFilterExpTest fetch(&refs, &fields);
    fetch.set_fetch(true);
    code = fetch.Evaluate(text.c_str(), &value, &position);
  }

  if (plain) {
    if (code)
      std::printf("error %d at %d\n", code, position);
    else
      std::printf("ok %s\n", FormatValue(value).c_str());
    return 0;
  }
  if (code) {
    std::fprintf(stderr, "kxclients expr: error %d (%s) at position %d\n", code,
                 clist::ExpErrorText(code), position);
    ShowPosition(text, position);
    return 1;
  }
  for (int i = 0; i < refs.size(); ++i)
    if (!fields.PageField(refs[i].page, refs[i].field))
      std::fprintf(stderr, "kxclients expr: note: no value for %%%s:%d, 0 used\n",
                   Cp1252ToUtf8(refs[i].page).c_str(), refs[i].field);
  std::printf("%s\n", FormatValue(value).c_str());
  return 0;
}

}  // namespace kx::host
