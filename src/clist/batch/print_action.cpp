// The print batch (32920, 33413): the clients of the batch printed in the list's columns, or
// the keyword data export that the batch's option 1 names.
#include <memory>

#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/exchange/export_options.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/window/list_columns.h"
#include "clist_printer.h"
#include "platform/host_app.h"
#include "platform/printer.h"
#include "suite/batch_progress.h"
#include "suite/cp1252.h"

namespace kx::clist {
namespace {

constexpr double kListLeftMargin = 0.5;

}  // namespace

bool CClDoc::BatchPrintClist(CBatchCtrlRdr* reader) {
  if (!reader) return false;
  BatchRun run{*this, *reader, BatchProgressOf(*reader), reader->GetBatchCtrl()->Command()};
  // The output kind and name of the export's option block (its mode and path).
  ExportOptionBlock option;
  int kind = 0;
  std::string name;
  if (reader->ReadOption(option.bytes, ExportOptionBlock::kSize, 1)) {
    kind = option.Mode();
    name = option.Path();
  }
  // The file's name as the system spells it, in the texts' encoding.
  const std::string shownName = Utf8ToCp1252(name);
  if (run.progress)
    run.progress->Init(kind < 1 ? 58743 : kStrExportingClients, reader->GetBatchCtrl()->Count());
  bool ran = true;
  if (kind < 1) {
    HostApp* app = App();
    std::unique_ptr<Printer> printer = app && app->makePrinter ? app->makePrinter() : nullptr;
    ListObjects* o = Objects();
    if (!printer || !o) {
      ran = false;
    } else {
      CListColumns columns(ColumnEnv{o->settings.plan, &o->settings, app->profile, nullptr, nullptr});
      CCListPrinter job(*printer, FooterOf(*this), *this, *reader, columns);
      job.leftMargin = kListLeftMargin;
      job.Run();
      ran = !job.Aborted();
    }
  } else if (!Exporter(reader, kind, name.c_str())) {
    if (run.progress) run.progress->SetCancelled(false);
    return false;
  }
  const bool cancelled = run.progress && run.progress->GetCancelled();
  // An export that showed the error it ended on did not finish, whatever it answered.
  if (kind >= 1 && ExportFailureShown()) ran = false;
  std::string line;
  if (!cancelled && !ran && kind >= 1)
    line = BatchText(run, kStrExportNotEnded, shownName);
  else if (!cancelled && (kind == 1 || kind == 2 || kind == 5))
    line = BatchText(run, 58812, shownName);
  else if (!cancelled && kind == 3)
    line = BatchText(run, 1071);
  else if (!cancelled && kind == 4)
    line = BatchText(run, kStrPracticeExportFinished);
  else
    line = BatchText(run, cancelled ? 58742 : ran ? 58741 : kStrListNotPrinted);
  BatchFinish(run, line);
  return ran && !cancelled;
}

bool PrintClientListAction(BatchRun& run) { return run.doc.BatchPrintClist(&run.reader); }

}  // namespace kx::clist
