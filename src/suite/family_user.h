// The preparer of a family: every member's user id changed together.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

class ClientDb;

// Gives the members of family `fileId` (those of its family file of `year`, and `client`) the
// user id `id`: in their database records, their summary records of the year and their
// permanent records. One transaction: false, with nothing changed, when it cannot be stored
// or `client` has no database record.
bool SetFamilyUserId(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                     std::string_view id);

}  // namespace kx
