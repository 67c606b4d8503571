#include <cstdio>

#include "host/commands.h"

namespace kx::host {

int RunDemo(const Words&) {
  std::fprintf(stderr, "kxclients: this command is not available yet\n");
  return 1;
}

}  // namespace kx::host
