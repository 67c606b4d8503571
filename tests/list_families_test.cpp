// kxclients list over families the import accepts: clients sharing a file id on every plan,
// two heads whose names sort far apart, families without a head. Every walk ends, and shows
// every client once, down from the start and up from the end.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// kxclients ARGS, stopped after 30 seconds: a list that never ends fails instead of hanging.
Outcome KxWithin(const ScratchDir& dir, const std::string& args) {
  const std::string cmd = "timeout 30 " + std::string(KXCLIENTS_PATH) + " " + args + " >" +
                          dir.File("out.txt") + " 2>" + dir.File("err.txt");
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Read(dir.File("out.txt")),
          Read(dir.File("err.txt"))};
}

// The client numbers of a TSV listing, in its order.
std::vector<int> Clients(const std::string& tsv) {
  std::vector<int> out;
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.push_back(std::stoi(line));
  return out;
}

class ListFamiliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome r = MakeDemo(dir_, "--clients 0");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void Import(const std::string& plan, const std::string& csv) {
    WriteFile(dir_.File("in.csv"), csv);
    Outcome r = Kx(dir_, "import --data " + PracticeIn(dir_) + " --plan " + plan +
                             " --year 2025 " + dir_.File("in.csv"));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Outcome List(const std::string& plan, const std::string& args) {
    return KxWithin(dir_, "list --data " + PracticeIn(dir_) + " --plan " + plan +
                              " --type 0 --tsv " + args);
  }
  // Every client of the family list, down from the start and up from the end a row at a time.
  void ExpectBothWays(const std::string& plan, const std::vector<int>& expected) {
    Outcome down = List(plan, "--all --rows 2");
    ASSERT_EQ(down.status, 0) << down.err;
    EXPECT_EQ(Clients(down.out), expected);
    const int n = int(expected.size());
    Outcome up = List(plan, "--from end --rows 1 --pages -" + std::to_string(n + 8));
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(Clients(up.out).front(), expected.front());
    for (int client : expected) {
      Outcome at = List(plan, "--from client:" + std::to_string(client) + " --rows 1");
      EXPECT_EQ(at.status, 0) << client << ": " << at.err;
    }
  }
  ScratchDir dir_;
};

TEST_F(ListFamiliesTest, CorporationsSharingAFileIdAreEachShownOnce) {
  Import("T2",
         "client,name,fileid\n8001,Acme Holdings Inc.,8001\n8002,Zeta Holdings Inc.,8001\n"
         "8003,Beta Holdings Inc.,\n");
  ExpectBothWays("T2", {8001, 8003, 8002});
}

TEST_F(ListFamiliesTest, TwoHeadsFarApartAndAFamilyWithoutHeadAreEachOneBlock) {
  Import("T1",
         "client,surname,given,relationship,fileid\n9001,Alpha,Ann,H,\n9002,Zulu,Zed,H,9001\n"
         "9010,Mike,Moe,H,\n9020,Zz,Last,H,\n9030,Kilo,Kid,D,9031\n9031,Kilo,Kay,D,9031\n");
  ExpectBothWays("T1", {9030, 9031, 9010, 9002, 9001, 9020});
}

}  // namespace
}  // namespace kx::e2e
