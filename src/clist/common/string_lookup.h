// How the list reads the suite's numbered strings: by number and interface language
// ('E' or 'F'); nothing when the string does not exist.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kx::clist {

using StringLookup = std::function<std::optional<std::string>(int id, char lang)>;

}  // namespace kx::clist
