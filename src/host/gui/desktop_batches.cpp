/*
 * Turns a desktop action into a batch request, writes it to a temporary file and has the list's
 * document run it from a file descriptor. The functions for single actions fill in the command and
 * what it needs, then hand over to RunDesktopBatch, which adds missing clients, creates the dialog
 * and copies out what it showed. The dialog's texts arrive in Windows-1252 and are kept in UTF-8.
 * For printing, the app's makePrinter is set just around the run.
 */
#include "desktop_batches.h"

#include <fcntl.h>
#include <unistd.h>

#include <QInputDialog>
#include <QPrintPreviewDialog>

#include "clist/common/resource_strings.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "host/batch_console.h"
#include "host/list_session.h"
#include "platform/live_objects.h"
#include "platform/message_box.h"
#include "platform/qt/qt_printer.h"
#include "batch_log_dialog.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr int kCmdUserId = 32922, kCmdEfile = 32802, kCmdDelete = 33454, kCmdPrint = 32920;
constexpr int kBothReturns = 2;

QString T(const DesktopBatchContext& c, const char* english, const char* french) {
  return QString::fromUtf8(c.language == 'F' ? french : english);
}

// The window's dialog, keeping the log and the last status line for after the batch.
class DesktopBatchDlg : public QtBatchLogDlg {
 public:
  using QtBatchLogDlg::QtBatchLogDlg;
  // Each message overwrites outcome.finished whichever line it is for, so the last one sent
  // remains; ClearStatusLines leaves it alone.
  void TransactionStatusMessage(std::string_view text, int line) override {
    QtBatchLogDlg::TransactionStatusMessage(text, line);
    outcome.finished = Cp1252ToUtf8(text);
  }
  void PostToLog(std::string_view line) override {
    QtBatchLogDlg::PostToLog(line);
    outcome.log.push_back(Cp1252ToUtf8(line));
  }
  BatchOutcome outcome;
};

}  // namespace

// An empty result means neither a mark nor a highlight, and the callers then run nothing.
std::vector<int32_t> BatchClients(ListSession& session) {
  clist::CClDoc& doc = session.Doc();
  std::vector<int32_t> clients = doc.MarkedClientsList(false);
  if (clients.empty()) {
    int32_t fileId = 0, client = 0;
    if (doc.GetHiLitedClient(&fileId, &client)) clients.push_back(client);
  }
  return clients;
}

bool RunDesktopBatch(const DesktopBatchContext& context, BatchRequest request,
                     BatchOutcome* finished) {
  if (!context.session) return false;
  clist::CClDoc& doc = context.session->Doc();
  // A list the caller filled is kept with its own codes, such as the '3' of RunEfileMark; clients
  // filled in here get a blank.
  if (request.clients.empty())
    for (int32_t c : BatchClients(*context.session)) request.clients.push_back({c, ' '});
  if (request.clients.empty()) return false;
  const char lang = context.language;
  DesktopBatchDlg dialog(context.parent, [lang](int id) {
    return clist::ResourceString(id, lang).value_or(std::string());
  });
  // Declared after the dialog, so it is destroyed before the dialog is; its number, not a pointer,
  // is what WriteBatchFile receives.
  LiveObjectId<CBatchProgressDlg> id(&dialog);
  TempPath file("kxbatch-desktop");
  std::string error;
  if (!file.ok() || !WriteBatchFile(request, doc, id.id(), file.Path(), &error)) {
    if (context.boxes) context.boxes->Show(Utf8ToCp1252(error), "", kMbOk | kMbIconError);
    return false;
  }
  int fd = ::open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ran = doc.BatchProc(fd);
  ::close(fd);
  // Copied even when the batch did not run to its end, since the dialog and its outcome end with
  // this function; the earlier returns leave finished untouched.
  if (finished) *finished = dialog.outcome;
  return ran;
}

bool RunStatusChange(const DesktopBatchContext& context, int command, int index,
                     BatchOutcome* finished) {
  BatchRequest r;
  r.command = command;
  // Index 3 gives the pairs {0, 2} and {1, 3}: both returns first, then the status index.
  r.reserves = {{0, kBothReturns}, {1, index}};
  return RunDesktopBatch(context, std::move(r), finished);
}

bool RunPreparerChange(const DesktopBatchContext& context, BatchOutcome* finished) {
  bool ok = false;
  const QString id = QInputDialog::getText(
      context.parent, T(context, "Change the preparer", "Changer le pr\xC3\xA9parateur"),
      T(context, "New preparer's id (? keeps a character, * the rest):",
        "Code du nouveau pr\xC3\xA9parateur (? garde un caract\xC3\xA8re, * le reste) :"),
      QLineEdit::Normal, QString(), &ok);
  if (!ok || id.trimmed().isEmpty()) return false;
  const std::string pattern = Utf8ToCp1252(id.trimmed().left(4).toStdString());
  BatchRequest r;
  r.command = kCmdUserId;
  r.option.assign(10, 0);
  // The pattern fills bytes 5 to 8, padded with blanks when short: "AB" gives 'A', 'B', ' ', ' '.
  // Bytes 0 to 4 and 9 stay 0.
  for (size_t i = 0; i < 4; ++i) r.option[5 + i] = uint8_t(i < pattern.size() ? pattern[i] : ' ');
  return RunDesktopBatch(context, std::move(r), finished);
}

bool RunEfileMark(const DesktopBatchContext& context, BatchOutcome* finished) {
  BatchRequest r;
  r.command = kCmdEfile;
  for (int32_t c : context.session ? BatchClients(*context.session) : std::vector<int32_t>{})
    r.clients.push_back({c, '3'});  // federal (1) and provincial (2)
  return RunDesktopBatch(context, std::move(r), finished);
}

bool RunDeletion(const DesktopBatchContext& context, BatchOutcome* finished) {
  if (!context.session || !context.boxes) return false;
  // Only for the count in the question: r.clients stays empty, so RunDesktopBatch reads the marks
  // again after the answer.
  const size_t n = BatchClients(*context.session).size();
  if (n == 0) return false;
  const std::string text =
      T(context, "Delete %1 client(s)? This cannot be undone.",
        "Supprimer %1 client(s)? Cette op\xC3\xA9ration est d\xC3\xA9" "finitive.")
          .arg(n)
          .toStdString();
  if (context.boxes->Show(Utf8ToCp1252(text), "", kMbYesNo | kMbIconQuestion) != kIdYes)
    return false;
  BatchRequest r;
  r.command = kCmdDelete;
  return RunDesktopBatch(context, std::move(r), finished);
}

bool RunPrint(const DesktopBatchContext& context, bool preview, BatchOutcome* finished) {
  if (!context.session) return false;
  HostApp& app = context.session->App();
  BatchRequest r;
  r.command = kCmdPrint;
  if (!preview) {
    QWidget* parent = context.parent;
    app.makePrinter = [parent] { return QtPrinter::WithDialog(parent); };
    const bool ran = RunDesktopBatch(context, std::move(r), finished);
    app.makePrinter = nullptr;
    return ran;
  }
  QPrintPreviewDialog dlg(context.parent);
  bool ran = false;
  // The preview may ask for painting more than once, so r is copied for each run, not moved, and
  // ran holds the latest result. Capturing by reference works because exec returns only when the
  // dialog is closed.
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
    app.makePrinter = [printer] { return std::make_unique<QtPrinter>(printer); };
    ran = RunDesktopBatch(context, r, finished);
    // The factory captured the preview's printer, so it must not outlive this call.
    app.makePrinter = nullptr;
  });
  dlg.exec();
  return ran;
}

}  // namespace kx::host
