// kxclients batch run|write|show: batch control files from the terminal. "run" hands a file
// (or one written from the options) to the list's BatchProc; "write" only writes it; "show"
// prints what a file holds.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/model/host_messages.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/batch_console.h"
#include "host/batch_request.h"
#include "host/client_deletion.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "host/session_args.h"
#include "platform/printer.h"
#include "host/json_text.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients batch run --data DIR --plan P [--year Y] FILE\n"
    "       kxclients batch run --data DIR --plan P [--year Y] --command N --clients LIST\n"
    "                 [--format 1|2|3] [--reserve I=V]... [--option-file F]\n"
    "       kxclients batch write (the same options) --out FILE\n"
    "       kxclients batch show FILE [--json]";
constexpr const char* kPrefix = "kxclients batch: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// Two lower-case digits for each byte, high half first: the bytes 10 and 255 give "0aff".
std::string Hex(const uint8_t* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// Reads the whole file into `options` and `entries` before printing, so the JSON and the plain
// form share one reading. Needs no practice or database.
int Show(const Args& args) {
  // The verb itself is the first positional word, so two words mean "show" and one FILE.
  if (args.Positional().size() != 2) return Usage("batch show takes one FILE");
  const std::string path = args.Positional()[1];
  clist::CBatchCtrlRdr r;
  int error = 0;
  if (!r.Init(path.c_str(), &error)) {
    std::fprintf(stderr, "%s%s is not a readable batch control file (%s)\n", kPrefix, path.c_str(),
                 error == clist::kBatchErrMarker   ? "no batch marker"
                 : error == clist::kBatchErrDamaged ? "its header is damaged"
                                                    : "it cannot be opened");
    return 1;
  }
  const clist::_tag_BatchCtrl_t& h = *r.GetBatchCtrl();
  const bool json = args.Has("json");
  // The options: length and bytes.
  std::vector<std::pair<int32_t, std::string>> options;
  // Options are numbered from 1 and end at the first one the reader can't give; the bound ends the
  // loop at 9999. With the options flag at 0 none are read.
  for (unsigned n = 1; h.OptionsFlag() && n < 10000; ++n) {
    uint32_t length = 0;
    if (!r.OptionLength(n, &length)) break;
    std::vector<uint8_t> block(length);
    if (!r.ReadOption(block.data(), length, n)) break;
    options.emplace_back(int32_t(length), Hex(block.data() + 4, length - 4));
  }
  // The loop above ends the same way at the last option and at a broken one, so the chain is
  // checked separately to tell the two apart.
  const bool chainOk = r.OptionChainIntact();
  struct E {
    long fileId, client;
    char code;
    std::string text;
  };
  // Each entry is copied in, as `e` and the text buffer are filled anew for the next client.
  std::vector<E> entries;
  E e{};
  char text[100];
  for (bool ok = r.GetFirstClient(&e.fileId, &e.client, &e.code, text, sizeof text); ok;
       ok = r.GetNextClient(&e.fileId, &e.client, &e.code, text, sizeof text)) {
    e.text = text;
    entries.push_back(e);
  }
  if (json) {
    std::printf("{\"length\": %d, \"options_flag\": %d, \"request_kind\": %d, \"command\": %d, "
                "\"progress_dialog\": %u, \"list_selection\": %d, \"grouping\": %d, "
                "\"list_option\": %d, \"list_kind\": %d, \"format\": %d, \"count\": %d, "
                "\"reserve\": [%d, %d, %d, %d, %d, %d], \"options_intact\": %s, \"options\": [",
                h.Length(), h.OptionsFlag(), h.RequestKind(), h.Command(), h.ProgressDlg(),
                h.ListSelection(), h.Grouping(), h.ListOption(), h.ListKind(), h.Format(),
                h.Count(), h.Reserve(0), h.Reserve(1), h.Reserve(2), h.Reserve(3), h.Reserve(4),
                h.Reserve(5), chainOk ? "true" : "false");
    for (size_t i = 0; i < options.size(); ++i)
      std::printf("%s{\"length\": %d, \"bytes\": \"%s\"}", i ? ", " : "", options[i].first,
                  options[i].second.c_str());
    std::printf("], \"entries\": [");
    for (size_t i = 0; i < entries.size(); ++i) {
      // A code of 0 is shown as a space, which keeps a NUL character out of the output; the plain
      // form does the same.
      std::string code(1, entries[i].code ? entries[i].code : ' ');
      std::printf("%s{\"code\": %s, \"fileid\": %ld, \"client\": %ld, \"text\": %s}", i ? ", " : "",
                  JsonString(code).c_str(), entries[i].fileId, entries[i].client,
                  JsonString(entries[i].text).c_str());
    }
    std::printf("]}\n");
    return 0;
  }
  std::printf("length %d\noptions flag %d\nrequest kind %d\ncommand %d\nprogress dialog %u\n"
              "list selection %d\ngrouping %d\nlist option %d\nlist kind %d\nformat %d\n"
              "count %d\nreserve %d %d %d %d %d %d\n",
              h.Length(), h.OptionsFlag(), h.RequestKind(), h.Command(), h.ProgressDlg(),
              h.ListSelection(), h.Grouping(), h.ListOption(), h.ListKind(), h.Format(), h.Count(),
              h.Reserve(0), h.Reserve(1), h.Reserve(2), h.Reserve(3), h.Reserve(4), h.Reserve(5));
  // The printed number is i + 1, matching the reader's numbering from 1.
  for (size_t i = 0; i < options.size(); ++i)
    std::printf("option %zu: length %d bytes %s\n", i + 1, options[i].first, options[i].second.c_str());
  if (!chainOk) std::printf("options: damaged (they run past the end of the file)\n");
  for (const E& x : entries)
    std::printf("entry %c %ld %ld %s\n", x.code ? x.code : ' ', x.fileId, x.client,
                Cp1252ToUtf8(x.text).c_str());
  return 0;
}

}  // namespace

