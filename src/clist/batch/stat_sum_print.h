// The status summary's printout: the page header line, then the grid through CRowPrint: the
// column titles (up to two lines), one row per report row with its label on the left and its
// counts right-aligned in columns as wide as the widest label or title plus "MM", a rule above
// the total row.
#pragma once

#include <string>
#include <vector>

#include "clist/batch/stat_sum_grid.h"
#include "clist/batch/stat_sum_report.h"
#include "clist/window/row_print.h"

namespace kx::clist {

class StatSumPrint : public CRowPrint {
 public:
  StatSumPrint(Printer& printer, RowPrintFooter footer, const StatSumHeading& heading,
               const StatSumGrid& grid);
  bool PrintRow(Canvas& dc, int row, int x, int y) override;
  int GetRowCount() override { return kTitleLines + int(rows_.size()); }
  // A body smaller than the one set when the grid would be wider than the page.
  double FitBodySize(Canvas& dc, int width) override;

 private:
  static constexpr int kTitleLines = 2;
  // The label's and the columns' widths in the canvas's font; the grid's whole width.
  int Measure(Canvas& dc);
  // The columns printed: 1-4 for T1, 1 and 4 for the other plans.
  std::vector<int> Columns() const;

  StatSumHeading heading_;
  StatSumGrid grid_;
  std::vector<int> rows_;
  std::string header_;
  const char* headerLines_[1];
  std::string titles_[StatSumGrid::kColumns][kTitleLines];
  int labelWidth_ = 0, columnWidth_ = 0;
};

}  // namespace kx::clist
