// CRowPrint: a printed report of equally spaced rows on pages, with an optional block of
// header lines on every page ("(cont.)" after the first line from page 2; a line wider than the
// page is written smaller), a footer with the
// suite's version, the date, the user and the data folder, and the page number ("Page 2 of 5"
// when the number of rows is known, then laid out twice: once to count the pages, once to
// print them). A derived class produces the rows one at a time; it may also choose a smaller
// body font so that its rows fit the page's width, and begin every page's rows with a line of
// its own (column titles).
//
// Units: margins in inches, font sizes in points; everything else in the printer's pixels.
#pragma once

#include <string>

#include "platform/font.h"

namespace kx {
class Canvas;
class Printer;
}  // namespace kx

namespace kx::clist {

// What the footer names.
struct RowPrintFooter {
  int plan = 1;           // 1 T1, 2 T2, 3 T3, 4 T5013 (shown as 5013)
  std::string version;    // the suite's version text
  std::string date;       // today, as the suite writes it
  std::string user;       // the user's 4-character id
  std::string dataPath;   // the long data folder path
  char language = 'E';    // 'F': "Page 1 de 3"
};

class CRowPrint {
 public:
  CRowPrint(Printer& printer, RowPrintFooter footer);
  virtual ~CRowPrint();
  CRowPrint(const CRowPrint&) = delete;
  CRowPrint& operator=(const CRowPrint&) = delete;

  // Prints row `row` at (x, y); false when there is no such row (the report ends there).
  virtual bool PrintRow(Canvas& dc, int row, int x, int y) = 0;
  // The number of rows; -1 when unknown (the report is then printed in one pass).
  virtual int GetRowCount() { return -1; }
  // Ends the open page and begins the next with its headers and footer; false when the
  // printer refused the page (the job is then aborted).
  virtual bool NewPage();
  // The body's size in points for rows that must fit `width` pixels, measured on `dc` with
  // BodyFontOf (once the document has begun); the size set by default.
  virtual double FitBodySize(Canvas& dc, int width);
  // What every page's rows begin with, at (x, y) under the header lines: draws it when
  // `printing` and returns the height it takes. Nothing by default.
  virtual int PrintPageHead(Canvas& dc, int x, int y, bool printing);

  // The lines are kept, not copied; a null line is skipped.
  void SetHeaders(const char* const* lines, int count);
  void SetBodyFont(double points, bool fixedPitch);
  void SetFooter(const char* text);

  // The whole job: the print dialog, the document, the pages. Nothing when the dialog is
  // cancelled or the document cannot begin.
  void Run();
  // The dialog and the set-up; true when the document was started.
  bool PreRun();
  // The page loop; true unless the job was aborted.
  bool RunPageSet();
  // Ends the document unless the job was aborted.
  void EndRun();

  void WriteFooter(int page);
  void DrawFullHorizontalLine(int y);

  double leftMargin = 0.75, rightMargin = 0.25, topMargin = 0.5, bottomMargin = 0.1;
  double titleSize = 14.0, headerSize = 10.0, footerSize = 7.0;

  int PageNumber() const { return pageNumber_; }
  int TotalPages() const { return totalPages_; }
  bool Aborted() const { return aborted_; }
  int Pass() const { return pass_; }
  // The distance from one row to the next: |body character height x 1.3|.
  int RowStep() const;
  double BodySize() const { return bodySize_; }
  int DpiY() const { return dpiY_; }

 protected:
  // The body font of `points` on this printer.
  Font BodyFontOf(double points) const { return MakeFont(points, false, true); }

  Printer& printer_;

 private:
  // The character height of a font of `points` on this printer (negative, as point heights).
  int CharHeight(double points) const;
  Font MakeFont(double points, bool bold, bool body) const;
  // The font, made smaller when `text` would be wider than the room between the margins.
  Font FitToWidth(const Font& font, const std::string& text) const;
  // A text at (x, y): left-aligned, centred on x, or ending at x.
  enum class Align { Left, Center, Right };
  void Write(int x, int y, const std::string& text, Align align);

  RowPrintFooter footer_;
  std::string footerText_;
  const char* const* headers_ = nullptr;
  int headerCount_ = 0;
  double bodySize_ = 9.0;
  bool fixedPitch_ = false;
  int rowCount_ = -1;
  int pageWidth_ = 0, pageHeight_ = 0, dpiX_ = 0, dpiY_ = 0;
  int leftPx_ = 0, rightPx_ = 0, topPx_ = 0, bottomPx_ = 0;
  Font body_, title_, header_, foot_;
  int footerHeight_ = 0;
  int y_ = 0;
  int pageNumber_ = 0, totalPages_ = 0, pass_ = 0;
  int dialogAccepted_ = 0;
  bool aborted_ = false;
  std::string savedDirectory_;
};

}  // namespace kx::clist
