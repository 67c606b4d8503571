/*
 * Runs the extraction of a batch's clients into a transfer file. Go reads the option and the
 * client list from the batch reader, opens the target, hands the entries to ExtractFamilies and
 * reports the outcome to the log and the progress display. The list is read before the target is
 * opened, because opening needs the number of clients. Questions to the user go through the hooks
 * of TransferUi, each of which may be unset.
 */
#include "clist/transfer/extract_batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "clist/batch/batch_action.h"
#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/common/resource_strings.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/extract_option.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_extract.h"
#include "clist/transfer/xfer_volumes.h"
#include "platform/message_box.h"
#include "suite/audit.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/clock.h"
#include "suite/cp1252.h"

namespace kx::clist {

namespace {

constexpr int kStrCreated = 58660, kStrAppended = 58661, kStrDone = 58633, kStrFailed = 58634,
              kStrCount = 58662, kStrAuditLost = 91613;

// Holds references to the batch run and the user interface, so it must not outlive either; plan,
// language, year and user are copied once at the start.
class ExtractRun {
 public:
  ExtractRun(BatchRun& run) : run_(run), ui_(GetTransferUi()) {
    const Settings& s = run.doc.Objects()->settings;
    plan_ = s.plan;
    lang_ = s.language;
    year_ = s.year;
    user_ = s.userId;
  }

  bool Go();

 private:
  std::string Text(int id) const { return ResourceString(id, lang_).value_or(""); }
  int Box(const std::string& text, unsigned style) {
    if (ui_.messageBox) return ui_.messageBox(text, style);
    // With no hook, a box that has just an OK button is answered OK and any other Cancel, so a
    // refused path ends the run and an overwrite is declined.
    return (style & kMbButtons) == kMbOk ? kIdOk : kIdCancel;
  }
  void Tell(const std::string& text) {
    if (run_.progress) run_.progress->PostToLog(text);
  }
  // `path`: the file the code is about, named with the system's reason when it gave one.
  bool Failed(int code, const std::string& path = {}) {
    // A code without a string of its own gets the general failure text. The result is false in
    // each case, so that callers can return it directly.
    std::string text = Text(XferCodeString(code, plan_));
    if (text.empty()) text = Text(kStrFailed);
    if (!path.empty() && out_.OpenError())
      text += "\n" + Utf8ToCp1252(path + ": " + std::strerror(out_.OpenError()));
    Box(text, kMbOk | kMbIconError);
    Tell(text);
    if (run_.progress) run_.progress->TransactionStatusMessage(Text(kStrFailed));
    return false;
  }
  // Opens the target; false when the run ends (the user cancelled or the file was refused).
  bool OpenTarget(const ExtractOption& option, int clients);
  // `first`: where a medium is swapped; a host that names the volumes is given first_.
  NextVolumeAsk NextVolume(const std::string& first);

