#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "batch_practice.h"
#include "batch_test_support.h"
#include "clist/exchange/export_options.h"
#include "suite/scratch_dir.h"
#include "platform/headless_printer.h"
#include "platform/host_app.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::BatchPractice;

// Hands the job a printer the test keeps.
class KeptPrinter : public Printer {
 public:
  explicit KeptPrinter(HeadlessPrinter& p) : p_(p) {}
  bool PrintDialog() override { return p_.PrintDialog(); }
  bool StartDoc(std::string_view n) override { return p_.StartDoc(n); }
  bool StartPage() override { return p_.StartPage(); }
  bool EndPage() override { return p_.EndPage(); }
  bool EndDoc() override { return p_.EndDoc(); }
  void AbortDoc() override { p_.AbortDoc(); }
  Canvas& Dc() override { return p_.Dc(); }
  int DpiX() const override { return p_.DpiX(); }
  int DpiY() const override { return p_.DpiY(); }

 private:
  HeadlessPrinter& p_;
};

class PrintBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    practice.AddClient(1, {}, "Adams");
    practice.AddClient(2, {}, "Baker");
    practice.AddClient(3, {}, "Clark");
    practice.host.app()->makePrinter = [this] { return std::make_unique<KeptPrinter>(printer); };
    doc = practice.Open();
  }
  bool PageShows(const std::string& text) {
    for (size_t p = 0; p < printer.Pages().size(); ++p) {
      auto texts = printer.PageTexts(p);
      if (std::any_of(texts.begin(), texts.end(),
                      [&](const std::string& t) { return t.find(text) != std::string::npos; }))
        return true;
    }
    return false;
  }
  BatchPractice practice;
  HeadlessPrinter printer;
  std::unique_ptr<CClDoc> doc;
  BatchFile batch;
};

// The batch's clients, one row each in the list's columns, with the page number alone.
TEST_F(PrintBatchTest, PrintsTheBatchsClients) {
  ASSERT_TRUE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}, {'P', 3, 3}})));
  ASSERT_EQ(printer.Pages().size(), 1u);
  EXPECT_TRUE(PageShows("Adams"));
  EXPECT_TRUE(PageShows("Clark"));
  EXPECT_FALSE(PageShows("Baker"));
  EXPECT_TRUE(PageShows("Page 1"));
  EXPECT_FALSE(PageShows("Page 1 of"));
  EXPECT_EQ(printer.DocName(), "Korvax");
  EXPECT_EQ(batch.progress.TitleId(), 58743);
  EXPECT_EQ(batch.progress.Log(), (std::vector<std::string>{"Printing client 1",
                                                            "Printing client 3", "Finished."}));
}

// The texts of each line of the first page, by their top, without the footer.
std::map<int, std::vector<DrawOp>> LinesOf(const HeadlessPrinter& printer) {
  std::map<int, std::vector<DrawOp>> lines;
  for (const DrawOp& op : printer.Pages()[0])
    if (op.kind == DrawOp::Text) lines[op.at.y].push_back(op);
  if (!lines.empty()) lines.erase(std::prev(lines.end()));
  return lines;
}

// Every text of the lines whole between the page's margins (a letter page, 0.5 inch on the
// left and 0.25 on the right) and apart from its neighbours.
void ExpectApartAndWhole(std::map<int, std::vector<DrawOp>> lines, int dpi) {
  const int left = dpi / 2, right = 8 * dpi + dpi / 2 - dpi / 4;
  for (auto& [y, ops] : lines) {
    std::sort(ops.begin(), ops.end(),
              [](const DrawOp& a, const DrawOp& b) { return a.rect.left < b.rect.left; });
    for (size_t i = 0; i < ops.size(); ++i) {
      const DrawOp& op = ops[i];
      SCOPED_TRACE(op.text);
      EXPECT_GE(op.rect.left, left);
      EXPECT_LE(op.rect.right, right);
      if (!op.clip.IsEmpty()) {
        EXPECT_GE(op.rect.left, op.clip.left);
        EXPECT_LE(op.rect.right, op.clip.right);
      }
      if (i > 0) {
        EXPECT_GE(op.rect.left - ops[i - 1].rect.right, dpi / 50) << ops[i - 1].text;
      }
    }
  }
}

