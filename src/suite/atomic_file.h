// Writing a file whole or not at all: the text goes to "<path>.part", which then replaces the
// file, so a crash or a kill leaves the old file or the new one.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// False (and the file as it was) when the text could not be written.
bool WriteFileWhole(const std::string& path, std::string_view text);

}  // namespace kx
