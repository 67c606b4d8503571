// kxclients status-summary on a demo practice: the counts against a count made here over the
// practice's summary records, and the report sent by e-mail to a server the test runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "clist/batch/stat_sum_grid.h"
#include "e2e_support.h"
#include "suite/client_db.h"
#include "suite/smtp_test_server.h"
#include "suite/btrv_file.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"

namespace kx::e2e {
namespace {

// Runs status-summary in each of its forms (TSV, plain grid, PDF, e-mail) and compares the results
// with a second source. The TSV is checked against a count made directly over the database, and
// the PDF's total row against the TSV of the same run. Row 19 of the 20 parsed rows is the total.
// The tests work on one practice folder, whose language setting and mail.ini are shared state: the
// language tests set E again at their end, and the mail tests delete mail.ini right after their
// run.
constexpr int kYear = 2025;

class StatusSummaryCliTest : public DemoPracticeTest<StatusSummaryCliTest> {
 public:
  static constexpr const char* kDemoOptions = "--clients 400 --seed 11";
};

// The TSV lines as numbers: [group] = {head, spouse, dependant, total}.
std::vector<std::vector<int>> Parse(const std::string& out) {
  std::vector<std::vector<int>> rows;
  std::istringstream in(out);
  std::string line;
  // The titles are taken off first, so the loop below meets only rows that start with a number.
  std::getline(in, line);
  EXPECT_EQ(line, "group\tlabel\thead\tspouse\tdependant\ttotal");
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream l(line);
    for (std::string c; std::getline(l, c, '\t');) cells.push_back(c);
    EXPECT_EQ(cells.size(), 6u) << line;
    // EXPECT_EQ reports a wrong cell count but does not stop, so this keeps the indexes below in
    // range.
    if (cells.size() != 6) continue;
    // Each group number must equal the rows read so far; a gap, a repeat or another order fails,
    // and rows[g] is therefore group g.
    EXPECT_EQ(std::stoi(cells[0]), int(rows.size()));
    // Cell 1, the label, is dropped, so indexes 0 to 3 are head, spouse, dependant and total.
    rows.push_back({std::stoi(cells[2]), std::stoi(cells[3]), std::stoi(cells[4]), std::stoi(cells[5])});
  }
  return rows;
}

TEST_F(StatusSummaryCliTest, CountsAsADirectCountOverTheDatabase) {
  // The digit after the T serves below as the plan number. That holds for these two plans but not
  // for T5013, whose number is 4.
  for (const char* plan : {"T1", "T2"}) {
    Outcome r = Run("status-summary", std::string("--plan ") + plan + " --tsv");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = Parse(r.out);
    ASSERT_EQ(rows.size(), 20u);

    // The same clients walked here in client-number order, each by its best summary (this
    // year's, else last year's: the demo setup looks one year back).
    const int p = plan[1] - '0';
    auto db = OpenPractice(Data());
    ASSERT_TRUE(db);
    CBtrvEx* file = db->RecordFile(p, kYear);
    ASSERT_TRUE(file);
    // The grid and the placing rule come from clist; what this test does for itself is the walk
    // and the choice of summary.
    clist::StatSumGrid direct;
    KxDbRec_t rec;
    int32_t pos = 0;
    int records = 0;
    // Any status but 0 ends the loop, and pos carries the place from one call to the next. A walk
    // that fails at once is caught by the check on records after it.
    for (int st = file->GetFirst(0, rec.bytes, KxDbRec_t::kSize, &pos); st == 0;
         st = file->GetNext(0, &pos, rec.bytes, KxDbRec_t::kSize)) {
      ++records;
      CSumRec sum;
      int sumYear = 0;
      // A client without a summary is placed by a fresh, default record instead of being skipped.
      if (!db->Summaries(p)->GetBestSumRec(rec, kYear, 1, &sum, &sumYear)) sum = CSumRec();
      const clist::StatSumPlace place = clist::StatSumPlaceOf(sum, p);
      // A negative row means that the client belongs to no group. He is already in records by
      // then, which is why the total is only required not to exceed records.
      if (place.row >= 0) direct.Count(place.row, place.column);
    }
    ASSERT_GT(records, 0);
    // The grid's columns run from 1 to 4 and the parsed ones from 0 to 3: At(g, 1) is compared
    // with the head count rows[g][0], At(g, 4) with the total rows[g][3].
    for (int g = 0; g < 20; ++g)
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(rows[g][c - 1], direct.At(g, c)) << plan << " " << g;
    if (p == 2) {
      EXPECT_EQ(rows[19][1] + rows[19][2], 0);
    }
    EXPECT_LE(rows[19][3], records);
  }
}

TEST_F(StatusSummaryCliTest, EmailReachesTheServerWithTheReportAttached) {
  ScratchDir mailDir;
  SmtpTestServer server(mailDir.File("ca.pem"));
  const std::string support = Data() + "/Support";
  // Succeeds also when another test has already made the folder, so the order of the tests does
  // not matter.
  std::filesystem::create_directories(support);
  const std::string pw = mailDir.File("pw");
  // The newline ends the line in the file and must not reach the server as part of the password,
  // as the login check below shows.
  WriteFile(pw, "s3cret-pw\n");
  ::chmod(pw.c_str(), 0600);
  WriteFile(support + "/mail.ini",
            "[Mail]\nserver=127.0.0.1\nport=" + std::to_string(server.Port()) +
                "\naccount=firm\npassword_file=" + pw + "\nca_file=" + server.CaFile() +
                "\nsender=noreply@firm.test\nsupport_en=support@suite.test\n"
                "support_fr=soutien@suite.test\n");
  Outcome r = Run("status-summary", "--plan T1 --email");
  // Deleted before the first check, because a failing ASSERT leaves the test at once and would
  // leave the settings to the other tests.
  std::filesystem::remove(support + "/mail.ini");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("report sent to support@suite.test"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("s3cret"), std::string::npos);
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos);
  const auto got = server.Messages();
  ASSERT_EQ(got.size(), 1u);
  // The login is a zero byte, the account, a zero byte and the password: 1 + 4 + 1 + 9 = 15 bytes.
  // The length is given because a plain C string would end at the first zero byte.
  EXPECT_EQ(got[0].authPlain, std::string("\0firm\0s3cret-pw", 15));
  EXPECT_NE(got[0].data.find("Subject: T1-2025 (1.00) Reports\r\n"), std::string::npos);
  EXPECT_NE(got[0].data.find("CATEGORYSUB=StatusSummary\r\n"), std::string::npos);
  EXPECT_NE(got[0].data.find("filename=\"StatusSummary.htm\""), std::string::npos);
  // The report is not left behind in the practice's Log folder once it is sent.
  EXPECT_FALSE(std::filesystem::exists(Data() + "/Log/StatusSummary.htm"));
}

