// The one-line address of a list row: street and apartment, at most 39 characters.
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

constexpr size_t kAddressLineMax = 39;

// The apartment word of a client's address: "APP" for a French client, "APT" otherwise.
std::string_view ApartmentLabel(bool frenchClient);

// No apartment: the street. An apartment of no blank, hyphen or comma before a street that
// starts with a digit: "apartment-street". Otherwise "street LABEL apartment" (the street cut to
// 30) when that fits in 39 characters, else the street alone. Cut to 39 characters.
std::string AddressLine(std::string_view street, std::string_view apartment,
                        std::string_view label);

}  // namespace kx::clist
