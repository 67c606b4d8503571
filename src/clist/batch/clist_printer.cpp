#include "clist_printer.h"

#include <cstdio>

#include "batch_action.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/window/list_columns.h"
#include "platform/canvas.h"
#include "suite/batch_progress.h"
#include "suite/paths.h"
#include "suite/versions.h"

namespace kx::clist {

CCListPrinter::CCListPrinter(Printer& printer, RowPrintFooter footer, CClDoc& doc,
                             CBatchCtrlRdr& reader, CListColumns& columns)
    : CRowPrint(printer, std::move(footer)),
      doc_(doc),
      reader_(reader),
      columns_(columns),
      progress_(BatchProgressOf(reader)) {}

bool CCListPrinter::PrintRow(Canvas& dc, int row, int x, int y) {
  if (reader_.GetFileHandle() < 0) return false;
  if (progress_) {
    progress_->CheckForMessages();
    if (progress_->GetCancelled()) return false;
  }
  long fileId = 0, client = 0;
  char code = 0;
  const bool found = row == 0 ? reader_.GetFirstClient(&fileId, &client, &code)
                              : reader_.GetNextClient(&fileId, &client, &code);
  if (!found) return false;
  if (progress_) {
    progress_->NextBatchTransaction();
    const std::string format = ResourceString(58744, doc_.Language()).value_or("%d");
    char line[256];
    std::snprintf(line, sizeof line, format.c_str(), int(client));
    progress_->PostToLog(line);
  }
  dc.SetViewportOrigin({x, 0});
  CLstRec fields;
  if (!doc_.GetClientListPrintData(int32_t(fileId), int32_t(client), &fields)) return false;
  if (!laidOut_) {
    columns_.SetFonts(dc.GetFont(), dc.GetFont());
    columns_.Layout(dc, true);
    laidOut_ = true;
  }
  columns_.SetRow(fields);
  columns_.DrawCells(dc, y, false, true);
  return true;
}

RowPrintFooter FooterOf(const CClDoc& doc) {
  RowPrintFooter f;
  const ListObjects* o = doc.Objects();
  if (!o) return f;
  const Settings& s = o->settings;
  f.plan = s.plan;
  GetKXVersion(s.plan, s.year, &f.version, false);
  f.date = szCurrentDateKX();
  f.user = s.userId;
  f.dataPath = GetLongDataPath(s.dataPath);
  f.language = s.language;
  return f;
}

}  // namespace kx::clist
