/*
 * Checks the byte layout of a filter record, the recomputing of its flags, and the catalogue
 * working on a real setup file in a scratch directory. The catalogue tests change the fixture's
 * context and ask for a new catalogue, so one test can play several years, languages and users
 * against the same file. Saved entries are compared with the raw file bytes at literal offsets,
 * which pins the format independently of the code that computes it. Damaged and older entries are
 * written straight into the file, past SaveFilter.
 */
#include "clist/filters/filter_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "clist/filters/day_numbers.h"
#include "suite/log_error.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"

namespace kx::clist {
namespace {

using R = FilterRec_t;

// Owns a newly written practice setup and the context that tests alter. The default context is a
// T1 of 2022 with full user rights, so the older copy is in use unless a test moves the year to
// 2023.
class FilterCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorLogFolder(dir.Path());
    std::string error;
    // The setup must be on disk before it can be opened. A fatal failure here keeps the test body
    // from running with a null setup.
    ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), {"ADM", 2022}, &error)) << error;
    setup = SetupFile::Open(dir.Path(), &error);
    ASSERT_TRUE(setup) << error;
    ctx.plan = 1;
    ctx.year = 2022;
    ctx.userId = "ADM ";
  }
  // The log folder is set outside the fixture object, so it has to be reset before the scratch
  // directory goes.
  void TearDown() override { SetErrorLogFolder(""); }

  // Each call copies the context as it stands, so a change to ctx takes effect with the next call,
  // not in a catalogue already made.
  FilterCatalogue Catalogue() const { return FilterCatalogue(*setup, ctx); }
  // Reads the file afresh, so it shows what is on disk at that moment.
  std::string FileAt(uint32_t offset, size_t n) const {
    return FileBytes(setup->Path()).substr(offset, n);
  }
  void Poke(uint32_t offset, std::string_view bytes) const {
    std::string error;
    // A fatal assertion leaves just this function; the calling test goes on, marked as failed.
    ASSERT_EQ(setup->Write(offset, bytes.data(), bytes.size(), &error), kSetupDone) << error;
  }

  // A filter with every criterion, as the editor leaves it.
  static FilterRec_t Full() {
    FilterRec_t r;
    r.bytes[0] = r.bytes[1] = ' ';
    r.SetName("Refunds of spring");
    r.SetUserId("JD");
    r.SetStatusItem(0, 5);
    r.SetStatusItem(1, 12);
    r.SetStatusMode(3);
    // Given in reverse on purpose: ComputeFilterFlags below turns them into 10 and 30.
    r.SetDays(30, 10);
    r.SetDates(DayNumber(1, 1, 2024), DayNumber(31, 3, 2024));
    // The id has to be one the suite's keyword list knows, since the round trip expects no damage.
    r.SetKeyword(0, 13270, 0);
    // The last slot holds a negated language: 2 is French and the minus sign means not.
    r.SetKeyword(3, -2, 0);
    r.SetExpression("(%A42:2044 > 0)");
    ComputeFilterFlags(&r);
    return r;
  }

  // Declared first and so destroyed last, after the setup file object that works inside it.
  ScratchDir dir;
  std::unique_ptr<SetupFile> setup;
  FilterContext ctx;
};

