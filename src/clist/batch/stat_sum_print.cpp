/*
 * Prints the status grid row by row, sized to the page. The constructor fixes the rows, header and
 * titles, FitBodySize looks for a font size at which the grid fits, and PrintRow draws with the
 * widths that Measure left in labelWidth_ and columnWidth_. Those widths hold for one font, so
 * another font needs a new measurement.
 */
#include "clist/batch/stat_sum_print.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace kx::clist {

StatSumPrint::StatSumPrint(Printer& printer, RowPrintFooter footer, const StatSumHeading& heading,
                           const StatSumGrid& grid)
    : CRowPrint(printer, std::move(footer)),
      heading_(heading),
      grid_(grid),
      rows_(StatSumReportRows(heading.plan)),
      header_(StatSumHeaderLine(heading)) {
  // This points into header_, so header_ must not change while the headers are in use.
  headerLines_[0] = header_.c_str();
  SetHeaders(headerLines_, 1);
  for (int c = 1; c <= StatSumGrid::kTotalColumn; ++c) {
    const std::string t = StatSumColumnTitle(c, heading.plan, heading.language);
    const size_t nl = t.find('\n');
    // A one-line title sits on the second line, next to the rows.
    titles_[c][0] = nl == std::string::npos ? "" : t.substr(0, nl);
    titles_[c][1] = nl == std::string::npos ? t : t.substr(nl + 1);
  }
}

std::vector<int> StatSumPrint::Columns() const { return StatSumPrintedColumns(heading_.plan); }

int StatSumPrint::Measure(Canvas& dc) {
  labelWidth_ = 0;
  const int mm = dc.TextExtent("MM").cx;
  for (int r : rows_)
    labelWidth_ = std::max(labelWidth_, dc.TextExtent(StatSumRowLabel(r, heading_.plan, heading_.language)).cx);
  labelWidth_ += mm;
  columnWidth_ = dc.TextExtent("99999999").cx;
  for (int c : Columns())
    for (const std::string& t : titles_[c]) columnWidth_ = std::max(columnWidth_, dc.TextExtent(t).cx);
  columnWidth_ += mm;
  return labelWidth_ + columnWidth_ * int(Columns().size());
}

double StatSumPrint::FitBodySize(Canvas& dc, int width) {
  double points = BodySize();
  const Font previous = dc.GetFont();
  for (int tries = 0; tries < 12 && points > 4.0; ++tries) {
    dc.SetFont(BodyFontOf(points));
    const int total = Measure(dc);
    if (total <= width) break;
    // The size shrinks in proportion, rounded down to a quarter point: 10 points with total 600
    // and width 500 give 8.25. Each step takes off at least 0.25 until the floor of 4 points, even
    // when the grid is barely too wide.
    points = std::max(4.0, std::min(std::floor(points * width / total * 4) / 4, points - 0.25));
  }
  dc.SetFont(previous);
  labelWidth_ = 0;  // measured again in the body font the rows are printed in
  return points;
}

bool StatSumPrint::PrintRow(Canvas& dc, int row, int x, int y) {
  if (row < 0 || row >= GetRowCount()) return false;
  // Zero means not measured in the current font; later rows reuse the widths.
  if (!labelWidth_) Measure(dc);
  const int height = RowStep();
  auto right = [&](int i, const std::string& text) {
    // i is the place among the printed columns, not the grid column: for T2 the total, grid column
    // 4, has i = 1 and ends two column widths after the labels.
    const int end = x + labelWidth_ + columnWidth_ * (i + 1);
    dc.DrawText(Rect{end - columnWidth_, y, end, y + height}, text, kTextRight | kTextNoClip);
  };
  const std::vector<int> columns = Columns();
  if (row < kTitleLines) {
    for (size_t i = 0; i < columns.size(); ++i) right(int(i), titles_[columns[i]][row]);
    return true;
  }
  // For T1, row 8 is rows_[6], which is group 9, and row 18 is the total.
  const int r = rows_[size_t(row - kTitleLines)];
  if (r == StatSumGrid::kTotalRow) DrawFullHorizontalLine(y);
  dc.TextOut(Point{x, y}, StatSumRowLabel(r, heading_.plan, heading_.language));
  for (size_t i = 0; i < columns.size(); ++i) right(int(i), std::to_string(grid_.At(r, columns[i])));
  return true;
}

}  // namespace kx::clist
