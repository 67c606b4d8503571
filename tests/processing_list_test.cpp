// kxclients processing-list and calc-list on a demo practice: the entries of a batch file the
// module filled, read against the practice's database.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"

namespace kx::e2e {
namespace {

// Drives processing-list and calc-list through the command line and reads back the tab-separated
// entries, the closing line and the exit status. The client numbers expected in the output come
// from the practice itself, either by walking its database or from the third field of a printed
// entry. The tests of the class share the demo practice behind Data(), while the path test makes a
// practice of its own because it puts a folder where the tax-list file belongs.
class ProcessingListCliTest : public DemoPracticeTest<ProcessingListCliTest> {
 public:
  static constexpr const char* kDemoOptions = "--clients 200 --seed 7";
};

// A newline at the end of the output adds no empty element, so size() counts printed lines and
// back() is the last of them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(ProcessingListCliTest, MarkedClientsInOrderAndTheCountLine) {
  // Every client, by client (grouping 100), from the marks: three T2 clients in the order given.
  std::vector<int32_t> clients;
  {
    auto db = OpenPractice(Data());
    ASSERT_TRUE(db);
    // Returning false ends the walk; with the third client size() < 3 turns false.
    db->Clients(kPlanT2, 2025)->WalkPhysical([&](const KxDbRec_t& r, int32_t) {
      clients.push_back(r.Client());
      return clients.size() < 3;
    });
  }
  ASSERT_EQ(clients.size(), 3u);
  // The third client goes first, then the first and second, so entries put back into the walk's
  // order would fail.
  const std::string marked = std::to_string(clients[2]) + "," + std::to_string(clients[0]) + "," +
                             std::to_string(clients[1]);
  Outcome r = Run("processing-list", "--plan T2 --kind 99 --source 17 --marked " + marked);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  for (int i = 0; i < 3; ++i) {
    // Undoes that rotation: i = 0 expects clients[2], i = 1 clients[0], i = 2 clients[1].
    const int32_t want = clients[i == 0 ? 2 : i - 1];
    EXPECT_EQ(lines[size_t(i)].rfind("A\t", 0), 0u) << lines[size_t(i)];
    // The tabs on both sides keep client 12 from matching inside 112 or 120.
    EXPECT_NE(lines[size_t(i)].find("\t" + std::to_string(want) + "\t"), std::string::npos) << lines[size_t(i)];
  }
  EXPECT_EQ(lines[3], "count 3");

  r = Run("processing-list", "--plan T1 --kind 10 --source 21");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "count 1\n");
  // A list without entries still prints its count line, but exits with 1.
  r = Run("processing-list", "--plan T1 --kind 10 --source 19 --grouping 5");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "count 0\n");
}

TEST_F(ProcessingListCliTest, TaxListFileIsNamedAndCalcListReadsItsFamily) {
  Outcome r = Run("processing-list", "--plan T1 --kind 10 --source 19 --request-kind 103");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back().rfind("tax-list ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find("KX#L"), std::string::npos);
  // A plan calc-list does not take exits with 2, a client that is not there with 1.
  EXPECT_EQ(Run("calc-list", "--plan T2 --client 1").status, 2);
  EXPECT_EQ(Run("calc-list", "--plan T1 --client 99999999").status, 1);
}

// A tax-list file that cannot be written is named as its path is spelled, accents included.
TEST(ProcessingListPathTest, ATaxListFileThatCannotBeWrittenIsNamedAsSpelled) {
  ScratchDir dir;
  const std::string data = dir.File("H\xC3\xA9l\xC3\xA8ne");
  ASSERT_EQ(Kx(dir, "demo --data '" + data + "' --clients 30").status, 0);
  const std::string list = "processing-list --data '" + data + "' --plan T1 --kind 10 --source 19";
  Outcome r = Kx(dir, list + " --request-kind 103");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // The path is taken from the successful run, so the error below must spell it exactly as that
  // run did.
  const std::string taxList = lines.back().substr(std::string("tax-list ").size());
  std::istringstream first(lines.front());
  std::string code, fileId, client;
  std::getline(first, code, '\t');
  std::getline(first, fileId, '\t');
  std::getline(first, client, '\t');
  // A folder in the file's place: it cannot be written.
  std::filesystem::remove(taxList);
  // The file had to be removed first, as create_directory does not replace an existing file.
  std::filesystem::create_directory(taxList);
  // calc-list gets a client from the printed list, so that it comes as far as writing the same
  // file.
  for (const std::string& command :
       {list + " --request-kind 103", "calc-list --data '" + data + "' --plan T1 --client " + client}) {
    r = Kx(dir, command);
    EXPECT_NE(r.status, 0) << command;
    EXPECT_NE(r.err.find("file " + taxList + ": "), std::string::npos) << command << "\n" << r.err;
  }
}

}  // namespace
}  // namespace kx::e2e
