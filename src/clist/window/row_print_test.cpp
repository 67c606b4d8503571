#include "row_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless_printer.h"

namespace kx::clist {
namespace {

// Rows "row N" of a known or unknown count; records where each was printed.
class NumberedRows : public CRowPrint {
 public:
  NumberedRows(Printer& p, int rows, bool known, char lang = 'E')
      : CRowPrint(p, {1, "1.00", "2025-04-30", "ADM", "/data/", lang}), rows_(rows), known_(known) {}
  bool PrintRow(Canvas& dc, int row, int x, int y) override {
    if (row >= rows_) return false;
    dc.TextOut({x, y}, "row " + std::to_string(row));
    ys.push_back(y);
    return true;
  }
  int GetRowCount() override { return known_ ? rows_ : -1; }
  std::vector<int> ys;

 private:
  int rows_;
  bool known_;
};

// The text drawn on a page that starts with `prefix`, with its op.
const DrawOp* FindText(const std::vector<DrawOp>& page, const std::string& prefix) {
  for (const DrawOp& op : page)
    if (op.kind == DrawOp::Text && op.text.rfind(prefix, 0) == 0) return &op;
  return nullptr;
}

// 130 rows of a 9-point body at 600 pixels per inch: 97 pixels apart, 62 to a page, so three
// pages, each footer with the total counted in the first pass.
TEST(RowPrintTest, KnownLengthIsCountedThenPrinted) {
  HeadlessPrinter printer(600);
  NumberedRows job(printer, 130, true);
  job.Run();
  ASSERT_EQ(printer.Pages().size(), 3u);
  EXPECT_TRUE(printer.Ended());
  EXPECT_EQ(printer.DocName(), "Korvax");
  EXPECT_EQ(job.RowStep(), 97);
  ASSERT_EQ(job.ys.size(), 130u);
  EXPECT_EQ(job.ys[0], 300);  // no headers: the top margin
  EXPECT_EQ(job.ys[1], 397);
  EXPECT_EQ(job.ys[62], 300);  // the first row of page 2
  for (int p = 0; p < 3; ++p) {
    const std::string page = "Page " + std::to_string(p + 1) + " of 3";
    const DrawOp* op = FindText(printer.Pages()[p], page);
    ASSERT_TRUE(op) << page;
    EXPECT_EQ(op->rect.right, 5100 - 150);  // right-aligned at the right margin (0.25 inch)
  }
  const DrawOp* footer = FindText(printer.Pages()[0], "Korvax T1 v1.00 - 2025-04-30 - ADM - /data/");
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->at.x, 450);
  EXPECT_EQ(footer->at.y, 6600 - 75 - 60);
  EXPECT_TRUE(FindText(printer.Pages()[2], "row 129"));
}

TEST(RowPrintTest, PageNumbersOfUnknownOrEmptyReportsAndInFrench) {
  struct Case {
    int rows;
    bool known;
    char lang;
    size_t pages;
    const char* footer;
  } cases[] = {
      {70, false, 'E', 2, "Page 1"},
      {0, true, 'E', 1, "Page 1"},
      {70, true, 'F', 2, "Page 1 de 2"},
  };
  for (const Case& c : cases) {
    HeadlessPrinter printer(600);
    NumberedRows job(printer, c.rows, c.known, c.lang);
    const char* headers[] = {"Status summary", nullptr, "Second line"};
    job.SetHeaders(headers, 3);
    job.Run();
    ASSERT_EQ(printer.Pages().size(), c.pages) << c.footer;
    std::vector<std::string> texts = printer.PageTexts(0);
    EXPECT_EQ(texts[3], c.footer);  // after the two header lines and the footer's left part
    EXPECT_EQ(printer.DocName(), "Status summary");
    EXPECT_TRUE(FindText(printer.Pages()[0], "Status summary"));
    EXPECT_TRUE(FindText(printer.Pages()[0], "Second line"));
  }
}

// The title is centred in 14-point bold on page 1; from page 2 the first header line reads
// " (cont.)" in the 10-point bold header font, left-aligned, and the rows start below the
// header block.
TEST(RowPrintTest, HeadersOnLaterPagesContinue) {
  HeadlessPrinter printer(600);
  NumberedRows job(printer, 100, true);
  const char* headers[] = {"Client list", "Marked clients"};
  job.SetHeaders(headers, 2);
  job.Run();
  ASSERT_GE(printer.Pages().size(), 2u);
  const DrawOp* title = FindText(printer.Pages()[0], "Client list");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->font.height, 116);
  EXPECT_TRUE(title->font.Bold());
  const int centre = 450 + (5100 - 150 - 450) / 2;
  EXPECT_EQ(title->at.x, centre - (title->rect.right - title->rect.left) / 2);
  const DrawOp* cont = FindText(printer.Pages()[1], "Client list (cont.)");
  ASSERT_TRUE(cont);
  EXPECT_EQ(cont->font.height, 83);
  EXPECT_TRUE(cont->font.Bold());
  EXPECT_EQ(cont->at.x, 450);
  // 300 + the title's 150 + the header's 107 + 2 + 27 + an empty title line of 150 on page 1.
  EXPECT_EQ(job.ys[0], 300 + 150 + 107 + 2 + 27 + 150);
}

// A header line wider than the room between the margins is written smaller, whole between
// them, on the first page (centred) and on the next ones (" (cont.)").
TEST(RowPrintTest, AHeaderWiderThanThePageIsWrittenSmaller) {
  HeadlessPrinter printer(600);
  NumberedRows job(printer, 100, true);
  const std::string line(120, 'x');  // 120 bold characters of 59 pixels, then of 42: above 4500
  const char* headers[] = {line.c_str()};
  job.SetHeaders(headers, 1);
  job.Run();
  ASSERT_GE(printer.Pages().size(), 2u);
  for (size_t page : {0u, 1u}) {
    SCOPED_TRACE(page);
    const DrawOp* title = FindText(printer.Pages()[page], line);
    ASSERT_TRUE(title);
    EXPECT_LT(title->font.height, page == 0 ? 116 : 83);
    EXPECT_GE(title->rect.left, 450);
    EXPECT_LE(title->rect.right, 5100 - 150);
  }
  EXPECT_EQ(FindText(printer.Pages()[1], line)->text, line + " (cont.)");
}

TEST(RowPrintTest, CancelledDialogOrRefusedPageStopsTheJob) {
  {
    HeadlessPrinter printer;
    printer.dialogAnswer = false;
    NumberedRows job(printer, 10, true);
    job.Run();
    EXPECT_FALSE(printer.Started());
    EXPECT_TRUE(printer.Pages().empty());
  }
  HeadlessPrinter printer;
  printer.refusePage = 1;
  NumberedRows job(printer, 200, true);
  job.Run();
  EXPECT_TRUE(job.Aborted());
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Ended());
  EXPECT_EQ(printer.Pages().size(), 1u);
  EXPECT_EQ(job.ys.size(), 62u);  // nothing after the refused page
}

}  // namespace
}  // namespace kx::clist
