// A printer as a print job sees it: the print dialog, the document and its pages, and the
// canvas of the page begun, in the printer's pixels. Implementations: the desktop's printers
// and PDF files (qt/), and a recording printer for tests (headless_printer.h).
#pragma once

#include <string_view>

#include "canvas.h"

namespace kx {

class Printer {
 public:
  virtual ~Printer() = default;
  // The print dialog, without page ranges or a selection, the printer's own copies and
  // collation; false when the user cancels. A printer chosen beforehand answers true.
  virtual bool PrintDialog() = 0;
  // Begins the document named `name`; false when it cannot be started.
  virtual bool StartDoc(std::string_view name) = 0;
  virtual bool StartPage() = 0;
  // False when the printer refuses the page.
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  // Gives up the document: nothing more of it is printed.
  virtual void AbortDoc() = 0;
  // The page's canvas: its device size is the page's, in pixels. Usable for measuring before
  // the first page.
  virtual Canvas& Dc() = 0;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
};

}  // namespace kx
