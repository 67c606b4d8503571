// The status summary's count: every client of the practice's record file of a return type and
// year, in physical order (not the filtered list), kept when its preparer matches the user
// criterion of the active filter, counted in the grid by its best summary record.
#pragma once

#include <cstdint>
#include <functional>

#include "clist/batch/stat_sum_grid.h"

namespace kx {
class CKxDb;
class CSumFileMgr;
}

namespace kx::clist {

class ActiveFilter;

struct StatSumSource {
  CKxDb* clients = nullptr;
  CSumFileMgr* summaries = nullptr;
  int year = 0;
  int summaryYearsBack = 0;
  const ActiveFilter* filter = nullptr;  // null: every preparer
};

// Called after each counted client with the grid, the place counted (row -1: none) and the
// clients walked so far; false stops the count at once (the dialog was closed).
using StatSumProgress = std::function<bool(const StatSumGrid&, StatSumPlace, int64_t walked)>;

// Counts into `grid` (which is not cleared). True when every client was walked; false when the
// progress callback stopped it or the record file could not be read.
bool CountStatusSummary(const StatSumSource& source, StatSumGrid* grid,
                        const StatSumProgress& progress);

}  // namespace kx::clist
