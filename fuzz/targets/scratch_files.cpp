/*
 * Keeps one scratch folder for the whole process, shared by its callers and made on first use.
 */
#include "scratch_files.h"

#include <fstream>

#include "suite/log_error.h"
#include "suite/scratch_dir.h"

namespace kx::fuzz {

const std::string& ScratchFolder() {
  static ScratchDir dir;
  // Runs once, after dir exists and before the first caller gets the path.
  static bool logged = (SetErrorLogFolder(dir.Path()), true);  // damage reports go there
  (void)logged;
  return dir.Path();
}

void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  // Truncating keeps the tail of a longer earlier input out of this one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace kx::fuzz
