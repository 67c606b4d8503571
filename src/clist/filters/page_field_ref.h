// The text of an expression field reference and the page field it names:
//   "%SC9:12", "%SC9.12" and "%SC912" name page "SC9", field 12 (fields 1-99998);
//   "%12" (at most 4 characters) names page "L03", field 12 (fields 1-254).
#pragma once

#include <cstdint>

namespace kx::clist {

// Page code (3 characters, as typed) and field number of a reference; false when the text is
// no valid reference.
bool ParsePageFieldRef(const char* name, char (&page)[4], int32_t* field);

// Page codes are the same when their 3 characters are equal ignoring letter case.
bool SamePageCode(const char* a, const char* b);

}  // namespace kx::clist
