// The desktop's printers and PDF files behind the printer interface, through Qt's QPrinter.
#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "platform/printer.h"
#include "qt_canvas.h"

class QWidget;

namespace kx {

class QtPrinter : public Printer {
 public:
  // A PDF file at `path` (no dialog).
  static std::unique_ptr<QtPrinter> ToPdf(const std::string& path);
  // A printer the user chooses in the print dialog over `parent`.
  static std::unique_ptr<QtPrinter> WithDialog(QWidget* parent);
  // A printer the caller owns and has set up (the print preview's); no dialog.
  explicit QtPrinter(QPrinter* printer);
  ~QtPrinter() override;

  bool PrintDialog() override;
  bool StartDoc(std::string_view name) override;
  bool StartPage() override;
  bool EndPage() override { return true; }
  bool EndDoc() override;
  void AbortDoc() override;
  Canvas& Dc() override { return *canvas_; }
  int DpiX() const override { return printer_->resolution(); }
  int DpiY() const override { return printer_->resolution(); }

 private:
  QtPrinter(std::unique_ptr<QPrinter> owned, bool dialog, QWidget* parent);
  Size PageSize() const;

  std::unique_ptr<QPrinter> owned_;
  QPrinter* printer_;
  bool dialog_ = false;
  QWidget* parent_ = nullptr;
  QPainter painter_;
  std::unique_ptr<QtCanvas> canvas_;
  int pages_ = 0;
};

}  // namespace kx
