/*
 * Sorts its own copy of the members by role 1 to 4, then client number; a role outside that range
 * ranks 5 and comes last.
 */
#include "clist/batch/family_order.h"

#include <algorithm>

namespace kx::clist {

std::vector<CFamMem> InFamilyOrder(std::vector<CFamMem> m) {
  auto rank = [](int role) { return role >= 1 && role <= 4 ? role : 5; };
  std::stable_sort(m.begin(), m.end(), [&](const CFamMem& a, const CFamMem& b) {
    return rank(a.role) != rank(b.role) ? rank(a.role) < rank(b.role) : a.client < b.client;
  });
  return m;
}

}  // namespace kx::clist