// Pins the stored format byte by byte; a moved field would misread setup files that already exist.
// Numbers lie low byte first.
TEST(FilterRecTest, FieldsSitAtTheirOffsets) {
  FilterRec_t r;
  r.SetName("AB");
  r.SetUserId("JD");
  r.SetStatusItem(4, 28);
  r.SetStatusMode(4);
  r.SetFlags(0x2031);
  r.SetDays(-9999, 7);
  // 60000 does not fit in a signed 16-bit number, so this also shows that dates take four bytes
  // where days take two.
  r.SetDates(60000, -9999);
  r.SetKeyword(0, -706, 3);
  r.SetKeyword(3, 2, 0);
  r.SetExpression("%12");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 2), 3), "AB ");
  EXPECT_EQ(r.bytes[39], ' ');
  EXPECT_EQ(r.bytes[40], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 41), 2), "JD");
  EXPECT_EQ(r.bytes[50], 28);
  EXPECT_EQ(r.bytes[52], 4);
  EXPECT_EQ(std::memcmp(r.bytes + 66, "\x31\x20\0\0", 4), 0);
  // -9999 is 0xD8F1 in 16 bits, stored as F1 D8, and the 7 follows it directly.
  EXPECT_EQ(std::memcmp(r.bytes + 70, "\xF1\xD8\x07\x00", 4), 0);
  EXPECT_EQ(std::memcmp(r.bytes + 74, "\x60\xEA\0\0\xF1\xD8\xFF\xFF", 8), 0);
  // -706 is 0xFD3E in 16 bits. Ids of two bytes start at 86, which puts slot 3 at 92; the values
  // start at 98.
  EXPECT_EQ(std::memcmp(r.bytes + 86, "\x3E\xFD", 2), 0);
  EXPECT_EQ(std::memcmp(r.bytes + 92, "\x02\x00", 2), 0);
  EXPECT_EQ(std::memcmp(r.bytes + 98, "\x03\x00", 2), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 110)), "%12");
  EXPECT_EQ(r.DaysFrom(), -9999);
  EXPECT_EQ(r.KeywordId(0), -706);

  // 200 characters are cut to 119, and the NUL falls on byte 229, which is 110 + 119.
  r.SetExpression(std::string(200, '1'));
  EXPECT_EQ(r.Expression().size(), 119u);
  EXPECT_EQ(r.bytes[229], 0);
}

TEST(FilterFlagsTest, RecomputedFromTheFields) {
  struct Case {
    const char* what;
    void (*edit)(FilterRec_t&);
    uint32_t flags;
  };
  // Each row makes one edit to a record without criteria, so the expected flags come from that
  // edit alone. Days 0 and 0 count as a range, while a single bound does not.
  const Case cases[] = {
      {"nothing", [](R&) {}, 0},
      {"user", [](R& r) { r.SetUserId("JD"); }, kFltUser},
      {"one status byte in the reserved part", [](R& r) { r.bytes[55] = 1; }, kFltStatus},
      {"mode only", [](R& r) { r.SetStatusMode(4); }, kFltStatus},
      {"days", [](R& r) { r.SetDays(0, 0); }, kFltDays},
      {"one day bound", [](R& r) { r.SetDays(-9999, 5); }, 0},
      {"dates", [](R& r) { r.SetDates(1, 2); }, kFltDates},
      {"keyword in the last slot", [](R& r) { r.SetKeyword(3, -1, 0); }, kFltKeywords},
      {"expression", [](R& r) { r.SetExpression("1"); }, kFltExpression},
      {"starred expression", [](R& r) { r.SetExpression("*(1)"); }, 0},
      {"queue flags are dropped", [](R& r) { r.SetFlags(kFltPrintQueue); }, 0},
  };
  for (const Case& c : cases) {
    FilterRec_t r;
    // The record needs these settings to be neutral: day and date bounds left at zero would count
    // as set and raise their flags.
    r.SetUserId("*");
    r.SetDays(kFilterUnset, kFilterUnset);
    r.SetDates(kFilterUnset, kFilterUnset);
    c.edit(r);
    ComputeFilterFlags(&r);
    EXPECT_EQ(r.Flags(), c.flags) << c.what;
  }
}

TEST(FilterFlagsTest, BoundsAreOrderedOrBothUnsetAndTheUserIdPadded) {
  FilterRec_t r;
  r.SetUserId("J");
  r.SetDays(30, 10);
  // -10000 lies below the unset value and is treated like it, which takes the valid 500 with it.
  r.SetDates(500, -10000);
  ComputeFilterFlags(&r);
  EXPECT_EQ(r.DaysFrom(), 10);
  EXPECT_EQ(r.DaysTo(), 30);
  EXPECT_EQ(r.DateFrom(), kFilterUnset);
  EXPECT_EQ(r.DateTo(), kFilterUnset);
  EXPECT_EQ(r.UserId(), "J   ");
  EXPECT_EQ(r.Flags(), kFltUser | kFltDays);
}

