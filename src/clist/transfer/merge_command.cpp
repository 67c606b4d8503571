/*
 * Takes a chosen file, finds its kind from its name and first bytes, and either merges it into the
 * client database or passes it to the installed converter. OnMerge drives this in a loop: choose a
 * file, run MergeFile, refresh the list if something ran, and offer another try when the file
 * could not be opened as a transfer file. All questions go through the shared transfer presenters,
 * which may be unset, so each is tested before use. The profile keeps the last path taken up, and
 * the next file dialog starts there.
 */
#include "clist/transfer/merge_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "clist/batch/batch_file_io.h"
#include "clist/common/resource_strings.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_codes.h"
#include "clist/transfer/xfer_volumes.h"
#include "platform/host_app.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "suite/audit.h"
#include "suite/batch_progress.h"

namespace kx::clist {

namespace {

constexpr int kStrMergeTitle = 58657, kStrRunFailed = 58644, kStrMergedCount = 58645;
constexpr int kStrNotInstalled = 91607, kStrVersionMismatch = 91608;
constexpr const char* kSection = "Client list";
constexpr const char* kKeyPath = "extract_path";

std::string Text(int id, char lang) { return ResourceString(id, lang).value_or(""); }

// The final message of a conversion, as status and in the log.
void ConversionEnd(CBatchProgressDlg* progress, int result, int64_t merged, char lang) {
  if (!progress) return;
  // A cancelled conversion gets no closing message, neither as status nor in the log.
  if (progress->GetCancelled()) return;
  progress->FillAtomicProgressBar();
  std::string text;
  if (result == 4) {
    text = Text(kStrVersionMismatch, lang);
  } else if (result != 0) {
    text = Text(kStrRunFailed, lang);
  } else {
    char line[128];
    // The string's id depends on the count, so that one client and several can be worded
    // differently; a count of 7 gives "7 clients merged."
    std::snprintf(line, sizeof line, Text(CountStringId(kStrMergedCount, long(merged), lang), lang).c_str(),
                  int(merged));
    text = line;
  }
  progress->TransactionStatusMessage(text);
  progress->PostToLog(text);
}

}  // namespace

MergeFileResult MergeFile(CClDoc& doc, const std::string& path, CBatchProgressDlg* progress) {
  MergeFileResult r;
  const Settings& s = doc.Objects()->settings;
  TransferUi& ui = GetTransferUi();
  std::string head(XferVolumeHeader::kSize, '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    r.openCode = errno == EACCES ? kXferAccessDenied : kXferFileMissing;
    return r;
  }
  long n = batch_io::ReadAt(fd, 0, head.data(), head.size());
  ::close(fd);
  // Cut to what was really read, so the detection never takes the zero padding for file content; a
  // failed read leaves it empty.
  head.resize(n > 0 ? size_t(n) : 0);
  XferSourceFacts facts{s.plan, s.year, doc.Objects()->editions.IsCustomVersion(1)};
  r.kind = DetectXferSource(path, head, facts);
  switch (r.kind) {
    case XferSource::kTransfer: break;
    case XferSource::kCommaFile:
    case XferSource::kNumberedText:
      return r;  // recognised, nothing further happens
    case XferSource::kOther: {
      // Opened without a next-volume callback, because this reader serves only to find the error
      // code.
      XferReader probe;  // the header's own problem (format, volume), else the type's message
      r.openCode = probe.Open(path, s.plan, nullptr);
      // The code must not stay at kXferOk here, or OnMerge would take the file as dealt with and
      // close without a message.
      if (r.openCode == kXferOk) r.openCode = kXferFileMissing;
      return r;
    }
    default: {
      // Without edition 1 these two kinds end like the comma file: `ran` stays false and no
      // message is shown.
      if ((r.kind == XferSource::kUFile || r.kind == XferSource::kHFile) && !facts.edition1)
        return r;
      if (ui.profile) ui.profile->SetString(kSection, kKeyPath, path);
      XferConverter& conv = InstalledConverter();
      if (!conv.Installed(r.kind)) {
        const std::string text = Text(kStrNotInstalled, s.language);
        if (ui.messageBox) ui.messageBox(text, kMbOk | kMbIconWarning);
        if (progress) {
          progress->TransactionStatusMessage(text);
          progress->PostToLog(text);
        }
        return r;
      }
      if (progress) {
        progress->Init(kStrMergeTitle, 0);
        progress->InitAtomicProgressBar(10);
      }
      int64_t merged = 0;
      r.converted = conv.Convert(r.kind, path, &merged);
      // Set whatever the result, so the list is refreshed after a failed conversion as well.
      r.ran = true;
      ConversionEnd(progress, r.converted, merged, s.language);
      return r;
    }
  }

  XferReader in;
  const std::string first = path;
  NextVolumeAsk next;
  if (ui.nextVolume)
    next = [&ui, first](int volume, int problem) { return ui.nextVolume(first, volume, problem); };
  else
    next = [&ui, first, lang = s.language](int volume, int problem) -> std::optional<std::string> {
      // Cancel leads to the abandon question, and only Yes there gives up; No goes round and asks
      // for the volume again.
      for (;;) {
        std::string text;
        // A non-zero problem puts its own text on the line above the request.
        if (problem) text = Text(XferVolumeProblemString(problem), lang) + "\n";
        char line[256];
        std::snprintf(line, sizeof line, Text(kXferNextVolume, lang).c_str(), volume);
        if (!ui.messageBox) return std::nullopt;
        // OK answers with the first volume's path, so the next volume is looked for under the same
        // name.
        if (ui.messageBox(text + line, kMbOkCancel | kMbIconQuestion) == kIdOk) return first;
        if (ui.messageBox(Text(kXferAbandon, lang), kMbYesNo | kMbIconQuestion) == kIdYes)
          return std::nullopt;
      }
    };
  r.openCode = in.Open(path, s.plan, next);
  if (r.openCode != kXferOk) return r;
  // Remembered only after a successful open, so a rejected file does not become the next starting
  // point.
  if (ui.profile) ui.profile->SetString(kSection, kKeyPath, path);
  MergeOptions o;
  o.plan = s.plan;
  o.year = s.year;
  o.lang = s.language;
  o.user = CurrentUserAccess(s);
  MergeSinks sinks;
  sinks.progress = progress;
  sinks.ask = ui.askMerge;
  sinks.audit = [](int event, int32_t fileId, int32_t client) {
    // Event 136 concerns the run as a whole and carries no client, so it is recorded as a system
    // event; the others name their family and client.
    if (event == 136)
      KXAudit_RecordSysEvent(event, 0, 0, 0, "");
    else
      KXAudit_RecordEvent(event, fileId, client, 0, 0, "");
  };
  sinks.notify = [&doc](unsigned message, int32_t client) { doc.SendToHost(message, 0, client); };
  r.merge = MergeTransferFile(*doc.Objects()->db, o, in, sinks);
  r.ran = true;
  return r;
}

void CClDoc::OnMerge() {
  if (!objects_ || !objects_->db) return;
  TransferUi& ui = GetTransferUi();
  const char lang = objects_->settings.language;
  std::string start = ui.profile ? ui.profile->GetString(kSection, kKeyPath, "") : "";
  for (;;) {
    // Without a file chooser the command ends as if the dialog had been cancelled.
    std::optional<std::string> path = ui.chooseMergeFile ? ui.chooseMergeFile(start) : std::nullopt;
    if (!path) return;
    HostApp* app = App();
    // Made anew on each round, so a retry does not carry on with the progress of the rejected
    // file.
    std::unique_ptr<CBatchProgressDlg> progress;
    if (app && app->makeProgress) progress = app->makeProgress();
    MergeFileResult r = MergeFile(*this, *path, progress.get());
    if (r.ran) OnViewRefresh();
    // Also reached for kinds that are recognised but not merged, so those close the command
    // without a further box.
    if (r.openCode == kXferOk) return;
    const std::string text = Text(XferCodeString(r.openCode, objects_->settings.plan), lang);
    if (!ui.messageBox || ui.messageBox(text, kMbOkCancel | kMbIconWarning) != kIdOk) return;
    // The dialog reopens at the rejected file instead of the path from the profile.
    start = *path;
  }
}

}  // namespace kx::clist
