/*
 * Walks the record file once, counts clients in the grid by their best summary, and calls the
 * progress callback after each client with a positive number, which can end the walk. A stopped
 * count leaves partial figures in the grid.
 */
#include "clist/batch/stat_sum_count.h"

#include <string_view>

#include "clist/filters/active_filter.h"
#include "suite/btrieve_status.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"

namespace kx::clist {

bool CountStatusSummary(const StatSumSource& source, StatSumGrid* grid,
                        const StatSumProgress& progress) {
  if (!source.clients || !source.summaries) return false;
  const int plan = source.clients->Plan();
  bool stopped = false;
  int64_t walked = 0;
  CSumRec sum;
  const BestSumReader best(*source.summaries, source.year, source.summaryYearsBack);
  const int st = source.clients->WalkPhysical([&](const KxDbRec_t& rec, int32_t) {
    if (rec.Client() <= 0) return true;
    ++walked;
    int sumYear = 0;
    // sum is shared by the whole walk; the reset keeps the previous client's status from being
    // counted again.
    if (!best.Get(rec, &sum, &sumYear)) sum = CSumRec();
    const std::string_view preparer(reinterpret_cast<const char*>(sum.bytes + SumRec_t::kUser.offset),
                                    SumRec_t::kUser.width);
    StatSumPlace place;
    if (source.filter && !source.filter->MatchesFilterUser(preparer)) {
      place.row = -1;
    } else {
      place = StatSumPlaceOf(sum, plan);
      if (place.row >= 0) grid->Count(place.row, place.column);
    }
    // Also called for clients the filter refused, with row -1, so that the caller can still handle
    // messages and stop.
    if (progress && !progress(*grid, place, walked)) {
      stopped = true;
      return false;
    }
    return true;
  });
  return st == kBtrOk && !stopped;
}

}  // namespace kx::clist