TEST_F(FilterCatalogueTest, CountDependsOnReturnTypeAndYear) {
  struct Case {
    int plan, year, count;
  };
  // The years stand on both sides of each change: 2013 to 2016 for T1, 2014 and 2015 for T3, 2013
  // and 2014 for T5013.
  const Case cases[] = {{1, 2013, 12}, {1, 2014, 13}, {1, 2015, 13}, {1, 2016, 12},
                        {2, 2015, 12}, {3, 2014, 11}, {3, 2015, 12}, {4, 2013, 11},
                        {4, 2014, 12}};
  for (const Case& c : cases) {
    ctx.plan = c.plan;
    ctx.year = c.year;
    EXPECT_EQ(Catalogue().FilterCount(), c.count) << c.plan << " " << c.year;
  }
}

TEST_F(FilterCatalogueTest, SavedEntryRoundTripsThroughTheSetupBlock) {
  FilterRec_t saved = Full();
  std::string error;
  ASSERT_TRUE(Catalogue().SaveFilter(3, saved, &error)) << error;

  // The head of entry 3 starts at 20330 and its older copy at 2774. The expressions have no fixed
  // stride (452 for entry 3, 2132 for 5, 9082 for 7), so their offsets are written out.
  EXPECT_EQ(FileAt(20000 + 110 * 3, 110), std::string(reinterpret_cast<char*>(saved.bytes), 110));
  EXPECT_EQ(FileAt(452, 120), std::string(reinterpret_cast<char*>(saved.bytes + 110), 120));
  EXPECT_EQ(FileAt(2480 + 98 * 3, 98), std::string(reinterpret_cast<char*>(saved.bytes), 98));

  FilterRec_t loaded;
  FilterDamage damage;
  ASSERT_TRUE(Catalogue().LoadFilter(3, &loaded, &damage));
  // The whole record compares equal because normalising changes nothing in a well-formed entry.
  EXPECT_EQ(loaded, saved);
  EXPECT_FALSE(damage.Any());
  EXPECT_EQ(Catalogue().DisplayName(3), "Refunds of spring");
  // The other entries are untouched.
  FilterRec_t other;
  Catalogue().LoadFilter(4, &other);
  EXPECT_EQ(other.DisplayName(), "SPARE FILTER");
}

// First entry 1, which has a head but no expression of its own, then entry 5 in 2023, when the
// older copy is no longer written.
TEST_F(FilterCatalogueTest, SavingWritesOnlyThePartsOfThatEntryAndYear) {
  FilterRec_t r = Full();
  std::string before = FileBytes(setup->Path());
  ASSERT_TRUE(Catalogue().SaveFilter(1, r));
  // Entry 1 keeps no expression.
  EXPECT_EQ(FileAt(152, 120), before.substr(152, 120));
  EXPECT_NE(FileAt(20110, 110), before.substr(20110, 110));

  ctx.year = 2023;
  // Taken again after the first save, so that the byte comparison below sees the second save
  // alone.
  before = FileBytes(setup->Path());
  ASSERT_TRUE(Catalogue().SaveFilter(5, r));
  EXPECT_EQ(FileAt(2480 + 98 * 5, 98), before.substr(2480 + 98 * 5, 98));
  EXPECT_EQ(FileAt(2132, 120), std::string(reinterpret_cast<char*>(r.bytes + 110), 120));
  // Nothing outside the entry changed.
  std::string after = FileBytes(setup->Path());
  // The two ranges left out are the head of entry 5, 20550 to 20659, and its expression, 2132 to
  // 2251.
  for (size_t i = 0; i < after.size(); ++i)
    if (!(i >= 20550 && i < 20660) && !(i >= 2132 && i < 2252)) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }

  for (int n : {0, 10, 12, -1}) EXPECT_FALSE(Catalogue().SaveFilter(n, r)) << n;
}

