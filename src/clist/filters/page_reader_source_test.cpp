/*
 * Checks number reading on a table of texts, then reads fields back from pages stored in a scratch
 * database. The fixture stores two pages for one client, and the test switches between that client
 * and ones without pages.
 */
#include "clist/filters/page_reader_source.h"

#include <gtest/gtest.h>

#include <limits>

#include "suite/client_db.h"
#include "suite/scratch_dir.h"

namespace kx::clist {
namespace {

// Covers where reading stops: at a second point in "1.2.3", at the comma in "1,234.56" and at the
// x in "0x1A", which leaves 0.
TEST(LeadingDecimalTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1204.17", 1204.17}, {"  -350", -350},    {"+2.5", 2.5},      {"12abc", 12},
      {".5", 0.5},          {"5.", 5},           {"1.2.3", 1.2},     {"1e3", 1000},
      {"2E-2", 0.02},       {"7e", 7},           {"7e+", 7},         {"", 0},
      {"abc", 0},           {"-", 0},            {".", 0},           {"0x1A", 0},
      {"inf", 0},           {"nan", 0},          {"1,234.56", 1},    {"\t42", 42},
      {"1e999", std::numeric_limits<double>::max()},                 {"1e-999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

class PageReaderSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    db = ClientDb::Open(dir.File("clients.db"), ClientDb::Mode::kCreateIfMissing, &error);
    ASSERT_TRUE(db) << error;
    ClientPages p;
    // Field 112 is empty and 113 has no number; both exist, so they must read as 0 and not as
    // absent.
    p.pages.push_back({"SC9", 0, {{12, "350.00"}, {112, ""}, {113, "n/a"}}});
    p.pages.push_back({"A42", 0, {{2044, "-12.5"}}});
    ASSERT_TRUE(StoreClientPages(*db, 1, 2015, 9, 41, p));
  }
  // Declared before db, so the database is closed before the directory object is destroyed.
  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

TEST_F(PageReaderSourceTest, GivesTheClientsFieldValues) {
  PageReaderSource src(*db, 1, 2015);
  EXPECT_FALSE(src.PageField("SC9", 12)) << "no client yet";
  ASSERT_TRUE(src.SetClient(9, 41));
  // The order of the rows matters: going from SC9 to A42 and S03 and back makes the source leave a
  // page and seek it again.
  struct Case {
    const char* page;
    int32_t field;
    std::optional<double> value;
  } cases[] = {
      {"SC9", 12, 350},   {"sc9", 112, 0},  // empty text reads as 0
      {"SC9", 113, 0},    {"SC9", 14, std::nullopt},
      {"A42", 2044, -12.5}, {"S03", 360, std::nullopt}, {"SC9", 12, 350},  // sought again
      {"", 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(src.PageField(c.page, c.field), c.value) << c.page;

  // A failed SetClient must also drop the client set before it.
  EXPECT_FALSE(src.SetClient(9, 42));
  EXPECT_FALSE(src.PageField("SC9", 12)) << "another client's values never show";
  EXPECT_FALSE(src.SetClient(10, 41)) << "another family";
  ASSERT_TRUE(src.SetClient(9, 41));
  EXPECT_EQ(src.PageField("A42", 2044), -12.5);
}

}  // namespace
}  // namespace kx::clist
