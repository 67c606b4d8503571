// The status summary's grid of counters: 20 rows (status groups 0-18, row 19 the total) by 4
// columns (1 head or single, 2 spouse, 3 dependant, 4 the total; index 0 is unused), and the
// rule that puts a client's return in a row and a column.
#pragma once

#include <array>
#include <vector>

#include "suite/sum_rec.h"

namespace kx::clist {

class StatSumGrid {
 public:
  static constexpr int kRows = 20, kTotalRow = 19, kGroups = 19;
  static constexpr int kColumns = 5, kTotalColumn = 4;

  int At(int row, int column) const { return cells_[row][column]; }
  // Counts one client in (row, column), the row's total, the column's total and the grand total.
  void Count(int row, int column);
  bool operator==(const StatSumGrid&) const = default;

 private:
  std::array<std::array<int, kColumns>, kRows> cells_{};
};

// The row of a status code; -1 for a code that no group counts.
int StatusGroupOfCode(int code);

// Where a client's return is counted: its row (-1: not counted) and its column (1-3).
struct StatSumPlace {
  int row = -1;
  int column = 1;
};
// From the client's best summary record (an all-zero record when it has none).
StatSumPlace StatSumPlaceOf(const SumRec_t& sum, int plan);

// The rows the printout and the report show for a return type: groups 0-5, then 9-19 for T1
// and T3, 10-19 for T2 and T5013.
std::vector<int> StatSumReportRows(int plan);
// The columns the printout shows: the three roles and the total for T1, the clients (column 1)
// and the total for the other return types.
std::vector<int> StatSumPrintedColumns(int plan);

}  // namespace kx::clist
