/*
 * Turns a client's summary record into a row and a column of the status grid, and keeps the
 * counters with their totals. StatSumPlaceOf reduces the status words to one code,
 * StatusGroupOfCode maps that code to a row, and Count adds the client there. A place with row -1
 * has to be dropped before Count, which indexes without checking.
 */
#include "clist/batch/stat_sum_grid.h"

#include "suite/client_db.h"
#include "suite/status_words.h"

namespace kx::clist {

// The column is 1-3 here. Count(3, 2) raises (3,2), (3,4), (19,2) and (19,4), so no summing is
// needed later.
void StatSumGrid::Count(int row, int column) {
  ++cells_[row][column];
  ++cells_[row][kTotalColumn];
  ++cells_[kTotalRow][column];
  ++cells_[kTotalRow][kTotalColumn];
}

int StatusGroupOfCode(int code) {
  switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: case 3: case 4: case 5: return 2;
    case 7: case 25: return 3;
    case 6: case 8: case 24: case 26: return 4;
    case 9: case 27: return 5;
    case 12: return 6;
    case 11: return 7;
    case 10: return 8;
    case 13: case 31: return 9;
    case 14: case 32: return 10;
    case 16: case 34: return 11;
    case 17: case 35: case 49: return 12;
    case 18: case 36: return 13;
    case 19: case 20: case 37: case 38: return 14;
    case 21: case 39: return 15;
    case 22: case 40: return 16;
    case 23: case 41: return 17;
    case 43: return 18;
    default: return -1;
  }
}

StatSumPlace StatSumPlaceOf(const SumRec_t& sum, int plan) {
  StatSumPlace place;
  if (plan == kPlanT1) {
    const int relationship = sum.Relationship();
    if (relationship == 2) place.column = 2;
    else if (relationship == 3 || relationship == 4) place.column = 3;
  }
  const SumRec_t::EfileCodes codes = sum.InputCodes(plan);
  int code = 0, mark = 0, x = 0, y = 0;
  StatusFromBits(&code, &mark, &x, &y, sum.Status2(), sum.Status(), 0, codes.a, codes.b, 0, 0);
  // The provincial return's state counts when it is behind the federal one.
  if (mark != 0 && mark != 41 && mark - kScProvOffset < code) code = mark - kScProvOffset;
  // With a federal code of 9 and a mark that stands for provincial code 3, the code is now 3 and
  // the row is 2 instead of 5.
  place.row = StatusGroupOfCode(code);
  return place;
}

std::vector<int> StatSumReportRows(int plan) {
  std::vector<int> rows = {0, 1, 2, 3, 4, 5};
  // T1 and T3 include group 9 and so have 17 rows, the others 16.
  const int from = plan == kPlanT1 || plan == kPlanT3 ? 9 : 10;
  for (int r = from; r <= StatSumGrid::kTotalRow; ++r) rows.push_back(r);
  return rows;
}

std::vector<int> StatSumPrintedColumns(int plan) {
  if (plan == kPlanT1) return {1, 2, 3, StatSumGrid::kTotalColumn};
  return {1, StatSumGrid::kTotalColumn};
}

}  // namespace kx::clist
