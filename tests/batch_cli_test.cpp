// kxclients batch, show-client, audit and print on a demo practice: a status change written
// from the command line changes the clients' records and is audited, a file written and shown
// reads back, a damaged file is refused before any client is touched, and the printed PDF
// holds the clients' rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

struct BatchCli {
  static constexpr const char* kDemoOptions = "--clients 120 --seed 14";
};

class BatchCliTest : public DemoPracticeTest<BatchCli> {
 protected:
  // The first `n` clients of the T1 list.
  static std::vector<std::string> FirstClients(size_t n, const std::string& plan = "T1") {
    Outcome r = Run("list", "--plan " + plan + " --rows 10 --tsv");
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);  // the header
    while (out.size() < n && std::getline(lines, line))
      if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find('\t')));
    return out;
  }
};

TEST_F(BatchCliTest, StatusChangeFromTheCommandLineChangesAndAuditsTheClients) {
  auto clients = FirstClients(2);
  ASSERT_EQ(clients.size(), 2u);
  // Index 1 of 32928: code 8, reviewed (bit 2).
  Outcome r = Run("batch run", "--plan T1 --command 32928 --reserve 1=1 --clients " + clients[0] +
                                   "," + clients[1]);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Changing the status of client " + clients[0] + "\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "Status change finished.\n"));
  for (const std::string& c : clients) {
    Outcome s = Run("show-client", "--plan T1 --json --client " + c);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(Has(s.out, "\"client\": " + c + ",")) << s.out;
    const size_t bits = s.out.find("\"status_bits\": [");
    ASSERT_NE(bits, std::string::npos);
    const std::string list = s.out.substr(bits, s.out.find(']', bits) - bits);
    EXPECT_TRUE(Has(list + ",", " 2,") || Has(list + ",", "[2,")) << list;
    EXPECT_TRUE(Has(s.out, "{\"event\": 16,")) << s.out;
    // The preparer's id without the blanks that pad its field.
    EXPECT_FALSE(Has(s.out, " \", \"name\":")) << s.out;
  }
  Outcome a = Run("audit", "--plan T1 --tsv --client " + clients[0]);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_TRUE(Has(a.out, "\tADM\t16\tT1\t2025\t")) << a.out;
}

TEST_F(BatchCliTest, WrittenFileShowsBackAndADamagedOneIsRefused) {
  auto clients = FirstClients(1);
  ASSERT_EQ(clients.size(), 1u);
  const std::string option = Dir().File("option.bin"), file = Dir().File("b.ctl");
  WriteFile(option, std::string("\0\0\0\0\0ABCD", 9));
  Outcome w = Run("batch write", "--plan T1 --command 32922 --format 2 --option-file " + option +
                                     " --clients " + clients[0] + ":Z --out " + file);
  ASSERT_EQ(w.status, 0) << w.err;
  Outcome s = Kx(Dir(), "batch show " + file + " --json");
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_TRUE(Has(s.out, "\"command\": 32922")) << s.out;
  EXPECT_TRUE(Has(s.out, "\"format\": 2"));
  EXPECT_TRUE(Has(s.out, "\"count\": 1"));
  EXPECT_TRUE(Has(s.out, "{\"length\": 9, \"bytes\": \"0041424344\"}")) << s.out;
  EXPECT_TRUE(Has(s.out, "{\"code\": \"Z\", \"fileid\": ")) << s.out;

  // The option's length now runs past the end: refused, nothing changed, nothing audited.
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes[80] = '\x7f';
  WriteFile(file, bytes);
  const std::string before = Run("audit", "--tsv").out;
  Outcome bad = Run("batch run", "--plan T1 " + file);
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(Has(bad.err, "refused")) << bad.err;
  EXPECT_EQ(Run("audit", "--tsv").out, before);

  // A delete batch: the command-line host deletes each client (a corporation: no family).
  auto corporations = FirstClients(1, "T2");
  ASSERT_EQ(corporations.size(), 1u);
  Outcome d = Run("batch run", "--plan T2 --command 33454 --clients " + corporations[0]);
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_TRUE(Has(d.out, "Deleting client #" + corporations[0] + " -- SUCCESS")) << d.out;
  EXPECT_EQ(Run("show-client", "--plan T2 --client " + corporations[0]).status, 1);

  EXPECT_EQ(Run("batch run", "--plan T1 --command 32928").status, 2);
  EXPECT_EQ(Run("batch run", "--plan T1 --command 32928 --clients 12x").status, 2);
  EXPECT_EQ(Run("batch run", "--plan T1 --command 32928 --clients 99999998").status, 1);
}

TEST_F(BatchCliTest, PrintedPdfHoldsTheClientsRows) {
  auto clients = FirstClients(3);
  ASSERT_EQ(clients.size(), 3u);
  const std::string pdf = Dir().File("list.pdf");
  Outcome p = Run("print", "--plan T1 --clients " + clients[0] + "," + clients[2] + " --pdf " + pdf);
  if (p.status == 1 && Has(p.err, "without Qt")) GTEST_SKIP() << p.err;
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(Has(p.out, "Printing client " + clients[2]));
  // The rows' client numbers and the footer's page number.
  const std::string out = PdfText(pdf);
  EXPECT_TRUE(Has(out, clients[0])) << out;
  EXPECT_TRUE(Has(out, clients[2]));
  EXPECT_FALSE(Has(out, clients[1] + " ")) << out;
  EXPECT_TRUE(Has(out, "Page 1"));
  EXPECT_TRUE(Has(out, "Korvax T1 v"));
}

