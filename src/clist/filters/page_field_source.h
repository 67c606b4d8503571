// Where the values of expression field references come from: the computed pages of the
// client being tested.
#pragma once

#include <cstdint>
#include <optional>

namespace kx::clist {

class PageFieldSource {
 public:
  virtual ~PageFieldSource() = default;
  // The value of field `field` of page `page` (3 characters) of the current client; nothing
  // when the client, the page or the field is not there. Callers ask for the fields of one
  // page together, so that a source can seek each page once.
  virtual std::optional<double> PageField(const char* page, int32_t field) = 0;
};

}  // namespace kx::clist
