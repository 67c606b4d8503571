// kxclients batch, show-client, audit and print on a demo practice: a status change written
// from the command line changes the clients' records and is audited, a file written and shown
// reads back, a damaged file is refused before any client is touched, and the printed PDF
// holds the clients' rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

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
  std::FILE* f = ::popen(("pdftotext -layout " + pdf + " - 2>/dev/null").c_str(), "r");
  ASSERT_TRUE(f);
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  ::pclose(f);
  EXPECT_TRUE(Has(out, clients[0])) << out;
  EXPECT_TRUE(Has(out, clients[2]));
  EXPECT_FALSE(Has(out, clients[1] + " ")) << out;
  EXPECT_TRUE(Has(out, "Page 1"));
  EXPECT_TRUE(Has(out, "Korvax T1 v"));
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
