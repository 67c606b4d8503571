/*
 * Looks up a list type's sort kind in a fixed table, with one exception by plan, and tells which
 * kinds list families.
 */
#include "sort_kinds.h"

#include "suite/client_db.h"

namespace kx::clist {

int SortKindOfListType(unsigned listType, int plan) {
  static constexpr int kKinds[kMaxListType + 1] = {2, 8, 22, 1, 21, 5, 25, 20, 10, 11, 12, 24, 28};
  // A negative number passed in wraps to a large unsigned one and also gives 0.
  if (listType > unsigned(kMaxListType)) return 0;
  if (listType == 1 && plan != kPlanT1) return 23;
  return kKinds[listType];
}

bool IsFamilySortKind(int kind) { return kind == 2 || kind == 4 || kind == 28; }

}  // namespace kx::clist
