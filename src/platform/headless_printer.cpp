/*
 * Draws all pages on one canvas, whose operations are copied out and cleared as each page ends.
 */
#include "headless_printer.h"

namespace kx {

HeadlessPrinter::HeadlessPrinter(int dpi) : dpi_(dpi) {
  // Multiplying before halving keeps the half inch: 600 dpi gives 5100 x 6600.
  const Size page{dpi * 17 / 2, dpi * 11};
  canvas_ = std::make_unique<HeadlessCanvas>(page, Rect{0, 0, page.cx, page.cy}, nullptr, true);
}

bool HeadlessPrinter::StartDoc(std::string_view name) {
  docName_ = std::string(name);
  started_ = true;
  return true;
}

bool HeadlessPrinter::StartPage() {
  canvas_->ClearOps();
  inPage_ = true;
  return true;
}

bool HeadlessPrinter::EndPage() {
  pages_.push_back(canvas_->Ops());
  canvas_->ClearOps();
  inPage_ = false;
  // The page is already stored, so the size is its number from 1: refusePage 2 fails the second
  // call only.
  return refusePage == 0 || int(pages_.size()) != refusePage;
}

bool HeadlessPrinter::EndDoc() {
  ended_ = true;
  return true;
}

std::vector<std::string> HeadlessPrinter::PageTexts(size_t i) const {
  std::vector<std::string> out;
  if (i >= pages_.size()) return out;
  for (const DrawOp& op : pages_[i])
    if (op.kind == DrawOp::Text) out.push_back(op.text);
  return out;
}

}  // namespace kx