// Settles the verb first, then the options, then opens the list, and finally writes the file or
// runs it. For a run, the handlers for deletions and printing are put in place before
// RunBatchFile, since the batch calls on them while it works.
int RunBatch(const Words& words) {
  Args args(words, {"json"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok()) return Usage(args.error());
  if (args.Positional().empty()) return Usage("batch run, write or show");
  const std::string verb = args.Positional()[0];
  if (verb == "help") return PrintUsage(kUsage);
  if (verb == "show") {
    // "show" has its own short list of options, so --data or --plan with it is refused, not
    // ignored.
    if (!args.OnlyKnown({"json"})) return Usage(args.error());
    return Show(args);
  }
  if (verb != "run" && verb != "write") return Usage("batch run, write or show, not " + verb);
  if (!args.OnlyKnown({"data", "plan", "year", "command", "clients", "format", "reserve",
                       "option-file", "out"}))
    return Usage(args.error());
  if (!args.Has("data") || !args.Has("plan")) return Usage("--data DIR and --plan are needed");
  std::string why;
  const std::optional<clist::SuiteSession> chosen = PlanAndYear(args, &why);
  if (!chosen) return Usage(why);
  const clist::SuiteSession& session = *chosen;
  const bool write = verb == "write";
  const bool fromFile = args.Positional().size() == 2;
  if (write && !args.Has("out")) return Usage("batch write needs --out FILE");
  if (!write && args.Has("out")) return Usage("--out belongs to batch write");
  if (fromFile && (write || args.Has("command") || args.Has("clients")))
    return Usage("batch run FILE takes no --command or --clients");
  // Three or more words leave `fromFile` false, so without this check they would be passed over
  // and the request built from the options.
  if (args.Positional().size() > 2) return Usage("one FILE at most");
  // Stays empty only when a FILE is given. "write" with a FILE was refused above, so both places
  // that dereference the request find one.
  std::optional<BatchRequest> request;
  if (!fromFile) {
    std::string error;
    request = ParseBatchRequest(args, &error);
    if (!request) return Usage(error);
  }
  std::string error;
  // Writing a batch file changes nothing in the practice, so read-only access is enough; a run may
  // delete clients and needs more.
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error,
                                        write ? ClientDb::Mode::kReadOnly
                                              : ClientDb::Mode::kOpenExisting);
  if (!list) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  if (write) {
    if (!WriteBatchFile(*request, list->Doc(), 0, *args.Get("out"), &error)) {
      std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
      return 1;
    }
    return 0;
  }
  // The host's side of a delete batch: the client is deleted, or why not is said.
  clist::ListObjects* objects = list->Doc().Objects();
  int asked = 0, refused = 0;
  // The answer is 1 for a deleted client and 0 otherwise. The lambda holds `asked` and `refused`
  // by reference, so it is usable only while this call runs.
  list->App().window.OnMessage(clist::kMsgDeleteClient, [objects, &asked,
                                                         &refused](const Message& m) {
    std::string why;
    // Without a database the answer is 0 too, but the client is not counted as asked.
    if (!objects || !objects->db) return LResult(0);
    ++asked;
    // Plan and year come from the list's own settings, so the deletion acts on the practice data
    // the list has open.
    const clist::Settings& s = objects->settings;
    if (DeleteClient(*objects->db, s.plan, s.year, int32_t(m.lParam), s.language, &why))
      return LResult(1);
    // Counted before the test for a held database, so a client whose message is left out still
    // makes the run fail.
    ++refused;
    // A database held by another program is said once, at the end of the batch.
    if (!objects->db->HeldByAnother()) std::fprintf(stderr, "%s%s\n", kPrefix, why.c_str());
    return LResult(0);
  });
  // The terminal has no printer: a print batch is told where the list's printout is made.
  bool printerAsked = false;
  // Only notes that a printer was wanted and hands back none; the advice then appears once, after
  // the batch, however often it was asked for.
  list->ModuleApp().makePrinter = [&printerAsked] {
    printerAsked = true;
    return std::unique_ptr<Printer>();
  };
  std::string path = fromFile ? args.Positional()[1] : std::string();
  // Declared outside the block that fills it, so that it lives until RunBatchFile is done with the
  // path.
  TempPath file("kxbatch-request");
  if (!fromFile) {
    if (!file.ok() || !WriteBatchFile(*request, list->Doc(), 0, file.Path(), &error)) {
      // `error` is empty when the temporary file itself was not to be had, since WriteBatchFile is
      // then not called.
      std::fprintf(stderr, "%s%s\n", kPrefix, error.empty() ? "no temporary file" : error.c_str());
      return 1;
    }
    path = file.Path();
  }
  const int rc = RunBatchFile(list->Doc(), path, kPrefix);
  if (printerAsked)
    std::fprintf(stderr, "%sthere is no printer here: kxclients print --pdf FILE prints the list "
                         "into a PDF file\n", kPrefix);
  // A deletion the host refused is no finished delete batch.
  if (rc == 0 && refused > 0) {
    // With 5 clients asked for and 1 refused this says "1 of the 5 clients was not deleted" and
    // the exit code turns from 0 to 1. A code other than 0 from the batch is passed on as it is.
    std::fprintf(stderr, "%s%d of the %d clients %s not deleted\n", kPrefix, refused, asked,
                 refused == 1 ? "was" : "were");
    return 1;
  }
  return rc;
}

}  // namespace kx::host
