// CommandOutput: what a shell command line writes on its standard output (empty when it cannot
// be started). For tests that read files back through other programs (pdftotext, pdfinfo).
#pragma once

#include <cstdio>
#include <string>

namespace kx {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* f = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    ::pclose(f);
  }
  return out;
}

}  // namespace kx
