/*
 * Runs the filter command in process on a demo practice in a scratch folder and checks three
 * things: the exit status, the text on both streams, and what the setup file then holds. Run
 * captures the output of one command, Load reads a filter back through a newly opened setup file,
 * and SetupBytes shows whether a refused command wrote at all. The statuses expected are 0 for
 * done, 1 for a refused value or an unusable practice, and 2 for an unusable command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_catalogue.h"
#include "host/commands.h"
#include "host/demo_practice.h"
#include "suite/scratch_dir.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

using clist::FilterRec_t;

// The demo practice of one year, shared by the tests (each test saves into its own copy of the
// setup block).
class CmdFilterTest : public ::testing::Test {
 protected:
  // gtest calls this before each test, so the practice is created again each time. A fatal failure
  // here skips the test body.
  void SetUp() override {
    DemoOptions o;
    o.folder = dir.Path();
    o.clients = 20;
    o.year = 2015;
    DemoResult r = CreateDemoPractice(o);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Runs "filter ACTION --data DIR" with the words after it; the exit status.
  int Run(const std::string& action, const Words& more) {
    Words words = {action, "--data", dir.Path()};
    words.insert(words.end(), more.begin(), more.end());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both captures must be ended before returning, because gtest allows one capture per stream at
    // a time; the status is therefore held in rc.
    int rc = RunFilter(words);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return rc;
  }
  // Compares the whole file, so a stray write outside the filter's own record shows too.
  std::string SetupBytes() const { return FileBytes(SetupFile::PathInFolder(dir.Path())); }
  FilterRec_t Load(int n) const {
    auto setup = SetupFile::Open(dir.Path(), nullptr);
    clist::FilterContext ctx;
    ctx.year = 2015;
    FilterRec_t rec;
    clist::FilterCatalogue(*setup, ctx).LoadFilter(n, &rec);
    return rec;
  }

  ScratchDir dir;
  // Replaced by each Run, so check them before the next one. In an assertion on Run itself, "<<
  // err" prints that run's messages, since Run is evaluated first.
  std::string out, err;
};

TEST_F(CmdFilterTest, ListsTheCatalogueOfTheSetupBlocksTypeAndYear) {
  ASSERT_EQ(Run("list", {}), 0) << err;
  EXPECT_EQ(out.rfind("Filters of T1 2015\n", 0), 0u) << out;
  // The leading newline ties each number to the start of a line; numbers are right-aligned in two
  // columns.
  for (const char* line : {"\n 0  No filter", "\n 1  Your clients only", "user ADM\n",
                           "\n 2  SPARE FILTER", "no criteria\n", "\n10  Print queue",
                           "on the print queue\n", "\n11  EFILE queue",
                           "\n12  Additional contribution", "expression (%A42:2044 > 0)\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // The options override the setup block's T1 and 2015: filters 11 and 12 drop out of the list,
  // while 10 stays.
  ASSERT_EQ(Run("list", {"--plan", "T3", "--year", "2014"}), 0) << err;
  EXPECT_EQ(out.find("\n11 "), std::string::npos) << out;
  EXPECT_EQ(out.find("\n12 "), std::string::npos) << out;
  EXPECT_NE(out.find("\n10  Print queue"), std::string::npos) << out;
}

// A French practice reads its filters in French, the words between the values too.
TEST_F(CmdFilterTest, AFrenchPracticeListsItsFiltersInFrench) {
  {
    // The inner block ends the life of this setup object before the runs below open the practice
    // themselves.
    auto setup = SetupFile::Open(dir.Path(), nullptr);
    const char french = 'F';
    ASSERT_EQ(setup->Write(SetupBlock::kLanguage.offset, &french, 1, nullptr), kSetupDone);
  }
  ASSERT_EQ(Run("set", {"--id", "3", "--days", "10:30", "--status", "12"}), 0) << err;
  ASSERT_EQ(Run("list", {}), 0) << err;
  // FilterCriteriaInWords returns Windows-1252, but two-byte sequences such as C3 A8 are expected
  // here: the command must convert to UTF-8 when printing.
  for (const char* words :
       {"Filtres de T1 2015\n", "utilisateur ADM\n", "aucun crit\xC3\xA8re\n",
        "dans la file d'impression\n", "modifi\xC3\xA9 il y a 10 \xC3\xA0 30 jours",
        "; \xC3\xA9tat "})
    EXPECT_NE(out.find(words), std::string::npos) << words << "\n" << out;
  for (const char* english : {"user ", "no criteria", "print queue", "changed", "status "})
    EXPECT_EQ(out.find(english), std::string::npos) << english << "\n" << out;
}

TEST_F(CmdFilterTest, SetEditsAUserFilterAndKeepsWhatIsNotGiven) {
  // The ranges and statuses are given out of order on purpose: 30:0 must be stored as 0 to 30, and
  // 27,5 as 5 then 27.
  ASSERT_EQ(Run("set", {"--id", "3", "--name", "Refunds \xC3\xA0 revoir", "--user", "ADM",
                        "--days", "30:0", "--dates", "2015-01-01:2015-03-31", "--status",
                        "27,5", "--status-mode", "3", "--keyword", "EMAIL", "--keyword",
                        "-706", "--expr", "(%A42:2044 > 0)"}),
            0)
      << err;
  FilterRec_t r = Load(3);
  // The UTF-8 pair C3 A0 is stored as the single Windows-1252 byte E0.
  EXPECT_EQ(r.DisplayName(), "Refunds \xE0 revoir");
  // User ids are stored padded with blanks to four characters.
  EXPECT_EQ(r.UserId(), "ADM ");
  EXPECT_EQ(r.DaysFrom(), 0);
  EXPECT_EQ(r.DaysTo(), 30);
  EXPECT_EQ(r.DateFrom(), clist::DayNumber(1, 1, 2015));
  EXPECT_EQ(r.DateTo(), clist::DayNumber(31, 3, 2015));
  EXPECT_EQ(r.StatusItem(0), 5);
  EXPECT_EQ(r.StatusItem(1), 27);
  EXPECT_EQ(r.StatusMode(), 3);
  // A keyword can be given by name or by number; the minus sign of -706 is kept and means "not".
  EXPECT_EQ(r.KeywordId(0), 13270);
  EXPECT_EQ(r.KeywordId(1), -706);
  EXPECT_EQ(r.Expression(), "(%A42:2044 > 0)");

  // "*" and "none" switch a criterion off, while options left out keep their stored values.
  ASSERT_EQ(Run("set", {"--id", "3", "--days", "*", "--keyword", "none"}), 0) << err;
  r = Load(3);
  EXPECT_EQ(r.DisplayName(), "Refunds \xE0 revoir");
  EXPECT_FALSE(r.Has(clist::kFltDays));
  EXPECT_FALSE(r.Has(clist::kFltKeywords));
  EXPECT_TRUE(r.Has(clist::kFltStatus | clist::kFltDates | clist::kFltExpression));

  ASSERT_EQ(Run("list", {}), 0) << err;
  EXPECT_NE(out.find("\n 3  Refunds \xC3\xA0 revoir"), std::string::npos) << out;
  EXPECT_NE(out.find("user ADM; dated 01-01-2015 to 31-03-2015; status "), std::string::npos)
      << out;

  // A filter left without criteria is a spare filter again, and the user is told.
  ASSERT_EQ(Run("set", {"--id", "3", "--user", "*", "--dates", "*", "--status", "none",
                        "--status-mode", "0", "--expr", ""}), 0);
  EXPECT_NE(out.find("no criteria"), std::string::npos) << out;
  EXPECT_NE(err.find("spare filter"), std::string::npos) << err;
  // Gives filter 3 a criterion again, so that clear has something to remove.
  ASSERT_EQ(Run("set", {"--id", "3", "--expr", "1"}), 0);
  ASSERT_EQ(Run("clear", {"--id", "3"}), 0) << err;
  EXPECT_EQ(Load(3).DisplayName(), "SPARE FILTER");
  EXPECT_EQ(Load(3).Flags(), 0u);
}

TEST_F(CmdFilterTest, RefusedValuesExitOneAndSaveNothing) {
  ASSERT_EQ(Run("set", {"--id", "4", "--name", "Kept", "--days", "0:5"}), 0) << err;
  const std::string before = SetupBytes();
  struct Case {
    Words words;
    const char* says;
  };
  // Each case pairs the bad words with a part of the message expected. The first expression is 14
  // characters long and never closes its parenthesis, so position 14 is its end. February 30 is
  // well formed but no real day, six statuses exceed the five slots, and 123456789012 does not
  // even fit 32 bits.
  const Case cases[] = {
      {{"--expr", "(%A42:2044 > 0"}, "position 14"},
      {{"--expr", "1 %AND (1)"}, "position 6"},
      {{"--dates", "2015-02-30:2015-03-31"}, "--dates"},
      {{"--dates", "01-02-2015:2015-03-31"}, "YYYY-MM-DD"},
      {{"--status", "16"}, "status item \"16\" is out of range"},
      {{"--status", "28", "--plan", "T2"}, "out of range"},
      {{"--status", "1,2,3,4,5,6"}, "at most 5"},
      {{"--keyword", "NOT_A_KEYWORD"}, "--keyword"},
      {{"--keyword", "EMAIL=40000"}, "0 to 32767"},
      {{"--keyword", "EMAIL=123456789012"}, "0 to 32767"},
      {{"--days", "x:5"}, "--days"},
      {{"--user", "TOOLONG"}, "user id"},
      {{"--status-mode", "5"}, "--status-mode"},
  };
  for (const Case& c : cases) {
    // The new name is valid by itself, so an unchanged file proves that one bad value holds back
    // the good ones too.
    Words words = {"--id", "4", "--name", "Changed"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(Run("set", words), 1) << c.words[0] << " " << c.words[1];
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("nothing was saved"), std::string::npos) << err;
    EXPECT_EQ(SetupBytes(), before) << c.words[1];
  }
  EXPECT_EQ(Load(4).DisplayName(), "Kept");

  // Unusable command lines.
  EXPECT_EQ(Run("set", {"--id", "10"}), 2);
  // Filters 1 and 10 appear in the list but cannot be set.
  EXPECT_EQ(Run("set", {"--id", "1"}), 2);
  EXPECT_EQ(Run("set", {}), 2);
  EXPECT_EQ(Run("clear", {"--id", "13"}), 2);
  EXPECT_EQ(Run("list", {"--bogus", "1"}), 2);
  EXPECT_EQ(Run("drop", {}), 2);
  EXPECT_EQ(SetupBytes(), before);
}

TEST_F(CmdFilterTest, APracticeWithoutSetupBlockIsNamedForEveryAction) {
  std::filesystem::remove(SetupFile::PathInFolder(dir.Path()));
  // The first word is the action and the rest its arguments, because Run puts --data between them.
  for (const Words& w : {Words{"list"}, Words{"set", "--id", "3"}, Words{"clear", "--id", "3"}}) {
    Words more(w.begin() + 1, w.end());
    EXPECT_EQ(Run(w[0], more), 1) << w[0];
    EXPECT_NE(err.find("setup.bin is missing"), std::string::npos) << err;
    // With no setup block, even "nothing was saved" would be out of place.
    EXPECT_EQ(err.find("saved"), std::string::npos) << err;
  }
}

TEST_F(CmdFilterTest, DamagedStoredFilterIsListedAndNamed) {
  // Filter 6 with a criterion switched on and an unset status area and an unknown keyword.
  FilterRec_t r;
  // The record is built by hand and written directly, since the set command refuses unknown
  // keywords.
  r.bytes[0] = r.bytes[1] = ' ';
  r.SetName("Old one");
  r.SetUserId("*");
  r.SetKeyword(0, 31999, 0);
  r.SetFlags(clist::kFltKeywords);
  r.bytes[58] = 0xFF;
  auto setup = SetupFile::Open(dir.Path(), nullptr);
  SetupField head = SetupBlock::FilterHead(6);
  ASSERT_EQ(setup->Write(head.offset, r.bytes, head.width, nullptr), kSetupDone);
  // Damage is reported but does not fail the listing: the status stays 0 and the filter keeps its
  // line.
  ASSERT_EQ(Run("list", {}), 0) << err;
  EXPECT_NE(out.find("\n 6  Old one"), std::string::npos) << out;
  EXPECT_NE(out.find("keyword 31999 (unknown)  [damaged]\n"), std::string::npos) << out;
  EXPECT_NE(err.find("Filter 6 (Old one) is damaged: its statuses were marked unset"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("keyword 31999 is unknown"), std::string::npos) << err;
}

}  // namespace
}  // namespace kx::host
