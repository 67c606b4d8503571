// User ids in batch actions: who may change a restricted client, and the new id a user id
// change gives a client. Ids are 4 characters, blank-padded.
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

// Whether `current` (the current user's id) matches `owner`: position by position with case
// ignored, "?" in `current` matching any character and "*" the rest; a blank in `current` ends
// the comparison as a match.
bool UserIdMatches(std::string_view current, std::string_view owner);

// The id made from `oldId` by `pattern`: position by position "?" keeps the old character,
// "*" keeps the rest and any other character replaces the old one; at a blank of the old id
// a "?" ends the change.
std::string ApplyUserIdPattern(std::string_view oldId, std::string_view pattern);

}  // namespace kx::clist
