// The text of a return's kind, as the list shows it (at most 19 characters).
#pragma once

#include <cstdint>
#include <string>

#include "clist/common/string_lookup.h"

namespace kx::clist {

// Kind 0: empty. Known kinds: their string; a kind without a string: its number.
std::string ReturnKindText(uint32_t kind, char lang, const StringLookup& strings);

}  // namespace kx::clist
