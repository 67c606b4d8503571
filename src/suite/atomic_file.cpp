/*
 * Writes beside the target and renames over it, removing the temporary file on failure.
 */
#include "atomic_file.h"

#include <filesystem>
#include <fstream>

namespace kx {

bool WriteFileWhole(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    // Flushing brings a late write error into the stream's state before it is tested.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace kx
