// A printer without paper: each page's drawing calls are kept for tests, on a letter page
// (8.5 x 11 inches) at a chosen resolution, with the headless canvas's measuring rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "headless_canvas.h"
#include "printer.h"

namespace kx {

class HeadlessPrinter : public Printer {
 public:
  explicit HeadlessPrinter(int dpi = 600);

  bool PrintDialog() override { return dialogAnswer; }
  bool StartDoc(std::string_view name) override;
  bool StartPage() override;
  bool EndPage() override;
  bool EndDoc() override;
  void AbortDoc() override { aborted_ = true; }
  Canvas& Dc() override { return *canvas_; }
  int DpiX() const override { return dpi_; }
  int DpiY() const override { return dpi_; }

  // Scripts: the dialog's answer, and the page (from 1) the printer refuses to end (0: none).
  bool dialogAnswer = true;
  int refusePage = 0;

  const std::string& DocName() const { return docName_; }
  bool Started() const { return started_; }
  bool Ended() const { return ended_; }
  bool Aborted() const { return aborted_; }
  // The drawing of each page ended (and of a page refused), in order.
  const std::vector<std::vector<DrawOp>>& Pages() const { return pages_; }
  // The texts drawn on page `i` (from 0).
  std::vector<std::string> PageTexts(size_t i) const;

 private:
  int dpi_;
  std::unique_ptr<HeadlessCanvas> canvas_;
  std::string docName_;
  bool started_ = false, ended_ = false, aborted_ = false, inPage_ = false;
  std::vector<std::vector<DrawOp>> pages_;
};

}  // namespace kx
