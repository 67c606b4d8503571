// kxclients gui in a build without Qt 6: it says so.
#include <cstdio>

#include "host/commands.h"

namespace kx::host {

int RunGui(const Words&) {
  std::fprintf(stderr, "kxclients: this program was built without the desktop (Qt 6 was not found)\n");
  return 1;
}

}  // namespace kx::host
