// The printer of kxclients print: a PDF file. Only a build with the desktop (Qt 6) has one.
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace kx::host {

// A printer writing the PDF file at `path`; null, with `error`, when this build cannot.
std::unique_ptr<Printer> MakePdfPrinter(const std::string& path, std::string* error);

}  // namespace kx::host
