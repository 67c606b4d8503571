/*
 * Turns each client a batch reader yields into one printed row of the client list's columns. The
 * base class asks for rows in order, and a false from PrintRow means there is no further row to
 * print. Sizing comes first: FitBodySize lays the columns out at smaller and smaller fonts until
 * they fit, and the titles and rows are then drawn by the same shared column object.
 */
#include "clist_printer.h"

#include <algorithm>
#include <cmath>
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
  // Row 0 restarts the reader and each other row takes its next client, so rows have to be asked
  // for in sequence; the row number itself selects nothing.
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
  columns_.SetRow(fields);
  columns_.DrawCells(dc, y, false, true);
  return true;
}

int CCListPrinter::LayOut(Canvas& dc, double points) {
  const Font previous = dc.SetFont(BodyFontOf(points));
  columns_.Layout(dc, true);
  dc.SetFont(previous);
  return columns_.TotalWidth();
}

double CCListPrinter::FitBodySize(Canvas& dc, int width) {
  double points = BodySize();
  // Width 0 lifts the limit, so that LayOut measures the columns at their full width.
  columns_.SetPrintWidth(0);
  // Text widths follow the font's size closely; the pixel rounding of a size may leave a
  // step to go, so a few more tries a quarter point smaller each.
  for (int tries = 0; tries < 12 && points > kMinBodySize; ++tries) {
    const int total = LayOut(dc, points);
    if (total <= width) return points;
    // Scales to the ratio and rounds down to a quarter point: 10 points at total 1000 for width
    // 700 gives 7.0. The minimum below forces a step of at least a quarter point, so a size that
    // just misses still shrinks.
    const double scaled = std::floor(points * width / total * 4) / 4;
    points = std::max(kMinBodySize, std::min(scaled, points - 0.25));
  }
  columns_.SetPrintWidth(width);
  return points;
}

int CCListPrinter::PrintPageHead(Canvas& dc, int x, int y, bool printing) {
  const int step = RowStep();
  // A fiftieth of an inch, 12 dots at 600 dpi; it is part of the returned height even when nothing
  // is drawn.
  const int rule = DpiY() / 50;
  if (printing) {
    const Point origin = dc.SetViewportOrigin({x, 0});
    columns_.DrawTitles(dc, y);
    dc.SetViewportOrigin(origin);
    DrawFullHorizontalLine(y + step);
  }
  return step + rule;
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
