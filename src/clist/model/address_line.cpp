/*
 * Joins street and apartment in one of three forms and cuts the line once, at the end.
 */
#include "address_line.h"

namespace kx::clist {

std::string_view ApartmentLabel(bool frenchClient) { return frenchClient ? "APP" : "APT"; }

std::string AddressLine(std::string_view street, std::string_view apartment,
                        std::string_view label) {
  std::string line;
  if (apartment.empty()) {
    line = street;
  } else if (!street.empty() && street[0] >= '0' && street[0] <= '9' &&
             apartment.find_first_of(" -,") == std::string_view::npos) {
    line.append(apartment).append("-").append(street);
  } else {
    // " LABEL apartment" after the street must leave the line under 40 characters.
    size_t tail = 1 + label.size() + 1 + apartment.size();
    // With APT and "1234" the tail is 9, so a street of 30 fits.
    if (tail + street.size() < 40) {
      line = street.substr(0, 30);
      line.append(" ").append(label).append(" ").append(apartment);
    } else {
      line = street;
    }
  }
  // Matters for the hyphen form and the bare street, whose lengths were not checked above.
  if (line.size() > kAddressLineMax) line.resize(kAddressLineMax);
  return line;
}

}  // namespace kx::clist
