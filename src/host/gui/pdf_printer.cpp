// PDF files through Qt's printer, with a Qt application of its own when the program has none
// (on the offscreen platform when there is no display). That application lives as long as a
// printer made here does.
#include "host/pdf_printer.h"

#include <QApplication>
#include <cstdlib>

#include "host/gui/qt_environment.h"
#include "platform/qt/qt_printer.h"

namespace kx::host {
namespace {

std::shared_ptr<QApplication> OwnApplication() {
  static std::weak_ptr<QApplication> own;
  if (auto app = own.lock()) return app;
  if (QCoreApplication::instance()) return nullptr;  // the program's own
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  EnsureRuntimeFolder();
  static int argc = 1;
  static char name[] = "kxclients";
  static char* argv[] = {name, nullptr};
  auto app = std::make_shared<QApplication>(argc, argv);
  own = app;
  return app;
}

// The printer, and the application it needs, which goes after it.
class PdfPrinter : public Printer {
 public:
  PdfPrinter(std::shared_ptr<QApplication> app, const std::string& path)
      : app_(std::move(app)), printer_(QtPrinter::ToPdf(path)) {}
  bool PrintDialog() override { return printer_->PrintDialog(); }
  bool StartDoc(std::string_view name) override { return printer_->StartDoc(name); }
  bool StartPage() override { return printer_->StartPage(); }
  bool EndPage() override { return printer_->EndPage(); }
  bool EndDoc() override { return printer_->EndDoc(); }
  void AbortDoc() override { printer_->AbortDoc(); }
  Canvas& Dc() override { return printer_->Dc(); }
  int DpiX() const override { return printer_->DpiX(); }
  int DpiY() const override { return printer_->DpiY(); }

 private:
  std::shared_ptr<QApplication> app_;
  std::unique_ptr<QtPrinter> printer_;
};

}  // namespace

std::unique_ptr<Printer> MakePdfPrinter(const std::string& path, std::string*) {
  return std::make_unique<PdfPrinter>(OwnApplication(), path);
}

}  // namespace kx::host