// A client the host refuses to delete (a head whose family would be left without one) fails
// the delete batch: its reason and the count of clients left on standard error, exit 1.
TEST_F(BatchCliTest, AClientThatCouldNotBeDeletedFailsTheDeleteBatch) {
  Outcome l = Run("list", "--plan T1 --tsv --rows 40");
  std::istringstream lines(l.out);
  std::string line, head;
  std::getline(lines, line);
  while (head.empty() && std::getline(lines, line)) {
    std::vector<std::string> cells;
    for (std::istringstream in(line); std::getline(in, cells.emplace_back(), '\t');) {}
    if (cells.size() > 8 && cells[2] == "H" && cells[8] == "0") head = cells[0];  // more follow
  }
  ASSERT_FALSE(head.empty()) << l.out;
  Outcome d = Run("batch run", "--plan T1 --command 33454 --clients " + head);
  EXPECT_EQ(d.status, 1) << d.out;
  EXPECT_TRUE(Has(d.out, "Deleting client #" + head + " -- FAILED")) << d.out;
  EXPECT_TRUE(Has(d.err, "heads a family")) << d.err;
  EXPECT_TRUE(Has(d.err, "1 of the 1 clients was not deleted")) << d.err;
  EXPECT_EQ(Run("show-client", "--plan T1 --client " + head).status, 0);
}

// The printed list is a table a practitioner reads: the columns' titles first, in the
// practice's language, each client's cells apart from each other, and the last columns (the
// last activity, the accountant, the province) whole on the page.
TEST_F(BatchCliTest, PrintedListShowsTitledColumnsApartAndWhole) {
  Outcome l = Run("list", "--plan T1 --rows 1 --tsv");
  std::istringstream lines(l.out);
  std::string header, row;
  std::getline(lines, header);
  std::getline(lines, row);
  std::vector<std::string> cells;
  for (std::istringstream in(row); std::getline(in, cells.emplace_back(), '\t');) {}
  ASSERT_GE(cells.size(), 8u) << l.out;
  const std::string& client = cells[0], &name = cells[3], &sin = cells[4], &birth = cells[5],
                     &user = cells[7];
  struct Case {
    const char* language;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"E", {"Client #", "Name", "SIN", "Date of birth", "Status", "Last activity", "Accountant",
             "Province of residence"}},
      {"F", {"N\u00B0 client", "Nom", "NAS", "Date de naissance", "\u00C9tat",
             "Derni\u00E8re activit\u00E9", "Comptable", "Province de r\u00E9sidence"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=" + c.language).status, 0);
    const std::string pdf = Dir().File(std::string("list-") + c.language + ".pdf");
    Outcome p = Run("print", "--plan T1 --clients " + client + " --pdf " + pdf);
    if (p.status == 1 && Has(p.err, "without Qt")) GTEST_SKIP() << p.err;
    ASSERT_EQ(p.status, 0) << p.err;
    const std::string text = PdfText(pdf);
    std::istringstream pageLines(text);
    std::string titles, first;
    std::getline(pageLines, titles);
    std::getline(pageLines, first);
    size_t at = 0;
    for (const std::string& title : c.titles) {
      const size_t found = titles.find(title, at);
      EXPECT_NE(found, std::string::npos) << title << "\n" << titles;
      if (found != std::string::npos) at = found + title.size();
    }
    // Client number, name, SIN and birth date with blanks between; then the last activity
    // (a date such as 19Apr26) and the accountant.
    at = 0;
    for (const std::string& cell : {client, name, sin, birth, user}) {
      const size_t found = first.find(cell, at);
      ASSERT_NE(found, std::string::npos) << cell << "\n" << text.substr(0, 400);
      if (at > 0) {
        EXPECT_EQ(first[found - 1], ' ') << cell << "\n" << first;
      }
      at = found + cell.size();
      EXPECT_EQ(first[at], ' ') << cell << "\n" << first;
    }
    EXPECT_TRUE(std::regex_search(first, std::regex("[0-9]{2}[^ 0-9]+[0-9]{2} +" + user + " ")))
        << first;
    ExpectWordsInsideTheMargins(pdf);
  }
  ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=E").status, 0);
}

// A print batch run from the terminal, which has no printer, fails and names the command that
// prints the list.
TEST_F(BatchCliTest, APrintBatchFromTheTerminalNamesThePrintCommand) {
  auto clients = FirstClients(1);
  ASSERT_EQ(clients.size(), 1u);
  Outcome r = Run("batch run", "--plan T1 --command 32920 --clients " + clients[0]);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.out, "The list was not printed.")) << r.out;
  EXPECT_TRUE(Has(r.err, "kxclients print --pdf")) << r.err;
}

// A PDF that cannot be written is a failure, never "pdf: FILE" and exit status 0.
TEST_F(BatchCliTest, PdfThatCannotBeWrittenFailsThePrint) {
  auto clients = FirstClients(1);
  ASSERT_EQ(clients.size(), 1u);
  const std::string pdf = Dir().File("no-such-folder/list.pdf");
  Outcome p = Run("print", "--plan T1 --clients " + clients[0] + " --pdf " + pdf);
  if (p.status == 1 && Has(p.err, "without Qt")) GTEST_SKIP() << p.err;
  EXPECT_EQ(p.status, 1) << p.out;
  EXPECT_FALSE(Has(p.out, "pdf: ")) << p.out;
  EXPECT_FALSE(Has(p.out, "Finished.")) << p.out;
  EXPECT_TRUE(Has(p.out, "The list was not printed.")) << p.out;
  EXPECT_TRUE(Has(p.err, pdf)) << p.err;
}

}  // namespace
}  // namespace kx::e2e
