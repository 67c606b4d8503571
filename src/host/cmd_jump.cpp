// kxclients jump: moves the client list as the jump dialog does (a name, or a client, insurance,
// business or telephone number), prints the first page from the client found and the client
// the host was told to make current. The list is reached only through the module's entry and
// its document.
#include <cstdio>
#include <optional>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/model/jump_dlg.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "clist/model/sort_kinds.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/list_page.h"
#include "host/headless_list_session.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients jump --data DIR --plan T1|T2|T3|T5013 --kind name|number|sin|bn|phone TEXT\n"
    "         [--type 0..12] [--tsv]";

int Usage(const std::string& message) { return UsageError("kxclients jump: ", message, kUsage); }

std::optional<int> KindOf(const std::string& word) {
  if (word == "name") return clist::kSearchName;
  if (word == "number") return clist::kSearchNumber;
  if (word == "sin" || word == "bn") return clist::kSearchSin;
  if (word == "phone") return clist::kSearchPhone;
  return std::nullopt;
}

}  // namespace

int RunJump(const Words& words) {
  Args args(words, {"tsv"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "plan", "kind", "type", "tsv"}))
    return Usage(args.error());
  if (!args.Has("data") || !args.Has("plan") || !args.Has("kind"))
    return Usage("--data DIR, --plan and --kind are needed");
  if (args.Positional().size() != 1) return Usage("one TEXT to search for");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return Usage("--plan is T1, T2, T3 or T5013");
  std::optional<int> kind = KindOf(*args.Get("kind"));
  if (!kind) return Usage("--kind is name, number, sin, bn or phone");
  auto type = args.GetInt("type", 0, clist::kMaxListType);
  if (!args.ok()) return Usage(args.error());
  const std::string text = Utf8ToCp1252(args.Positional()[0]);

  std::string error;
  clist::SuiteSession session;
  session.plan = *plan;
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error);
  if (!list) {
    std::fprintf(stderr, "kxclients jump: %s\n", error.c_str());
    return 1;
  }
  clist::CClDoc& doc = list->Doc();
  if (type && !doc.ChangeListType(unsigned(*type), false))
    return Usage("list type " + std::to_string(*type) + " cannot be shown");

  // The dialog offers a name search only on a list sorted by name: on another list the name
  // would be sought in that list's key and land on an unrelated client.
  bool alphabetic = false;
  doc.GetListKeyInfo(&alphabetic, nullptr);
  if (*kind == clist::kSearchName && !alphabetic)
    return Usage("list type " + std::to_string(type.value_or(0)) +
                 " is not sorted by name: a name search needs a name list");

  // The dialog's checks, then the jump; insurance and business numbers alike on any list.
  const clist::Settings& settings = doc.Objects()->settings;
  clist::CDlgCLstJmp dialog(*kind, alphabetic, true);
  dialog.text = text;
  clist::JumpDialogEnv env{&list->App().boxes, &list->App().profile(), settings.plan,
                           settings.language};
  if (!dialog.Ok(env)) {
    std::fprintf(stderr, "kxclients jump: %s", list->TakeBoxes().c_str());
    return 2;
  }
  list->TakeBoxes();  // what opening the list showed is not the search's
  const bool found = doc.JumpTo(dialog.text, dialog.kind);

  ListPrinter out(args.Has("tsv"), settings.plan, settings.language,
                  clist::IsFamilySortKind(doc.GetListType()));
  out.Header();
  for (unsigned r = 0, n = RowsHeld(doc); r < n; ++r) out.Row(LineOfRow(doc, r));
  int percent = 0, scale = 0;
  doc.GetCurrentPercentPosition(&percent, &scale);
  out.End(percent);
  std::fprintf(stderr, "%s", list->DamageNotice("kxclients jump: ").c_str());
  const auto& told = list->LastChange();
  if (!found) {
    std::printf("# not-found\n");
    return 1;
  }
  std::printf("# current=%d fileid=%d\n", told ? told->id.client : 0, told ? told->id.fileId : 0);
  return 0;
}

}  // namespace kx::host