  BatchRun& run_;
  TransferUi& ui_;
  int plan_ = 1, year_ = 0;
  char lang_ = 'E';
  std::string user_;
  std::string path_;
  std::string first_;  // the set's first volume: the target, or beside the volume appended to
  bool appended_ = false;
  XferVolumeWriter out_;
};

// The callback for a host with its own hook reads first_ when it is called, not when it is made,
// so it sees the value OpenTarget sets later. The other one keeps a copy of the path. Both hold
// this object's address.
NextVolumeAsk ExtractRun::NextVolume(const std::string& first) {
  if (ui_.nextVolume)
    return [this](int volume, int problem) { return ui_.nextVolume(first_, volume, problem); };
  // A medium swapped at the same path.
  return [this, first](int volume, int problem) -> std::optional<std::string> {
    // Declining the swap leads to the question whether to abandon; unless that is answered Yes,
    // the volume is asked for again.
    for (;;) {
      std::string text;
      if (problem) text = Text(XferVolumeProblemString(problem)) + "\n";
      char line[256];
      std::snprintf(line, sizeof line, Text(kXferNextVolume).c_str(), volume);
      if (Box(text + line, kMbOkCancel | kMbIconQuestion) == kIdOk) return first;
      if (Box(Text(kXferAbandon), kMbYesNo | kMbIconQuestion) == kIdYes) return std::nullopt;
    }
  };
}

bool ExtractRun::OpenTarget(const ExtractOption& option, int clients) {
  std::string path = option.Path();
  const int mode = option.FileMode();
  bool useDialog = mode == ExtractOption::kAskFile || path.empty();
  XferVolumeWriter::Options vo;
  vo.volumeSize = ui_.volumeSize;
  // Each round tries one path. Every continue comes back with the dialog switched on, so a path
  // from the option is tried without asking only once.
  for (;;) {
    if (useDialog) {
      CExtractFileDlg dlg(plan_, path);
      if (!ui_.chooseExtractFile || !ui_.chooseExtractFile(dlg)) return false;
      path = dlg.path;
    }
    useDialog = true;  // a refused path goes back to the dialog
    vo.nextVolume = NextVolume(path);
    int message = 0;
    // The dialog object is used here just for its check, so a path from the option passes the same
    // test as one chosen by the user.
    CExtractFileDlg check(plan_, path);
    CExtractFileDlg::Verdict verdict = check.Check(path, &message);
    if (verdict == CExtractFileDlg::Verdict::kRefuse) {
      if (Box(Text(message), kMbOkCancel | kMbIconWarning) != kIdOk) return false;
      continue;
    }
    // With append fixed by the option, neither question below is asked, but a refused path has
    // already been turned back above.
    bool append = mode == ExtractOption::kAppend;
    if (!append && verdict == CExtractFileDlg::Verdict::kAskAppend) {
      CExtractAppendDlg ask(path);
      if (!ui_.askAppend || !ui_.askAppend(ask) || ask.choice == CExtractAppendDlg::kCancel)
        return false;
      append = ask.choice == CExtractAppendDlg::kAppend;
    } else if (!append && verdict == CExtractFileDlg::Verdict::kAskOverwrite) {
      struct stat st {};
      // Stays empty when the file's time can't be read; the question is then asked without it.
      char when[64] = "";
      if (::stat(path.c_str(), &st) == 0) {
        std::tm tm{};
        time_t t = st.st_mtime;
        localtime_r(&t, &tm);
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
      }
      char text[1024];
      std::snprintf(text, sizeof text, Text(58229).c_str(), Utf8ToCp1252(path).c_str(), when);
      if (Box(text, kMbYesNo | kMbIconQuestion) != kIdYes) return false;
    }
    int rc;
    // Set before the writer opens the file, because the volume callback reads it. After an append
    // it moves to the set's first volume, worked out from the number of the volume appended to.
    first_ = path;
    if (append) {
      rc = out_.Append(path, plan_, clients, vo);
      if (rc == kXferOk) first_ = XferFirstVolumePath(path, out_.Volume());
    } else {
      XferVolumeHeader h;
      h.SetSignature(XferSignature(plan_));
      h.SetCreated(uint32_t(Now()));
      h.SetVolume(1);
      // For an id of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // user is stored as empty.
      h.SetUser(user_.substr(0, user_.find_last_not_of(' ') + 1));
      h.SetFormat(XferVolumeHeader::kFormatChar);
      // A larger count is stored as 65535; 70000 clients would read as 65535 in the header.
      h.SetClients(std::min(clients, 0xFFFF));
      rc = out_.Create(path, h, vo);
    }
    if (rc == kXferNotLastVolume) {  // asks for the last volume
      if (Box(Text(rc), kMbOkCancel | kMbIconWarning) != kIdOk) return false;
      continue;
    }
    if (rc != kXferOk) return Failed(rc, path);
    path_ = path;
    appended_ = append;
    return true;
  }
}

bool ExtractRun::Go() {
  ExtractOption option;
  // Ends the run before any target file is touched.
  if (!run_.reader.ReadOption(option.bytes, ExtractOption::kSize, 1)) return Failed(kXferNoOption);
  std::vector<XferEntry> entries;
  long fileId = 0, client = 0;
  char code = 0;
  for (bool more = run_.reader.GetFirstClient(&fileId, &client, &code); more;
       more = run_.reader.GetNextClient(&fileId, &client, &code))
    entries.push_back({int32_t(fileId), int32_t(client)});
  // The user has cancelled or has already been told the reason, so nothing more is reported here.
  if (!OpenTarget(option, int(entries.size()))) return false;
  char line[1200];
  std::snprintf(line, sizeof line, Text(appended_ ? kStrAppended : kStrCreated).c_str(),
                Utf8ToCp1252(path_).c_str());
  Tell(line);
  if (run_.progress) run_.progress->TransactionStatusMessage(line, 2);

  ExtractOptions o;
  o.plan = plan_;
  o.year = year_;
  o.lang = lang_;
  o.allSections = option.AllSections();
  o.user = CurrentUserAccess(run_.doc.Objects()->settings);
  // With a full year of 2025 the hook is offered 2024 to 2025. If it returns false or gives a
  // reversed range, the defaults of ExtractOptions stay in force.
  if (option.YearRange() && ui_.yearRange) {
    int low = XferFullYear(year_) - 1, high = XferFullYear(year_);
    if (ui_.yearRange(&low, &high) && low <= high) {
      o.yearLow = low;
      o.yearHigh = high;
    }
  }
  // Events that could not be stored (another program holding the database) are counted and
  // named at the end: the file is whole, the practice's record of it is not.
  int lost = 0;
  // Event 135 is stored as a system event, without file id or client. A failed store counts as
  // lost only while the audit is recording, so a disabled audit raises no message.
  XferAudit audit = [&lost](int event, int32_t fileId, int32_t client) {
    const bool stored = event == 135 ? KXAudit_RecordSysEvent(event, 0, 0, 0, "")
                                     : KXAudit_RecordEvent(event, fileId, client, 0, 0, "");
    if (!stored && KXAudit_Recording()) ++lost;
  };
  ClientDb& db = *run_.doc.Objects()->db;
  ExtractResult r = ExtractFamilies(db, o, entries, out_, run_.progress, audit);
  if (lost > 0) {
    std::snprintf(line, sizeof line, Text(kStrAuditLost).c_str(), Utf8ToCp1252(db.Path()).c_str(), lost);
    Tell(line);
  }
  // The run goes on after the error box, so that the closing status and the count of clients still
  // appear.
  if (r.code != kXferOk) Failed(r.code);
  if (run_.progress) {
    std::snprintf(line, sizeof line, Text(CountStringId(kStrCount, long(r.clients), lang_)).c_str(),
                  int(r.clients));
    std::string count = std::string(line) + " [" + Utf8ToCp1252(path_) + "]";
    // A cancelled run closes with the failure text even when the code is kXferOk, and the return
    // value follows the same rule.
    const std::string status = Text(r.code == kXferOk && !r.cancelled ? kStrDone : kStrFailed);
    run_.progress->TransactionStatusMessage(status);
    run_.progress->TransactionStatusMessage(count, 2);
  }
  return r.code == kXferOk && !r.cancelled;
}

}  // namespace

bool Extract(BatchRun& run) {
  // Must come before the ExtractRun is built, because its constructor reads the settings through
  // Objects() and Go uses the database without a further test.
  if (!run.doc.Objects() || !run.doc.Objects()->db) return false;
  ExtractRun r(run);
  return r.Go();
}

}  // namespace kx::clist