TEST_F(StatusSummaryCliTest, PdfPrintoutHoldsTheHeaderTheRowsAndTheTotal) {
  const std::string pdf = Dir().File("summary.pdf");
  // With --tsv and --pdf together, one run gives both the printout and the numbers to hold it
  // against.
  Outcome r = Run("status-summary", "--plan T1 --tsv --pdf " + pdf);
  // Only a build without Qt skips the test; any other failure goes on to the status check and
  // fails there.
  if (r.status == 1 && r.err.find("without Qt") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Parse(r.out);
  ASSERT_EQ(rows.size(), 20u);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Status summary - T1 2025"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1 of 1"), std::string::npos);
  // The total row with the four totals, in the columns' order.
  std::istringstream lines(text);
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Total", 0) != 0) continue;
    std::istringstream cells(line.substr(5));
    // A number missing at the end of the line leaves its variable at -1, so a short line cannot
    // match the totals.
    int a = -1, b = -1, c = -1, d = -1;
    cells >> a >> b >> c >> d;
    found = a == rows[19][0] && b == rows[19][1] && c == rows[19][2] && d == rows[19][3];
  }
  EXPECT_TRUE(found) << text;
  EXPECT_EQ(text.find("Archived"), std::string::npos);  // groups 6-8 are not printed
}

