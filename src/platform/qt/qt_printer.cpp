/*
 * Prints through a QPrinter that is either created here, for a PDF or for the dialog, or lent by
 * the caller. A job runs PrintDialog, StartDoc, StartPage for each page, then EndDoc or AbortDoc.
 * The canvas is replaced along the way: without a painter it serves before the job starts, and
 * StartDoc swaps in one that draws on the page, so a reference from Dc() must be fetched again
 * after PrintDialog or StartDoc.
 */
#include "qt_printer.h"

#include <QPrintDialog>

#include "qt_convert.h"

namespace kx {

std::unique_ptr<QtPrinter> QtPrinter::ToPdf(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::Letter));
  return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), false, nullptr));
}

std::unique_ptr<QtPrinter> QtPrinter::WithDialog(QWidget* parent) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return std::unique_ptr<QtPrinter>(new QtPrinter(std::move(printer), true, parent));
}

// The printer is only borrowed: owned_ stays empty, and the caller must keep it alive as long as
// this object.
QtPrinter::QtPrinter(QPrinter* printer) : printer_(printer) {
  canvas_ = std::make_unique<QtCanvas>(nullptr, Rect{}, PageSize(), nullptr, true);
}

QtPrinter::QtPrinter(std::unique_ptr<QPrinter> owned, bool dialog, QWidget* parent)
    : owned_(std::move(owned)), printer_(owned_.get()), dialog_(dialog), parent_(parent) {
  canvas_ = std::make_unique<QtCanvas>(nullptr, Rect{}, PageSize(), nullptr, true);
}

QtPrinter::~QtPrinter() {
  if (painter_.isActive()) painter_.end();
}

Size QtPrinter::PageSize() const {
  const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
  return {r.width(), r.height()};
}

bool QtPrinter::PrintDialog() {
  if (!dialog_) return true;
  QPrintDialog dlg(printer_, parent_);
  dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  if (dlg.exec() != QDialog::Accepted) return false;
  // The user may have picked another printer or paper, so the canvas is rebuilt with the new page
  // size.
  canvas_ = std::make_unique<QtCanvas>(nullptr, Rect{}, PageSize(), nullptr, true);
  return true;
}

bool QtPrinter::StartDoc(std::string_view name) {
  printer_->setDocName(ToQString(name));
  if (!painter_.begin(printer_)) return false;
  const Size page = PageSize();
  canvas_ = std::make_unique<QtCanvas>(&painter_, Rect{0, 0, page.cx, page.cy}, page, nullptr, true);
  pages_ = 0;
  return true;
}

bool QtPrinter::StartPage() {
  // Beginning the painter already opened the first page, so only the second and later ones ask for
  // a new page.
  if (pages_++ > 0) return printer_->newPage();
  return true;
}

bool QtPrinter::EndDoc() { return painter_.isActive() ? painter_.end() : false; }

void QtPrinter::AbortDoc() {
  // Aborting comes before ending the painter, because ending it would complete the job.
  printer_->abort();
  if (painter_.isActive()) painter_.end();
}

}  // namespace kx
