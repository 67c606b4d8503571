// kxclients import of the files spreadsheets write: blanks around quoted values, semicolons,
// bytes Windows-1252 leaves undefined, and the number of a refused row kept for it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

class ImportCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome r = MakeDemo(dir, "--clients 0");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Outcome Import(const std::string& text) {
    WriteFile(dir.File("in.csv"), text);
    return Kx(dir, "import --data " + PracticeIn(dir) + " --plan T1 --year 2025 " +
                       dir.File("in.csv"));
  }
  // The T1 list's names by client number.
  std::map<int, std::string> Names() {
    Outcome r = Kx(dir, "list --data " + PracticeIn(dir) + " --plan T1 --type 2 --all --tsv");
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<int, std::string> out;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line) && line[0] != '#') {
      std::istringstream cells(line);
      std::string client, fileId, rel, name;
      std::getline(cells, client, '\t');
      std::getline(cells, fileId, '\t');
      std::getline(cells, rel, '\t');
      std::getline(cells, name, '\t');
      out[std::stoi(client)] = name;
    }
    return out;
  }
  ScratchDir dir;
};

TEST_F(ImportCliTest, BlanksAroundQuotedValuesAndSemicolonFilesAreRead) {
  Outcome r = Import("client, surname ,given\n7903, \"Smith\" ,\"Ann\"\n7902, \"x\",  \"Roy, Jo\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Import("client;surname;given\n7910;\"Roy; Tremblay\";Marie\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::map<int, std::string> names = Names();
  EXPECT_EQ(names.at(7903), "Smith, Ann");
  EXPECT_EQ(names.at(7902), "x, Roy, Jo");
  EXPECT_EQ(names.at(7910), "Roy; Tremblay, Marie");
}

TEST_F(ImportCliTest, BytesWindows1252LeavesUndefinedAreRefused) {
  for (const char* byte : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
    SCOPED_TRACE(int(uint8_t(*byte)));
    Outcome r = Import(std::string("surname,given\nRoy") + byte + ",Jos\xE9\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: surname holds a line break or a control character"),
              std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(Names().empty());
}

// A refused row keeps its client number: the numbers given out pass over it, so the mended
// row imports without a collision.
TEST_F(ImportCliTest, ARefusedRowsNumberIsNotGivenToAnother) {
  // Number 1 is what the empty practice would give out first.
  Outcome r = Import("client,surname,date\n1,Roy,1980-02-30\n,Tremblay,\n");
  EXPECT_EQ(r.status, 1);
  std::map<int, std::string> names = Names();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_NE(names.begin()->first, 1);
  r = Import("client,surname,date\n1,Roy,1980-02-28\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Names().at(1).rfind("Roy", 0), 0u);
}

// The reasons of refused rows are in the practice's language.
TEST_F(ImportCliTest, RefusedRowsAreExplainedInThePracticesLanguage) {
  const struct {
    const char* language;
    const char* reason;  // UTF-8
  } cases[] = {
      {"F", "line 2: la date \"2023-02-29\" n'existe pas"},
      {"E", "line 2: date \"2023-02-29\" does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_EQ(Kx(dir, "setup --data " + PracticeIn(dir) + " --set language=" + c.language).status,
              0);
    Outcome r = Import("surname,date\nRoy,2023-02-29\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace kx::e2e
