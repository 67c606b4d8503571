/*
 * Answers from environment variables, where one set to an empty text counts as unset.
 */
#include "host/gui/qt_environment.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kx::host {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void EnsureRuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir && std::filesystem::is_directory(dir)) return;
  std::string tmpl = (std::filesystem::temp_directory_path() / "kxclients-runtime-XXXXXX").string();
  // mkdtemp fills in the X's in place, hence the writable string, and opens the folder to its
  // owner alone.
  if (char* made = ::mkdtemp(tmpl.data())) setenv("XDG_RUNTIME_DIR", made, 1);
}

}  // namespace kx::host