TEST_F(FilterCatalogueTest, FailedWriteSavesNothing) {
  // With the file gone the write has to fail, and it must not create a new file in its place.
  std::filesystem::remove(setup->Path());
  std::string error;
  EXPECT_FALSE(Catalogue().SaveFilter(2, Full(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(setup->Path()));
}

TEST_F(FilterCatalogueTest, OlderCopyIsReadForAnEntryWithoutFlagsBefore2023) {
  FilterRec_t r = Full();
  // Fills only the older copy of entry 6. Its head is still that of a new setup, without flags,
  // and this sends the load to the copy.
  Poke(2480 + 98 * 6, std::string_view(reinterpret_cast<char*>(r.bytes), 98));
  FilterRec_t loaded;
  Catalogue().LoadFilter(6, &loaded);
  EXPECT_EQ(loaded.DisplayName(), "Refunds of spring");
  EXPECT_EQ(loaded.Flags(), r.Flags());

  // From 2023 on the copy is ignored, so the same file now yields a spare entry.
  ctx.year = 2023;
  Catalogue().LoadFilter(6, &loaded);
  EXPECT_EQ(loaded.DisplayName(), "SPARE FILTER");
}

TEST_F(FilterCatalogueTest, FixedEntriesAndSpareNamesInTheUsersLanguage) {
  struct Case {
    char lang;
    int n;
    const char* name;
    uint32_t flags;
  };
  const Case cases[] = {
      {'E', 0, "No filter", 0},
      {'E', 1, "Your clients only", kFltUser},
      {'E', 2, "SPARE FILTER", 0},
      {'F', 2, "FILTRE LIBRE", 0},
      {'E', 10, "Print queue", kFltPrintQueue},
      {'F', 10, "File d'attente d'impression", kFltPrintQueue},
      {'E', 11, "EFILE queue", kFltEfileQueue},
      {'F', 11, "File d'attente de TED", kFltEfileQueue},
  };
  for (const Case& c : cases) {
    ctx.language = c.lang;
    FilterRec_t r;
    EXPECT_TRUE(Catalogue().LoadFilter(c.n, &r)) << c.n;
    EXPECT_EQ(r.DisplayName(), c.name) << c.lang << c.n;
    EXPECT_EQ(r.Flags(), c.flags) << c.lang << c.n;
  }
  FilterRec_t r;
  ctx.language = 'E';
  Catalogue().LoadFilter(1, &r);
  // The id comes from the context, not from the file.
  EXPECT_EQ(r.UserId(), "ADM ");
  Catalogue().LoadFilter(10, &r);
  EXPECT_EQ(r.bytes[0], ' ');
  EXPECT_EQ(r.bytes[1], 'P');  // the predefined names start at offset 1
}

TEST_F(FilterCatalogueTest, StoredSpareNameShowsInTheCurrentLanguage) {
  FilterRec_t r = Full();
  // Lower case shows that the spare name is recognised without regard to case. The entry keeps its
  // criteria; just the name is replaced.
  r.SetName("filtre libre");
  ASSERT_TRUE(Catalogue().SaveFilter(4, r));
  FilterRec_t loaded;
  Catalogue().LoadFilter(4, &loaded);
  EXPECT_EQ(loaded.DisplayName(), "SPARE FILTER");
  EXPECT_EQ(loaded.Flags(), r.Flags());
}

TEST_F(FilterCatalogueTest, PredefinedExpressionOnlyForT1In2014And2015) {
  FilterRec_t r;
  ctx.year = 2014;
  ASSERT_TRUE(Catalogue().LoadFilter(12, &r));
  EXPECT_EQ(r.DisplayName(), "Family Tax Cut");
  EXPECT_EQ(r.Flags(), kFltExpression);
  EXPECT_EQ(r.Expression().substr(0, 11), "((%SC9:12 >");
  ctx.year = 2015;
  ctx.language = 'F';
  ASSERT_TRUE(Catalogue().LoadFilter(12, &r));
  EXPECT_EQ(r.DisplayName(), "Contribution additionnelle");
  EXPECT_EQ(r.Expression(), "(%A42:2044 > 0)");
  ctx.year = 2016;
  // The load is refused, but the record that held the 2015 filter a moment ago has been reset to
  // one without criteria.
  EXPECT_FALSE(Catalogue().LoadFilter(12, &r));
  EXPECT_EQ(r.Flags(), 0u);
  EXPECT_FALSE(Catalogue().LoadFilter(13, &r));
}

TEST_F(FilterCatalogueTest, UserWithoutRightsGetsOnlyHisOwnClientsInEveryEntry) {
  // Saved with full rights and with each kind of criterion, so the loop can show that the
  // restricted load drops them.
  ASSERT_TRUE(Catalogue().SaveFilter(2, Full()));
  ctx.seesAllUsers = false;
  ctx.userId = "BOB ";
  // 2014 gives a T1 13 entries, so the loop also covers the predefined one.
  ctx.year = 2014;
  for (int n = 0; n < Catalogue().FilterCount(); ++n) {
    FilterRec_t r;
    Catalogue().LoadFilter(n, &r);
    EXPECT_EQ(r.Flags(), kFltUser) << n;
    EXPECT_EQ(r.UserId(), "BOB ") << n;
  }
  FilterRec_t d;
  Catalogue().FilterDefaults(&d);
  EXPECT_EQ(d.Flags(), kFltUser);
}

// Damaged stored entries load safely, and the damage is told.
TEST_F(FilterCatalogueTest, DamagedEntriesLoadSafelyAndSayWhatIsWrong) {
  struct Case {
    const char* what;
    void (*damage)(FilterRec_t&);
    FilterDamage expected;
  };
  // Only the marker is expected. The area is cleared before the criteria are checked, so its
  // contents are not reported as bad items or a bad mode.
  auto unset = [] {
    FilterDamage d;
    d.unsetStatusArea = true;
    return d;
  };
  // Builds the expected result for the checks of the criteria; -1 as mode and 0 elsewhere mean
  // nothing found.
  auto field = [](int item, int mode, int keyword, int exprError, int exprPos) {
    FilterDamage d;
    d.badStatusItem = item;
    d.badStatusMode = mode;
    d.badKeywordId = keyword;
    d.expressionError = exprError;
    d.expressionPosition = exprPos;
    return d;
  };
  // Item 16 lies in the gap between the valid ranges, 200 above them. The negated keyword is
  // reported without its sign, as 31999. The expression lacks its closing parenthesis, so the
  // error is found at 14, the end of its 14 characters.
  const Case cases[] = {
      {"unset marker", [](R& r) { r.bytes[58] = 0xFF; }, unset()},
      {"status item 16", [](R& r) { r.SetStatusItem(2, 16); }, field(16, -1, 0, 0, 0)},
      {"status item 200", [](R& r) { r.SetStatusItem(0, 200); }, field(200, -1, 0, 0, 0)},
      {"status mode 9", [](R& r) { r.SetStatusMode(9); }, field(0, 9, 0, 0, 0)},
      {"unknown keyword", [](R& r) { r.SetKeyword(1, -31999, 0); }, field(0, -1, 31999, 0, 0)},
      {"expression", [](R& r) { r.SetExpression("(%A42:2044 > 0"); }, field(0, -1, 0, 2, 14)},
  };
  for (const Case& c : cases) {
    FilterRec_t r = Full();
    c.damage(r);
    std::string_view head(reinterpret_cast<char*>(r.bytes), 110);
    std::string_view expr(reinterpret_cast<char*>(r.bytes + 110), 120);
    // Entry 7 has its head at 20770 and its expression at 9082.
    Poke(20000 + 110 * 7, head);
    Poke(9082, expr);
    FilterRec_t loaded;
    FilterDamage damage;
    ASSERT_TRUE(Catalogue().LoadFilter(7, &loaded, &damage)) << c.what;
    EXPECT_EQ(damage, c.expected) << c.what;
    std::string message = DamageMessage(7, loaded, damage, 'E');
    EXPECT_EQ(message.rfind("Filter 7 (Refunds of spring) is damaged:", 0), 0u) << message;
  }

  // The unset area is cleared; an expression without its NUL is cut.
  FilterRec_t r = Full();
  r.bytes[58] = 0xFF;
  Poke(20000 + 110 * 7, std::string_view(reinterpret_cast<char*>(r.bytes), 110));
  // 120 digits fill the field and leave no room for a NUL. The raw check reports that, and
  // normalising then cuts the text to 119.
  Poke(9082, std::string(120, '1'));
  FilterRec_t loaded;
  FilterDamage damage;
  Catalogue().LoadFilter(7, &loaded, &damage);
  EXPECT_TRUE(damage.unsetStatusArea);
  EXPECT_TRUE(damage.unterminatedExpression);
  EXPECT_EQ(damage.expressionError, 1);  // 119 digits: a number too long
  EXPECT_FALSE(loaded.StatusAreaUsed());
  EXPECT_EQ(loaded.Expression().size(), 119u);
  // The searched part stops before the accented letter, so the test does not depend on how that is
  // encoded.
  EXPECT_NE(DamageMessage(7, loaded, damage, 'F').find("endommag"), std::string::npos);
}

}  // namespace
}  // namespace kx::clist
