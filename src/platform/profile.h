// The user's profile settings: integers and texts kept by section and key, as the list keeps
// its preferences between sessions. Section and key names are compared without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace kx {

class Profile {
 public:
  virtual ~Profile() = default;
  // The value stored under the key, or `fallback` when there is none. A stored text that does
  // not begin with a number reads as `fallback`.
  virtual int GetInt(std::string_view section, std::string_view key, int fallback) = 0;
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view fallback) = 0;
  // Stores the value; false when it could not be kept (a name or text holding a line break,
  // a key holding "=", or a file that cannot be written).
  virtual bool SetInt(std::string_view section, std::string_view key, int value) = 0;
  virtual bool SetString(std::string_view section, std::string_view key,
                         std::string_view value) = 0;
};

}  // namespace kx
