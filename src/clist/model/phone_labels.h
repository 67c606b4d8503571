// The three labelled telephone fields of a list row ("H: 514 555-0101", "W: ...", "C: ...").
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

// `which` is 1, 2 or 3 (the summary's first, second and third number); the label follows the
// plan (1 T1, others) and the interface language. The number is padded to 15 characters.
std::string PhoneField(int which, int plan, bool frenchInterface, std::string_view number);

}  // namespace kx::clist