// The plain grid begins with its heading, which dates it in the practice's language (no line
// of the system's English date above it), and then the columns' titles, whole (a title of two
// lines on two), each ending where its column's numbers end.
TEST_F(StatusSummaryCliTest, PlainGridBeginsWithItsHeadingAndWholeTitlesInThePracticesLanguage) {
  struct Case {
    const char* language;
    const char* heading;
    std::vector<std::string> titles;  // the lines of the titles, the last one's last
  };
  const Case cases[] = {
      {"E", "Status summary - T1 2025", {"Head", "or single", "Spouse", "Dependant", "Total"}},
      {"F", "Sommaire des \xC3\xA9tats - T1 2025",
       {"Chef", "ou seul", "Conjoint", "Personne \u00E0 charge", "Total"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // The language is stored in the practice's setup, so it stays in force for later commands
    // until it is set again.
    ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=" + c.language).status, 0);
    Outcome r = Run("status-summary", "--plan T1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.heading, 0), 0u) << r.out.substr(0, 200);
    std::istringstream lines(r.out);
    std::string heading, empty, first, second, line, total;
    std::getline(lines, heading);
    std::getline(lines, empty);
    std::getline(lines, first);
    std::getline(lines, second);
    // The last line that is neither empty nor a rule of dashes is taken as the total row.
    while (std::getline(lines, line))
      if (!line.empty() && line[0] != '-') total = line;
    // A title of two lines has its parts on different lines, so each part may stand on either.
    for (const std::string& title : c.titles)
      EXPECT_TRUE(first.find(title) != std::string::npos ||
                  second.find(title) != std::string::npos)
          << title << "\n" << first << "\n" << second;
    // The last character must not be a space: for a line of 40 characters find_last_not_of gives
    // 39, and 40 - 39 is 1. Padding would spoil the comparison of lengths below.
    EXPECT_EQ(second.size() - second.find_last_not_of(' '), 1u) << second;
    const auto chars = [](const std::string& s) {
      return std::count_if(s.begin(), s.end(), [](char ch) { return (uint8_t(ch) & 0xC0) != 0x80; });
    };
    // Equal lengths mean that the last title ends exactly where the last number of the total row
    // ends.
    EXPECT_EQ(chars(second), chars(total)) << second << "\n" << total;
  }
  ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=E").status, 0);
}

// A return type without families shows its clients and the total only, as its printout does.
TEST_F(StatusSummaryCliTest, PlainGridOfCorporationsShowsTheClientsAndTheTotal) {
  Outcome r = Run("status-summary", "--plan T2");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string heading, empty, titles, row;
  std::getline(lines, heading);
  std::getline(lines, empty);
  std::getline(lines, titles);
  std::getline(lines, row);
  EXPECT_NE(titles.find("Clients"), std::string::npos) << titles;
  EXPECT_NE(titles.find("Total"), std::string::npos) << titles;
  EXPECT_EQ(titles.find("Spouse"), std::string::npos) << titles;
  // Starts at the first digit, which skips the label in front of the numbers.
  std::istringstream cells(row.substr(row.find_first_of("0123456789")));
  int a = -1, b = -1, c = -1;
  cells >> a >> b;
  EXPECT_GE(b, 0) << row;
  // A third number must fail to read, so the row holds the clients and the total and nothing more.
  EXPECT_FALSE(cells >> c) << row;
}

// The printout in both languages: every word inside the page's margins, the heading's time
// included, and the four columns' titles whole.
TEST_F(StatusSummaryCliTest, PrintoutFitsThePageInBothLanguages) {
  struct Case {
    const char* language;
    // The PDF is searched word by word, so a title of several words is checked through its single
    // words.
    std::vector<std::string> words;
  };
  const Case cases[] = {{"E", {"Dependant", "Total"}}, {"F", {"Personne", "charge", "Total"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=" + c.language).status, 0);
    const std::string pdf = Dir().File(std::string("summary-") + c.language + ".pdf");
    Outcome r = Run("status-summary", "--plan T1 --pdf " + pdf);
    if (r.status == 1 && r.err.find("without Qt") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectWordsInsideTheMargins(pdf);
    std::vector<std::string> seen;
    for (const PdfWord& w : PdfWords(pdf)) seen.push_back(w.text);
    for (const std::string& word : c.words)
      EXPECT_NE(std::find(seen.begin(), seen.end(), word), seen.end()) << word;
    // Looks for a time such as 14:05:09, eight characters with colons at 2 and 5. The size is
    // tested first, so shorter words are not indexed past their end.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const std::string& w) {
      return w.size() == 8 && w[2] == ':' && w[5] == ':';
    })) << "the heading's time";
  }
  ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=E").status, 0);
}

TEST_F(StatusSummaryCliTest, UnusableMailSettingsAndArgumentsAreRefused) {
  const std::string support = Data() + "/Support";
  std::filesystem::create_directories(support);
  // A password written into mail.ini itself makes the command refuse with status 1; the settings
  // accepted above name a password file instead.
  WriteFile(support + "/mail.ini", "[Mail]\nserver=x\npassword=plain\n");
  Outcome r = Run("status-summary", "--plan T1 --email");
  std::filesystem::remove(support + "/mail.ini");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not kept in this file"), std::string::npos) << r.err;
  // An unknown plan is an error in the arguments and exits with 2, unlike the unusable settings.
  EXPECT_EQ(Run("status-summary", "--plan T9").status, 2);
}

}  // namespace
}  // namespace kx::e2e
