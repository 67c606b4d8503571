// kxclients clone: the clone command on a T1 client with the dialog's answers given on the
// command line; each copy made is printed, a refusal shows its numbered message.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "clist/batch/clone_clients.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "platform/message_box.h"
#include "suite/cp1252.h"
#include "suite/kx_db.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients clone --data DIR --plan T1 [--year Y] --client N\n"
    "         [--members one|marked|family] [--marked LIST] [--to new|NUMBER] [--as-dependants]\n"
    "         [--no-adjust]";
constexpr const char* kPrefix = "kxclients clone: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// The boxes of the command on standard error with their numbers: a question of the whole family
// is answered OK, a refusal Cancel.
class TerminalBoxes : public MessageBox {
 public:
  // The number shown is the one last put in `id`, so it must be set before the box is shown;
  // RunClone does this through `told`.
  int Show(std::string_view text, std::string_view, unsigned style) override {
    std::fprintf(stderr, "%s%d: %s\n", kPrefix, id, Cp1252ToUtf8(text).c_str());
    // Stays set once a box without the OK and Cancel pair was shown, so a later question can't
    // clear it.
    refused = refused || (style & kMbButtons) != kMbOkCancel;
    return (style & kMbButtons) == kMbOkCancel ? kIdOk : kIdCancel;
  }
  int id = 0;
  bool refused = false;
};

// Duplicates fold together: "10,11,11" gives 10 and 11. An empty item as in "10,,11" fails, while
// a comma at the very end is accepted. Eight digits at most keep each number within int32_t. On
// failure `out` may already hold the earlier items.
bool ParseList(const std::string& text, std::set<int32_t>* out) {
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty() || item.size() > 8 || item.find_first_not_of("0123456789") != std::string::npos)
      return false;
    out->insert(int32_t(std::stol(item)));
  }
  return true;
}

}  // namespace

// Turns the options into the answers of the clone dialog and lets CloneClients do the work. All
// words are checked first, so a usage mistake is reported before the practice is opened for
// changes.
int RunClone(const Words& words) {
  Args args(words, {"as-dependants", "no-adjust"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok()) return Usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "client", "members", "marked", "to",
                       "as-dependants", "no-adjust"}))
    return Usage(args.error());
  if (!args.Positional().empty()) return Usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan") || !args.Has("client"))
    return Usage("--data DIR, --plan and --client N are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan || *plan != 1) return Usage("clients are cloned into families for T1 only");
  // Left out, the year stays the one a new SuiteSession holds; a refused year or client shows in
  // args.ok() below.
  auto year = args.GetInt("year", 1980, 2079);
  const auto client = args.GetInt("client", 1, 99999999);
  if (!args.ok()) return Usage(args.error());
  const std::string members = args.Get("members").value_or("one");
  int choice = clist::CCloneDlg::kHighlighted;
  if (members == "marked") choice = clist::CCloneDlg::kMarkedMembers;
  else if (members == "family") choice = clist::CCloneDlg::kWholeFamily;
  else if (members != "one") return Usage("--members is one, marked or family");
  std::set<int32_t> marked;
  if (args.Has("marked") && !ParseList(*args.Get("marked"), &marked))
    return Usage("--marked is a list of client numbers separated by commas");
  const std::string to = args.Get("to").value_or("new");
  if (to != "new" && (to.empty() || to.size() > 8 || to.find_first_not_of("0123456789") != std::string::npos))
    return Usage("--to is new or a client number");

  clist::SuiteSession session;
  session.plan = *plan;
  if (year) session.year = int(*year);
  std::string error;
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error,
                                        ClientDb::Mode::kOpenExisting);
  if (!list) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  clist::ListObjects& objects = *list->Doc().Objects();
  // A file id of 0 stands for a client that isn't there, and also for a list without a client
  // file.
  const int32_t fileId = objects.clients ? objects.clients->GetFileId(int32_t(*client)) : 0;
  if (fileId == 0) {
    std::fprintf(stderr, "%sclient %lld is not in the practice\n", kPrefix, *client);
    return 1;
  }

  TerminalBoxes boxes;
  clist::CloneEnv env;
  env.objects = &objects;
  env.box = &boxes;
  env.marked = marked;
  // Passes the message number to the box, whose Show is given only the text and style.
  env.told = [&boxes](int id) { boxes.id = id; };
  bool asked = false;
  const bool asDependants = args.Has("as-dependants"), adjust = !args.Has("no-adjust");
  // Stands in for the user at the dialog: the first call fills in the answers and accepts, a
  // second one cancels. The same answers would meet the same refusal, so accepting again could
  // repeat without end.
  env.present = [&](clist::CCloneDlg& dlg) {
    if (asked) return false;  // the dialog again after a refusal: cancelled
    asked = true;
    dlg.members = choice;
    dlg.adjust = adjust;
    dlg.ChooseDestination(to == "new" ? clist::CCloneDlg::kNewFamily : clist::CCloneDlg::kExistingFamily);
    if (to != "new") dlg.number = to;
    dlg.asDependants = asDependants;
    return true;
  };
  std::vector<int32_t> made;
  const bool ok = clist::CloneClients(env, fileId, int32_t(*client), &made);
  // Printed before `ok` is looked at, so copies made ahead of a failure are still listed.
  for (int32_t c : made)
    std::printf("copy\t%d\tfileid\t%d\n", c, objects.clients->GetFileId(c));
  if (!ok) {
    // Said only when no refusal box has given a reason and no copy was listed; the exit code is 1
    // in either case.
    if (!boxes.refused && made.empty())
      std::fprintf(stderr, "%snothing was copied\n", kPrefix);
    return 1;
  }
  return 0;
}

}  // namespace kx::host
