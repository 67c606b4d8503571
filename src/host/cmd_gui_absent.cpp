// kxclients gui in a build without Qt 6: it says so.
#include <cstdio>

#include "host/commands.h"
#include "host/pdf_printer.h"

namespace kx::host {

int RunGui(const Words&) {
  std::fprintf(stderr, "kxclients: this program was built without the desktop (Qt 6 was not found)\n");
  return 1;
}

std::unique_ptr<Printer> MakePdfPrinter(const std::string&, std::string* error) {
  *error = "this program was built without Qt 6, which writes PDF files";
  return nullptr;
}

}  // namespace kx::host
