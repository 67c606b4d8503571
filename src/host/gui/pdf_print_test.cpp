// A report printed into a real PDF file through Qt's printer, read back with pdftotext: a
// report of known length carries "Page 1 of 3" and its rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "clist/window/row_print.h"
#include "platform/canvas.h"
#include "platform/qt/qt_printer.h"
#include "suite/command_output.h"
#include "suite/scratch_dir.h"

namespace kx::host {
namespace {

// Feeds the report numbered rows whose text can be predicted: row 0 prints "100001 Client 0" and
// row 149 prints "100150 Client 149", the first and last of the 150 rows and the two the test
// looks for.
class ClientRows : public clist::CRowPrint {
 public:
  ClientRows(Printer& p, int rows) : CRowPrint(p, {1, "1.00", "2025-04-30", "ADM", "/data/", 'E'}), rows_(rows) {}
  bool PrintRow(Canvas& dc, int row, int x, int y) override {
    if (row >= rows_) return false;
    dc.TextOut({x, y}, std::to_string(100001 + row) + " Client " + std::to_string(row));
    return true;
  }
  int GetRowCount() override { return rows_; }

 private:
  int rows_;
};

TEST(PdfPrintTest, AThreePageReportReadsBackWithItsPageNumbersAndRows) {
  ScratchDir dir;
  const std::string pdf = dir.File("report.pdf");
  {
    // The printer lives in this inner block so that it is destroyed, and the PDF finished, before
    // the tools below read the file.
    auto printer = QtPrinter::ToPdf(pdf);
    ClientRows job(*printer, 150);
    const char* headers[] = {"Client list"};
    job.SetHeaders(headers, 1);
    job.Run();
    ASSERT_FALSE(job.Aborted());
    ASSERT_EQ(job.TotalPages(), 3);
  }
  const std::string info = CommandOutput("pdfinfo " + pdf + " 2>/dev/null");
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
  const std::string text = CommandOutput("pdftotext -layout " + pdf + " - 2>/dev/null");
  // The heading is set as "Client list" alone, so "(cont.)" has to come from the base class, and
  // the last string is put together from the values ClientRows passes to its constructor.
  for (const char* part : {"Page 1 of 3", "Page 3 of 3", "Client list (cont.)", "100001 Client 0",
                           "100150 Client 149", "Korvax T1 v1.00 - 2025-04-30 - ADM - /data/"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text.substr(0, 600);
}

}  // namespace
}  // namespace kx::host
