// kxclients expr: compiles a filter expression and shows its value, or its error and where in
// the text it was found. Field references take the values given with --field, then those of
// the computed pages of the client named with --data/--plan/--client; the others are 0, as
// for a client without that page.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <memory>
#include <optional>

#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/page_field_ref.h"
#include "clist/filters/page_field_table.h"
#include "clist/filters/page_reader_source.h"
#include "clist/model/plan.h"
#include "clist/common/settings.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/kx_db.h"
#include "suite/setup_file.h"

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

// The values given on the command line, then those of a client's pages.
class Overlay : public clist::PageFieldSource {
 public:
  Overlay(clist::PageFieldTable* given, clist::PageFieldSource* pages)
      : given_(given), pages_(pages) {}
  std::optional<double> PageField(const char* page, int32_t field) override {
    if (auto v = given_->PageField(page, field)) return v;
    return pages_ ? pages_->PageField(page, field) : std::nullopt;
  }

 private:
  clist::PageFieldTable* given_;
  clist::PageFieldSource* pages_;
};

// The computed pages of one client of the practice in `folder`, for the setup's tax year.
struct ClientPageSource {
  std::unique_ptr<ClientDb> db;
  std::unique_ptr<clist::PageReaderSource> source;
};

// Opens them; prints why not and gives the exit status (1 or 2) when it cannot.
int OpenClientPages(const std::string& folder, int plan, int32_t client, bool quiet,
                    ClientPageSource* out) {
  std::string error;
  auto setup = SetupFile::OpenWhole(folder, &error);
  clist::Settings settings;
  if (!setup || !clist::ReadSettings(*setup, &settings, &error)) {
    std::fprintf(stderr, "kxclients expr: %s\n", error.c_str());
    return 1;
  }
  out->db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  if (!out->db) {
    std::fprintf(stderr, "kxclients expr: %s\n", error.c_str());
    return 1;
  }
  int32_t file_id = CKxDb(*out->db, plan, settings.year).GetFileId(client);
  if (file_id == 0) {
    std::fprintf(stderr, "kxclients expr: there is no %s client %d in %d\n",
                 clist::PlanName(plan).c_str(), client, settings.year);
    return 1;
  }
  out->source = std::make_unique<clist::PageReaderSource>(*out->db, plan, settings.year);
  if (!out->source->SetClient(file_id, client) && !quiet)
    std::fprintf(stderr, "kxclients expr: note: nothing is computed for client %d in %d\n",
                 client, settings.year);
  return 0;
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
  if (args.HelpAsked()) return PrintUsage(kUsage);
  args.OnlyKnown({"data", "plan", "client", "field", "plain"});
  if (!args.ok() || args.Positional().size() != 1) {
    std::fprintf(stderr, "kxclients expr: %s\n%s",
                 !args.ok() ? args.error().c_str()
                 : args.Positional().empty() ? "no expression given"
                                             : "give the expression as one word (in quotes)",
                 kUsage);
    return 2;
  }
  if (args.Has("data") != args.Has("client") || (args.Has("plan") && !args.Has("data"))) {
    std::fprintf(stderr, "kxclients expr: --data and --client go together (--plan with them)\n%s",
                 kUsage);
    return 2;
  }
  auto client = args.GetInt("client", 1, 99999999);
  std::optional<int> plan = clist::ParsePlan(args.Get("plan").value_or("T1"));
  if (!args.ok() || !plan) {
    std::fprintf(stderr, "kxclients expr: %s\n",
                 !args.ok() ? args.error().c_str() : "--plan must be T1, T2, T3 or T5013");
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
  ClientPageSource pages;
  if (client)
    if (int rc = OpenClientPages(*args.Get("data"), *plan, int32_t(*client), plain, &pages))
      return rc;
  Overlay values(&fields, pages.source.get());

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
    clist::EditFilterExpTest fetch(&refs, &values);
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
    if (!values.PageField(refs[i].page, refs[i].field))
      std::fprintf(stderr, "kxclients expr: note: no value for %%%s:%d, 0 used\n",
                   Cp1252ToUtf8(refs[i].page).c_str(), refs[i].field);
  std::printf("%s\n", FormatValue(value).c_str());
  return 0;
}

}  // namespace kx::host
