// Family order: the head, the spouse, the dependants, the other dependants, each by client
// number; the order in which batch actions take a family's members.
#pragma once

#include <vector>

#include "suite/fam_file.h"

namespace kx::clist {

std::vector<CFamMem> InFamilyOrder(std::vector<CFamMem> members);

}  // namespace kx::clist
