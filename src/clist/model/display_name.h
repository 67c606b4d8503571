// The name a list row shows. T1 names are "Surname, Given"; other plans show the name as is.
#pragma once

#include <string>
#include <string_view>

#include "suite/kx_db_rec.h"
#include "suite/sum_rec.h"

namespace kx::clist {

constexpr size_t kNameSourceWidth = 60, kT1GivenAt = 30;

// The 60-character name source of a client (NUL-filled). T1: the surname in the first 30
// characters (blank-padded), the given name from position 30; other plans the one name.
std::string NameSourceFromSummary(int plan, const SumRec_t& sum);
// The same from the database record when the client has no summary record.
std::string NameSourceFromDb(int plan, const KxDbRec_t& rec);

// The display name. T1: 60 characters blank-padded, the surname without its trailing blanks,
// ", " and the given name (the comma at position 1 at the earliest). Other plans: the source up
// to its first NUL, unchanged.
std::string DisplayName(int plan, std::string_view source);

}  // namespace kx::clist
