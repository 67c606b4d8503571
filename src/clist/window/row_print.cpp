/*
 * Prints a list of rows on pages with headings and a footer, as one printer job. Run calls PreRun
 * for the dialog, the measures and the start of the document, then RunPageSet, then EndRun.
 * RunPageSet goes through the rows twice when their number is known: pass 0 only counts pages,
 * pass 1 prints, so the footer can give the total. Both passes must advance y_ alike, or that
 * total is wrong. aborted_ records a failed job and stops the later steps.
 */
#include "row_print.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/canvas.h"
#include "platform/printer.h"

namespace kx::clist {
namespace {

// Cuts toward zero, so 41.7 gives 41 and -41.7 gives -41.
int Trunc(double v) { return int(v); }
// |height x 1.3| as a whole number of pixels.
int LineStep(int charHeight) { return std::abs(Trunc(charHeight * 1.3)); }

}  // namespace

CRowPrint::CRowPrint(Printer& printer, RowPrintFooter footer)
    : printer_(printer), footer_(std::move(footer)) {}

CRowPrint::~CRowPrint() = default;

// The array is not copied: it and its strings must stay valid until Run returns. Null entries are
// allowed and skipped when a page is headed.
void CRowPrint::SetHeaders(const char* const* lines, int count) {
  headers_ = lines;
  headerCount_ = lines ? count : 0;
}

void CRowPrint::SetBodyFont(double points, bool fixedPitch) {
  bodySize_ = points;
  fixedPitch_ = fixedPitch;
}

void CRowPrint::SetFooter(const char* text) { footerText_ = text ? text : ""; }

// Negative by convention here; MakeFont turns the sign round and LineStep ignores it. At 300 dpi,
// 10 points give 41.67, so -41, and a line step of 53. Needs dpiY_, which PreRun reads from the
// printer.
int CRowPrint::CharHeight(double points) const { return -Trunc(points * dpiY_ / 72.0); }

int CRowPrint::RowStep() const { return LineStep(CharHeight(bodySize_)); }

// Fixed pitch applies to body text alone; titles, headings and the footer stay in Arial.
Font CRowPrint::MakeFont(double points, bool bold, bool body) const {
  Font f;
  f.height = -CharHeight(points);
  f.weight = bold ? 700 : 400;
  if (body && fixedPitch_) {
    f.pitch = FontPitch::Fixed;
    f.family = FontFamily::Modern;
  } else {
    f.face = "Arial";
    f.pitch = FontPitch::Variable;
    f.family = FontFamily::Swiss;
  }
  return f;
}

// x is the left edge, the centre or the right edge, according to align. The width is measured in
// the font now selected, so set the font first.
void CRowPrint::Write(int x, int y, const std::string& text, Align align) {
  Canvas& dc = printer_.Dc();
  if (align != Align::Left) {
    const int w = dc.TextExtent(text).cx;
    x -= align == Align::Center ? w / 2 : w;
  }
  dc.SetBackTransparent(true);
  dc.TextOut({x, y}, text);
}

// The directory is put back whichever way the job ended, a cancelled dialog included.
void CRowPrint::Run() {
  if (PreRun()) {
    RunPageSet();
    EndRun();
  }
  std::error_code ec;
  if (!savedDirectory_.empty()) std::filesystem::current_path(savedDirectory_, ec);
}

bool CRowPrint::PreRun() {
  std::error_code ec;
  savedDirectory_ = std::filesystem::current_path(ec).string();
  rowCount_ = GetRowCount();
  aborted_ = false;
  const bool chosen = printer_.PrintDialog();
  // Put back at once as well, so that a directory changed during the dialog does not affect the
  // printing that follows.
  if (!savedDirectory_.empty()) std::filesystem::current_path(savedDirectory_, ec);
  // A cancel leaves aborted_ false, unlike a document that fails to start.
  if (!chosen) return false;
  Canvas& dc = printer_.Dc();
  const char* name = headerCount_ > 0 && headers_[0] ? headers_[0] : "Korvax";
  const Size page = dc.DeviceSize();
  // Page size and resolution are read after the dialog, where the printer may have been chosen;
  // the margins and fonts below depend on them.
  pageWidth_ = page.cx;
  pageHeight_ = page.cy;
  dpiX_ = printer_.DpiX();
  dpiY_ = printer_.DpiY();
  leftPx_ = Trunc(leftMargin * dpiX_);
  rightPx_ = Trunc(rightMargin * dpiX_);
  topPx_ = Trunc(topMargin * dpiY_);
  bottomPx_ = Trunc(bottomMargin * dpiY_);
  body_ = MakeFont(bodySize_, false, true);
  title_ = MakeFont(titleSize, true, false);
  header_ = MakeFont(headerSize, true, false);
  foot_ = MakeFont(footerSize, false, false);
  footerHeight_ = LineStep(CharHeight(footerSize));
  // A document the printer cannot start (a PDF file that cannot be made) is a failed job.
  if (!printer_.StartDoc(name)) {
    aborted_ = true;
    return false;
  }
  // The document's canvas (the printer may make a new one for it).
  const double fitted = FitBodySize(printer_.Dc(), pageWidth_ - leftPx_ - rightPx_);
  if (fitted != bodySize_) {
    bodySize_ = fitted;
    body_ = MakeFont(bodySize_, false, true);
  }
  // RunPageSet uses this as its last pass number, so 1 lets the printing pass follow the counting
  // pass.
  dialogAccepted_ = 1;
  return true;
}

bool CRowPrint::RunPageSet() {
  Canvas& dc = printer_.Dc();
  // A negative row count means the number is unknown: counting is skipped and printing goes on
  // until PrintRow returns false.
  pass_ = rowCount_ < 0 ? 1 : 0;
  const int step = RowStep();
  while (!aborted_ && pass_ <= dialogAccepted_) {
    pageNumber_ = 0;
    if (!NewPage()) break;
    for (int i = 0; rowCount_ < 0 || i < rowCount_; ++i) {
      // With a page of 3300, a step of 53, a footer of 40 and margins of 150, the limit is 3013. A
      // row starting there ends at 3066, above the footer at 3110.
      if (y_ > pageHeight_ + step - footerHeight_ - topPx_ - bottomPx_ && !NewPage()) break;
      if (aborted_) break;
      if (pass_ == 1) {
        const bool more = PrintRow(dc, i, leftPx_, y_);
        // Undoes any shift of origin PrintRow made, so the next row and the page parts are placed
        // from the page corner.
        dc.SetViewportOrigin({0, 0});
        if (!more) break;
      }
      y_ += step;
    }
    if (aborted_) break;
    // NewPage ends each page before the next one, so only the last is left to end here.
    if (pass_ == 1 && !printer_.EndPage()) {
      printer_.AbortDoc();
      aborted_ = true;
      break;
    }
    // Set at the end of the counting pass, in time for the footers of the printing pass.
    totalPages_ = pageNumber_;
    if (pass_++ == 1) break;
  }
  return !aborted_;
}

// An aborted job has no document left to end; a failure to end it counts as aborted too.
void CRowPrint::EndRun() {
  if (!aborted_ && !printer_.EndDoc()) aborted_ = true;
}

// Runs in both passes: drawing depends on `printing`, but y_ moves either way. Returns false only
// when the previous page could not be ended, with the job already aborted.
bool CRowPrint::NewPage() {
  Canvas& dc = printer_.Dc();
  const bool printing = pass_ == 1;
  if (pageNumber_ > 0 && printing && !printer_.EndPage()) {
    printer_.AbortDoc();
    aborted_ = true;
    return false;
  }
  ++pageNumber_;
  if (printing) {
    printer_.StartPage();
    dc.SetFont(body_);
    dc.SetTextColor(0);
  }
  y_ = topPx_;
  const bool first = pageNumber_ == 1;
  // The first page centres its headings between the margins: a width of 2550 with margins of 150
  // gives x = 150 + 2250 / 2 = 1275.
  const int x = first ? leftPx_ + (pageWidth_ - rightPx_ - leftPx_) / 2 : leftPx_;
  if (headerCount_ > 0) {
    if (printing) DrawFullHorizontalLine(y_ - Trunc(dpiY_ * 0.03));
    for (int i = 0; i < headerCount_; ++i) {
      if (!headers_[i]) continue;
      const bool title = i == 0 && first;
      std::string text = headers_[i];
      if (i == 0 && !first) text += " (cont.)";
      // Fitted in the counting pass too, since a shrunken font takes less height and y_ must come
      // out the same.
      const Font font = FitToWidth(title ? title_ : header_, text);
      if (printing) {
        dc.SetFont(font);
        Write(x, y_, text, first ? Align::Center : Align::Left);
      }
      y_ += LineStep(-font.height);
    }
    if (printing) {
      DrawFullHorizontalLine(y_ + Trunc(dpiY_ * 0.02));
      DrawFullHorizontalLine(y_ + Trunc(dpiY_ * 0.045));
    }
    y_ += 2 + Trunc(dpiY_ * 0.045);
    y_ += LineStep(-title_.height);
  }
  if (printing) dc.SetFont(body_);
  // The height returned is added in both passes, so it must not depend on `printing`.
  y_ += PrintPageHead(dc, leftPx_, y_, printing);
  WriteFooter(pageNumber_);
  // WriteFooter leaves the footer font selected, and the rows that follow need the body font.
  if (printing) dc.SetFont(body_);
  return true;
}

Font CRowPrint::FitToWidth(const Font& font, const std::string& text) const {
  Canvas& dc = printer_.Dc();
  const int room = pageWidth_ - leftPx_ - rightPx_;
  Font fitted = font;
  const Font previous = dc.SetFont(fitted);
  for (int tries = 0; tries < 8 && fitted.height > 1; ++tries) {
    const int width = dc.TextExtent(text).cx;
    if (width <= room) break;
    // Text widths follow the height closely; a step more when the rounding leaves it wide.
    const int height = int(int64_t(fitted.height) * room / width);
    // Going down by at least 1 ensures that each try makes progress. A height of 50 with text 3000
    // wide and room for 2250 gives 37. After eight tries, or at height 1, the font is returned as
    // it is.
    fitted.height = std::max(1, std::min(height, fitted.height - 1));
    dc.SetFont(fitted);
  }
  dc.SetFont(previous);
  return fitted;
}

double CRowPrint::FitBodySize(Canvas&, int) { return bodySize_; }

int CRowPrint::PrintPageHead(Canvas&, int, int, bool) { return 0; }

void CRowPrint::DrawFullHorizontalLine(int y) {
  Canvas& dc = printer_.Dc();
  // At least one pixel: 300 dpi gives 3, but 72 dpi would give 0.
  Pen old = dc.SetPen({PenStyle::Solid, std::max(1, Trunc(dpiY_ * 0.01)), 0});
  dc.Line({leftPx_, y}, {pageWidth_ - rightPx_, y});
  dc.SetPen(old);
}

void CRowPrint::WriteFooter(int page) {
  if (pass_ != 1) return;
  Canvas& dc = printer_.Dc();
  const int y = pageHeight_ - footerHeight_ - bottomPx_;
  DrawFullHorizontalLine(y - Trunc(dpiY_ * 0.02));
  dc.SetFont(foot_);
  char text[1024];
  std::snprintf(text, sizeof text, "Korvax T%d v%s - %s - %s - %s",
                footer_.plan == 4 ? 5013 : footer_.plan, footer_.version.c_str(),
                footer_.date.c_str(), footer_.user.c_str(), footer_.dataPath.c_str());
  Write(leftPx_, y, text, Align::Left);
  // The total is left out when the row count is unknown, as no counting pass has set it, and also
  // when there are no rows.
  if (rowCount_ < 1)
    std::snprintf(text, sizeof text, "Page %d", page);
  else
    std::snprintf(text, sizeof text, "Page %d %s %d", page, footer_.language == 'F' ? "de" : "of",
                  totalPages_);
  Write(pageWidth_ - rightPx_, y, text, Align::Right);
}

}  // namespace kx::clist
