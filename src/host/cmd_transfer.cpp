// kxclients extract, merge and transfer show: transfer files written through a batch of the
// client list (command 32805), merged back with the merge question on the terminal or
// answered for every client, and shown record by record.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <cerrno>
#include <climits>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "clist/common/resource_strings.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/extract_option.h"
#include "clist/transfer/extract_request.h"
#include "clist/transfer/merge_client_dlg.h"
#include "clist/transfer/merge_command.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_show.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/list_page.h"
#include "host/list_session.h"
#include "host/merge_question.h"
#include "host/terminal_progress.h"
#include "platform/headless_app.h"
#include "platform/live_objects.h"
#include "platform/message_box.h"
#include "suite/cp1252.h"
#include "suite/kx_db.h"

namespace kx::host {
namespace {

// Returns 2, so a script can tell a wrong command line from a run that failed, which returns 1.
int Usage(const char* command, const std::string& problem, const char* usage) {
  std::fprintf(stderr, "kxclients %s: %s\nusage: %s\n", command, problem.c_str(), usage);
  return 2;
}

std::unique_ptr<TerminalProgressDlg> Progress(char language) {
  TerminalProgressOptions o = TerminalProgressDlg::ForStderr();
  // The language is captured by value because the dialog keeps this function after Progress has
  // returned. An unknown string id gives an empty title.
  o.title = [language](int id) { return clist::ResourceString(id, language).value_or(""); };
  return std::make_unique<TerminalProgressDlg>(std::move(o));
}

// Message boxes of a run without a screen: the text on standard error; a question is answered
// No (Cancel), so nothing is replaced or abandoned on a guess.
// What a message box without a user answers: OK, else Cancel, else No.
int UnattendedAnswer(unsigned style) {
  // Only the button bits of `style` are compared, so icon or default-button bits do not change the
  // answer. OK with Cancel gives Cancel; button sets other than these two give No.
  return (style & kMbButtons) == kMbOk ? kIdOk : (style & kMbButtons) == kMbOkCancel ? kIdCancel : kIdNo;
}

// Message boxes written through the batch's progress, so that a text the batch also logs is
// shown once.
std::function<int(std::string_view, unsigned)> BoxOn(TerminalProgressDlg* progress) {
  // Holds a plain pointer, so `progress` must outlive the returned function. The commands below
  // see to this by resetting the transfer interface before their progress dialog is destroyed.
  return [progress](std::string_view text, unsigned style) {
    progress->ShowMessage(text);
    return UnattendedAnswer(style);
  };
}

// The volumes beside the first: FILE.2, FILE.3 ...
std::optional<std::string> VolumeBeside(const std::string& first, int volume, int problem) {
  // A nonzero problem means the volume offered was not accepted. The same name would come out
  // again, so the request is given up instead of repeated.
  if (problem) return std::nullopt;
  return clist::XferVolumePath(first, volume);
}

// The session over a practice open for changes; null with a message.
std::unique_ptr<ListSession> OpenSession(const char* command, Args& args, HeadlessApp& app,
                                         std::optional<int> plan) {
  clist::SuiteSession session;
  // Requires a plan; both callers have refused a command line without one.
  session.plan = *plan;
  if (auto year = args.GetInt("year", 1980, 2079)) session.year = int(*year);
  std::string error;
  // The session works with the caller's application object, so callers declare the HeadlessApp
  // before the session and it is destroyed after it.
  auto list = ListSession::Open(*args.Get("data"), session, *app.app(), ClientDb::Mode::kOpenExisting,
                                &error);
  if (!list) std::fprintf(stderr, "kxclients %s: %s\n", command, error.c_str());
  return list;
}

// The clients of the list of a type and filter, in its order, a page at a time.
bool ListClients(clist::CClDoc& doc, int type, int filter, std::vector<int32_t>* out,
                 std::string* error) {
  // The window size and the scroll step are the same number, so successive windows neither overlap
  // nor leave a gap.
  constexpr unsigned kRows = 50;
  doc.UpdateDbListSize(kRows);
  doc.ChangeListType(unsigned(type), true);
  doc.ChangeFilter(unsigned(filter), -1);
  // Reading on without the filter applied would select clients the user did not ask for.
  if (!doc.IsFilterApplied()) {
    *error = "filter " + std::to_string(filter) + " is not in the catalogue";
    return false;
  }
  // A client can turn up on more than one row; the first row decides its place in the result. Rows
  // without a positive client number are passed over by `take`.
  std::set<int32_t> seen;
  auto take = [&](unsigned count) {
    for (unsigned r = 0; r < count; ++r) {
      const int32_t c = LineOfRow(doc, r).client;
      if (c > 0 && seen.insert(c).second) out->push_back(c);
    }
  };
  int moved = 0;
  // Asks for the largest possible move up, so reading starts at the top wherever the window stood.
  doc.ScrollDbList(INT_MIN, &moved);
  for (;;) {
    // The last window may be only partly filled, so the rows actually held are taken: a list of
    // 120 rows is read as 50, 50 and 20.
    if (doc.IsListEndInWindow()) {
      take(RowsHeld(doc));
      return true;
    }
    take(kRows);
    // A move other than a full window would repeat or skip rows. It is reported as an error,
    // because an incomplete list would silently leave clients out, and it also keeps the loop from
    // running forever.
    if (!doc.ScrollDbList(int(kRows), &moved) || moved != int(kRows)) {
      *error = "the list could not be read to its end";
      return false;
    }
  }
}

constexpr const char* kExtractUsage =
    "kxclients extract --data DIR --plan P [--year Y] (--clients LIST | --all [--type T]\n"
    "         [--filter ID]) --out FILE"
    " [--append] [--all-sections] [--years LOW-HIGH] [--volume-size BYTES]";

}  // namespace

// Checks the whole command line before opening the practice, then turns the selection into batch
// entries in one of three ways: the numbers given, the clients of a list type or filter, or a walk
// through the client database. The dialogs the batch would show are replaced by functions in a
// TransferUi that answer from the options. Returns 0 only when the batch reports success.
int RunExtract(const Words& words) {
  Args args(words, {"all", "append", "all-sections"});
  if (args.HelpAsked()) return PrintUsage(kExtractUsage);
  args.OnlyKnown({"data", "plan", "year", "clients", "all", "type", "filter", "out", "append",
                  "all-sections", "years", "volume-size"});
  auto volumeSize = args.GetInt("volume-size", 64, (1ll << 40));
  // Types 11 and 12 show the list in a column's order, which an extraction does not choose.
  auto listType = args.GetInt("type", 0, 10);
  auto filter = args.GetInt("filter", 0, 999);
  if (!args.ok()) return Usage("extract", args.error(), kExtractUsage);
  std::optional<int> plan = args.Has("plan") ? clist::ParsePlan(*args.Get("plan")) : std::nullopt;
  if (!args.Has("data") || !plan) return Usage("extract", "--data DIR and --plan T1|T2|T3|T5013 are needed", kExtractUsage);
  // Equal answers mean that both or neither were given, so one comparison refuses the two cases.
  if (args.Has("clients") == args.Has("all")) return Usage("extract", "either --clients LIST or --all", kExtractUsage);
  if ((listType || filter) && !args.Has("all")) return Usage("extract", "--type and --filter go with --all", kExtractUsage);
  if (!args.Has("out")) return Usage("extract", "--out FILE is needed", kExtractUsage);
  std::optional<std::pair<int, int>> years;
  if (auto y = args.Get("years")) {
    int low = 0, high = 0;
    char dash = 0, rest = 0;
    // Exactly three conversions are wanted. "2023-2025" gives 3, "2023" gives 1, and "2023-2025x"
    // gives 4 because the last %c picks up the x.
    if (std::sscanf(y->c_str(), "%d%c%d%c", &low, &dash, &high, &rest) != 3 || dash != '-' ||
        low < 1980 || high > 2079 || low > high)
      return Usage("extract", "--years is LOW-HIGH, e.g. 2023-2025", kExtractUsage);
    years = {low, high};
  }
  std::vector<int32_t> wanted;
  if (auto list = args.Get("clients")) {
    size_t at = 0;
    // The <= lets an empty item at the end be seen: for "101," the second round starts at 4, the
    // size, and is refused as an empty number. An empty list is refused the same way.
    while (at <= list->size()) {
      size_t comma = list->find(',', at);
      std::string item = list->substr(at, comma == std::string::npos ? std::string::npos : comma - at);
      char* end = nullptr;
      long n = std::strtol(item.c_str(), &end, 10);
      // `end` must stand at the terminator, so "101x" is an error and not client 101.
      if (item.empty() || *end || n < 1 || n > 99999999)
        return Usage("extract", "--clients is a list of client numbers: 101,102", kExtractUsage);
      wanted.push_back(int32_t(n));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }

  HeadlessApp app;
  auto session = OpenSession("extract", args, app, plan);
  if (!session) return 1;
  clist::CClDoc& doc = session->Doc();
  const clist::Settings& settings = doc.Objects()->settings;
  CKxDb& clients = *doc.Objects()->clients;

  // The batch's entries, family by family.
  std::vector<clist::XferEntry> entries;
  // Tests whether the options were given, not their values, so --type 0 also goes through the
  // list.
  const bool fromList = listType || filter;
  if (fromList) {
    std::string error;
    // `wanted` is still empty here, since --all and --clients exclude each other; from now on the
    // list's clients are handled like numbers typed by the user.
    if (!ListClients(doc, int(listType.value_or(0)), int(filter.value_or(0)), &wanted, &error)) {
      std::fprintf(stderr, "kxclients extract: %s\n", error.c_str());
      return 1;
    }
  }
  // Every client the user may reach, as the list shows them.
  const clist::UserAccess user = clist::CurrentUserAccess(settings);
  if (args.Has("all") && !fromList) {
    // Entries come in the database's physical order. The callback returns true to go on to the
    // next record, also after one the user may not reach.
    clients.WalkPhysical([&](const KxDbRec_t& r, int32_t) {
      if (clist::UserMayReach(user, r.User(), r.Restricted(), true))
        entries.push_back({r.FileId(), r.Client()});
      return true;
    });
    // Brings the members of a family together, as the batch works family by family. The stable
    // sort keeps the members in the order in which the walk met them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.fileId < b.fileId; });
  } else {
    int32_t missing = 0;
    // Turns client numbers into entries with their file ids. One unknown number stops the command
    // before a file is written, and `missing` names it.
    if (!clist::FamilyEntries(clients, user, wanted, &entries, &missing)) {
      std::fprintf(stderr, "kxclients extract: client %d is not in the practice\n", missing);
      return 1;
    }
  }
  clist::ExtractOption option;
  option.SetFileMode(args.Has("append") ? clist::ExtractOption::kAppend : clist::ExtractOption::kCreate);
  // A relative --out is resolved against the current directory before the batch receives it.
  option.SetPath(std::filesystem::absolute(*args.Get("out")).string());
  option.SetAllSections(args.Has("all-sections"));
  option.SetYearRange(years.has_value());

  // These functions stand in for the dialogs. They are set up completely before SetTransferUi
  // hands the object to the transfer code.
  clist::TransferUi ui;
  ui.askAppend = [](clist::CExtractAppendDlg& d) {
    d.choice = clist::CExtractAppendDlg::kReplace;  // --out names the file to write
    return true;
  };
  ui.nextVolume = VolumeBeside;
  // Set only with --years, in step with SetYearRange above. The pair is captured by value, and
  // returning true stands for confirming the dialog.
  if (years) ui.yearRange = [years](int* low, int* high) {
    *low = years->first;
    *high = years->second;
    return true;
  };
  auto progress = Progress(settings.language);
  ui.messageBox = BoxOn(progress.get());
  // 0 stands for no --volume-size; a size that is given is at least 64, so the two cannot be
  // confused.
  ui.volumeSize = volumeSize ? uint64_t(*volumeSize) : 0;
  clist::SetTransferUi(ui);
  progress->Init(clist::kExtractProgressTitle, int(entries.size()));
  const bool ok = clist::RunExtractBatch(doc, option, entries, progress.get());
  // The functions installed above hold a pointer to `progress`, which is destroyed on return, so
  // they are removed as soon as the batch ends.
  clist::SetTransferUi({});
  return ok ? 0 : 1;
}

namespace {
constexpr const char* kMergeUsage =
    "kxclients merge --data DIR --plan P [--year Y] FILE\n"
    "         [--answer merge|replace|skip|merge-all|replace-all]";
}

// Opens the practice, installs the answers to the merge dialogs and merges one file. The merge
// question is answered by --answer, or by a line typed at the terminal. The outcome is then read
// in order: the file could not be opened as a transfer, nothing ran, or the merge ended with its
// own code.
int RunMerge(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kMergeUsage);
  args.OnlyKnown({"data", "plan", "year", "answer"});
  if (!args.ok()) return Usage("merge", args.error(), kMergeUsage);
  std::optional<int> plan = args.Has("plan") ? clist::ParsePlan(*args.Get("plan")) : std::nullopt;
  if (!args.Has("data") || !plan) return Usage("merge", "--data DIR and --plan T1|T2|T3|T5013 are needed", kMergeUsage);
  if (args.Positional().size() != 1) return Usage("merge", "one transfer file is needed", kMergeUsage);
  const std::map<std::string, int> answers = {
      {"merge", clist::CMergeThisClientDlg::kMerge},
      {"replace", clist::CMergeThisClientDlg::kReplace},
      {"skip", clist::CMergeThisClientDlg::kSkip},
      {"merge-all", clist::CMergeThisClientDlg::kMergeAll},
      {"replace-all", clist::CMergeThisClientDlg::kReplaceAll}};
  std::optional<int> answer;
  if (auto a = args.Get("answer")) {
    // Tested before the lookup because at() throws for a word that is not in the map.
    if (!answers.count(*a)) return Usage("merge", "--answer is merge, replace, skip, merge-all or replace-all", kMergeUsage);
    answer = answers.at(*a);
  } else if (!::isatty(0)) {
    // Refused before the practice is opened: a question asked in the middle of a merge could
    // otherwise find no one to answer it.
    return Usage("merge", "--answer is needed when standard input is not a terminal", kMergeUsage);
  }

  HeadlessApp app;
  auto session = OpenSession("merge", args, app, plan);
  if (!session) return 1;
  clist::CClDoc& doc = session->Doc();
  const char lang = doc.Objects()->settings.language;
  auto progress = Progress(lang);
  clist::TransferUi ui;
  ui.nextVolume = VolumeBeside;
  ui.messageBox = BoxOn(progress.get());
  // The answer and language are captured by value and the progress dialog as a plain pointer, so
  // the function must be uninstalled before `progress` goes.
  ui.askMerge = [answer, lang, shown = progress.get()](clist::CMergeThisClientDlg& dlg) {
    // With --answer the same choice is set for every question and nothing is asked.
    if (answer) {
      dlg.choice = *answer;
      return true;
    }
    shown->Ask(MergeQuestionText(dlg, lang));
    std::string line;
    // End of input, or a line TakeMergeAnswer does not accept, returns false, so no choice is made
    // up for the client.
    return std::getline(std::cin, line) && TakeMergeAnswer(line, &dlg);
  };
  clist::SetTransferUi(ui);
  clist::MergeFileResult r = clist::MergeFile(doc, args.Positional()[0], progress.get());
  // Done before any of the returns below, so no path leaves a function behind that points to the
  // destroyed progress dialog.
  clist::SetTransferUi({});
  if (r.openCode) {
    // A file that cannot be read at all is named with the system's reason, not taken for
    // another return type's.
    const std::string& path = args.Positional()[0];
    // Run only after the failure, to choose the message. When the file is not readable, access
    // leaves the reason in errno for strerror; otherwise the transfer code's own text is shown.
    if (::access(path.c_str(), R_OK) != 0) {
      std::fprintf(stderr, "kxclients merge: %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
    // The message depends on the plan as well as the code, and is in the practice's language. A
    // code without a string falls back to fixed words.
    std::fprintf(stderr, "kxclients merge: %s: %s\n", args.Positional()[0].c_str(),
                 Cp1252ToUtf8(clist::ResourceString(clist::XferCodeString(r.openCode, *plan), lang)
                                  .value_or("cannot be merged"))
                     .c_str());
    return 1;
  }
  if (!r.ran) return 1;
  // For a source of another kind the exit status follows `converted`, with 0 as success; `merge`
  // is looked at only for a transfer file.
  if (r.kind != clist::XferSource::kTransfer) return r.converted == 0 ? 0 : 1;
  // A merge that was stopped returns 1 even when its code is 0, so a script does not take a
  // partial merge for a complete one.
  return r.merge.code == 0 && !r.merge.stopped ? 0 : 1;
}

// Shows a transfer file without opening a practice, so neither --data nor --plan is accepted.
int RunTransfer(const Words& words) {
  constexpr const char* kUsage = "kxclients transfer show FILE [--json]";
  Args args(words, {"json"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  args.OnlyKnown({"json"});
  if (!args.ok()) return Usage("transfer", args.error(), kUsage);
  // "show" itself is one of the two plain words; the file name is the second.
  if (args.Positional().size() != 2 || args.Positional()[0] != "show")
    return Usage("transfer", "show FILE", kUsage);
  const std::string& file = args.Positional()[1];
  std::string out;
  bool clean = clist::ShowTransferFile(file, args.Has("json"), &out);
  // Written by length, so a zero byte in the text does not cut it short. Whatever was produced is
  // printed even when the result is not clean; only the exit status tells the difference.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return clean ? 0 : 1;
}

}  // namespace kx::host
