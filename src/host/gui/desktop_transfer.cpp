// The desktop window's transfer commands: the file dialogs and questions of extraction and
// merge as Qt forms, and the extraction of the marked clients through a batch of the list.
#include <QFileDialog>
#include <QInputDialog>
#include <QStatusBar>

#include "clist/common/resource_strings.h"
#include "clist/model/list_objects.h"
#include "clist/transfer/extract_dlgs.h"
#include "clist/transfer/extract_option.h"
#include "clist/transfer/extract_request.h"
#include "clist/transfer/merge_client_dlg.h"
#include "clist/transfer/transfer_ui.h"
#include "clist/transfer/xfer_codes.h"
#include "desktop_window.h"
#include "dialogs.h"
#include "host/list_session.h"
#include "platform/qt/qt_convert.h"
#include "batch_log_dialog.h"
#include "suite/kx_db.h"

namespace kx::host {

// OpenList calls this at each opening, after language_ is set, so the copied lang fits the list
// shown. The callbacks convert between Qt strings and the program's paths, and report a cancelled
// dialog as false or nullopt.
void DesktopWindow::InstallTransferUi() {
  const char lang = language_;
  auto text = [lang](int id) { return ToQString(clist::ResourceString(id, lang).value_or("")); };
  clist::TransferUi ui;
  ui.chooseExtractFile = [this, text](clist::CExtractFileDlg& d) {
    // Qt's own overwrite question is turned off, so choosing an existing file returns its path at
    // once.
    QString path = QFileDialog::getSaveFileName(this, text(clist::CExtractFileDlg::kTitle),
                                                PathToQString(d.path), QString(), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog gives an empty string; d.path then keeps the value it came in with.
    if (path.isEmpty()) return false;
    d.path = PathFromQString(path);
    return true;
  };
  ui.askAppend = [this, lang](clist::CExtractAppendDlg& d) { return PresentExtractAppend(this, d, lang); };
  ui.chooseMergeFile = [this, text](const std::string& start) -> std::optional<std::string> {
    QString path = QFileDialog::getOpenFileName(this, text(58656), PathToQString(start));
    if (path.isEmpty()) return std::nullopt;
    return PathFromQString(path);
  };
  ui.askMerge = [this, lang](clist::CMergeThisClientDlg& d) { return PresentMergeQuestion(this, d, lang); };
  // The next volume: where it goes (beside the first by default, or the same path on a
  // swapped medium); cancelling asks whether to abandon.
  ui.nextVolume = [this, text](const std::string& first, int volume,
                               int problem) -> std::optional<std::string> {
    // Two ways out: a non-empty path accepted with OK, or Yes to abandoning. OK on an empty path
    // counts as a cancel, and No to abandoning brings the question back with the suggested path
    // filled in afresh.
    for (;;) {
      QString label;
      if (problem) label = text(clist::XferVolumeProblemString(problem)) + QStringLiteral("\n");
      char line[256];
      // The resource text is itself the format, so it must take exactly one int. With the fallback
      // "%d", volume 3 shows as "3"; longer text is cut to fit the buffer.
      std::snprintf(line, sizeof line,
                    clist::ResourceString(clist::kXferNextVolume, language_).value_or("%d").c_str(),
                    volume);
      label += ToQString(line);
      bool ok = false;
      QString path = QInputDialog::getText(this, text(58657), label, QLineEdit::Normal,
                                           PathToQString(clist::XferVolumePath(first, volume)), &ok);
      if (ok && !path.isEmpty()) return PathFromQString(path);
      if (boxes_->Show(clist::ResourceString(clist::kXferAbandon, language_).value_or(""), "",
                       kMbYesNo | kMbIconQuestion) == kIdYes)
        return std::nullopt;
    }
  };
  // boxes_ is read at the time of the call, so a box set later through SetMessageBox is used
  // without installing the callbacks again.
  ui.messageBox = [this](std::string_view t, unsigned style) { return boxes_->Show(t, "", style); };
  ui.profile = &profile_;
  clist::SetTransferUi(std::move(ui));
}

// Marked clients come first; with none marked, the current client stands in, so current client
// 1204 gives the list {1204}. With neither, nothing happens.
void DesktopWindow::ExtractMarked() {
  if (!session_) return;
  clist::CClDoc& doc = session_->Doc();
  std::vector<int32_t> marked = doc.MarkedClientsList(false);
  if (marked.empty() && doc.GetCurrentClient() > 0) marked.push_back(doc.GetCurrentClient());
  if (marked.empty()) return;
  std::vector<clist::XferEntry> entries;
  clist::FamilyEntries(*doc.Objects()->clients, clist::CurrentUserAccess(doc.Objects()->settings),
                       marked, &entries, nullptr);
  // Marked clients may yield no entries; leaving here keeps the progress window from appearing for
  // an empty batch.
  if (entries.empty()) return;
  QtBatchLogDlg progress(this, [this](int id) {
    return clist::ResourceString(id, language_).value_or(std::string());
  });
  // The total is the number of entries, which FamilyEntries may make different from the number of
  // marked clients.
  progress.Init(clist::kExtractProgressTitle, int(entries.size()));
  clist::ExtractOption option;
  option.SetFileMode(clist::ExtractOption::kAskFile);
  // Without a stored extract_path, the proposal is clients.kxt in the practice folder.
  option.SetPath(profile_.GetString("Client list", "extract_path", folder_ + "/clients.kxt"));
  const bool ok = clist::RunExtractBatch(doc, option, entries, &progress);
  statusBar()->showMessage(ok ? T("Extraction finished.", "Extraction termin\xC3\xA9" "e.")
                              : T("Extraction ended without finishing.",
                                  "L'extraction s'est arr\xC3\xAAt\xC3\xA9" "e avant la fin."),
                           6000);
}

}  // namespace kx::host