// The printed list reads as a table: the shown columns' titles above the rows, a gap
// between neighbouring cells, and every cell whole between the page's margins (the columns
// of the default choice are wider than a letter page at the body's 9 points).
TEST_F(PrintBatchTest, RowsPrintAsATableThatFitsThePage) {
  ASSERT_TRUE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}, {'P', 2, 2}})));
  ASSERT_EQ(printer.Pages().size(), 1u);
  const auto lines = LinesOf(printer);
  ASSERT_EQ(lines.size(), 3u);  // the titles and two clients
  std::vector<std::string> titles;
  for (const DrawOp& op : lines.begin()->second) titles.push_back(op.text);
  EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()),
            (std::set<std::string>{"Client #", "Name", "SIN", "Date of birth", "Language",
                                   "Status", "Last activity", "Accountant", "Restricted",
                                   "Province of residence"}));
  ExpectApartAndWhole(lines, printer.DpiX());
  // A left-aligned cell starts where its title does.
  const auto at = [](const std::vector<DrawOp>& ops, const std::string& text) {
    for (const DrawOp& op : ops)
      if (op.text.find(text) != std::string::npos) return op.rect.left;
    return -1;
  };
  EXPECT_EQ(at(std::next(lines.begin())->second, "Adams"), at(lines.begin()->second, "Name"));
}

// Every column of the catalogue chosen: the type goes down to its smallest size, and the
// columns that still do not fit are left out whole rather than cut at the edge.
TEST_F(PrintBatchTest, ColumnsBeyondTheSmallestTypeAreLeftOutWhole) {
  std::string tags, widths;
  for (int tag : {1, 33, 2, 4, 5, 6, 7, 8, 9, 23, 10, 11, 25, 26, 27, 12, 13, 14, 15, 16, 18, 19,
                  20, 21, 22, 24, 28, 29, 34, 35, 36, 37}) {
    tags += " " + std::to_string(tag) + " ,";
    widths += tag == 1 ? " 20 ," : " 80 ,";  // screen pixels: the client number's title is cut
  }
  practice.host.profile().SetString("Client list", "FieldTagsT1", tags);
  practice.host.profile().SetString("Client list", "FieldWidthT1", widths);
  ASSERT_TRUE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}})));
  ASSERT_EQ(printer.Pages().size(), 1u);
  const auto lines = LinesOf(printer);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<DrawOp>& titles = lines.begin()->second;
  EXPECT_GT(titles.size(), 10u);
  EXPECT_LT(titles.size(), 32u);
  EXPECT_EQ(titles.front().font.height, 4 * printer.DpiY() / 72);  // the smallest type
  EXPECT_EQ(titles.front().text.substr(titles.front().text.size() - 3), "...");
  ExpectApartAndWhole(lines, printer.DpiX());
}

// A cancel ends the report at the next client; the page begun is finished and the document
// ended.
TEST_F(PrintBatchTest, CancelKeepsWhatWasPrinted) {
  batch.progress.CancelAfter(1);
  EXPECT_FALSE(doc->BatchProc(batch.Write(33413, {{'P', 1, 1}, {'P', 2, 2}, {'P', 3, 3}})));
  EXPECT_TRUE(printer.Ended());
  EXPECT_TRUE(PageShows("Adams"));
  EXPECT_FALSE(PageShows("Baker"));
  EXPECT_EQ(batch.progress.StatusLine(1), "Cancelled.");
}

// An option asking for an export goes to the keyword exporter instead of the printer; one that
// cannot run (no output named) ends the action, the dialog told it was not cancelled.
TEST_F(PrintBatchTest, ExportKindsGoToTheExporter) {
  ScratchDir out;
  ExportOptionBlock option;
  option.SetMode(2);
  option.Select(1);
  option.SetPath(out.File("list.csv"));
  EXPECT_TRUE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}, {'P', 2, 2}}, {},
                                         {option.bytes, option.bytes + ExportOptionBlock::kSize})));
  EXPECT_TRUE(printer.Pages().empty());
  const std::string text = FileBytes(out.File("list.csv"));
  EXPECT_NE(text.find("\n1,\n2,\n"), std::string::npos) << text;
  ASSERT_FALSE(batch.progress.Log().empty());
  EXPECT_EQ(batch.progress.Log().back(), "Export to " + out.File("list.csv") + " finished.");
  // A file that cannot be opened ends the batch with false.
  option.SetPath(out.File("no/such/folder/list.csv"));
  EXPECT_FALSE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}}, {},
                                          {option.bytes, option.bytes + ExportOptionBlock::kSize})));
}

// A keyword export without its request file names the missing file and is no finished export:
// the closing line says it did not end, and the action reports a failure.
TEST_F(PrintBatchTest, AnExportThatShowedItsFailureIsNotReportedFinished) {
  ScratchDir out;
  ExportOptionBlock option;
  option.SetMode(5);
  option.SetPath(out.File("keywords.xml"));
  EXPECT_FALSE(doc->BatchProc(batch.Write(32920, {{'P', 1, 1}}, {},
                                          {option.bytes, option.bytes + ExportOptionBlock::kSize})));
  const std::vector<std::string>& log = batch.progress.Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().rfind("Cannot find", 0), 0u) << log.front();
  for (const std::string& line : log) EXPECT_EQ(line.find("finished"), std::string::npos) << line;
  EXPECT_EQ(log.back(), "The export to " + out.File("keywords.xml") + " did not end.");
}

}  // namespace
}  // namespace kx::clist
