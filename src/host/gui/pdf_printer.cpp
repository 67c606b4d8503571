// PDF files through Qt's printer, with a Qt application of its own when the program has none
// (on the offscreen platform when there is no display).
#include "host/pdf_printer.h"

#include <QApplication>
#include <cstdlib>

#include "host/gui/qt_environment.h"
#include "platform/qt/qt_printer.h"

namespace kx::host {

std::unique_ptr<Printer> MakePdfPrinter(const std::string& path, std::string*) {
  if (!QCoreApplication::instance()) {
    if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureRuntimeFolder();
    static int argc = 1;
    static char name[] = "kxclients";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  }
  return QtPrinter::ToPdf(path);
}

}  // namespace kx::host
