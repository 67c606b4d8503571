/*
 * Pins the column tables and the lookups over them: the tag order of each plan, the entries in
 * which plans differ, the default lists under several settings, and the list types by slot.
 * Expected values are mostly written as literals instead of being read from the tables, so an
 * accidental edit or reordering fails here. Two helpers reduce a catalogue to its tags or find one
 * entry in it.
 */
#include "clist/window/column_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clist/common/resource_strings.h"
#include "clist/common/settings.h"

namespace kx::clist {
namespace {

using ::testing::ElementsAreArray;

std::vector<int> TagsOf(int plan) {
  std::vector<int> tags;
  for (const CatalogueEntry& e : ColumnCatalogue(plan)) tags.push_back(e.tag);
  return tags;
}

// Gives a pointer into the static table, or null when the plan has no such tag. The tests
// dereference it directly, so they must ask for tags the plan has.
const CatalogueEntry* EntryOf(int plan, int tag) {
  for (const CatalogueEntry& e : ColumnCatalogue(plan))
    if (e.tag == tag) return &e;
  return nullptr;
}

// The order is compared as well as the content, because a column's slot is its position. Plans 0
// and 5 stand on either side of the valid range and must give an empty catalogue.
TEST(ColumnCatalogueTest, EachReturnTypeListsItsTagsInSlotOrder) {
  struct Case {
    int plan;
    std::vector<int> tags;
  } cases[] = {
      {1, {1,  33, 2,  4,  5,  6,  7,  8,  9,  23, 10, 11, 25, 26, 27, 12,
           13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 28, 29, 34, 35, 36, 37}},
      {2, {1,  33, 2,  4,  30, 5,  6,  7,  8,  9,  23, 10, 11, 31, 32, 12,
           13, 14, 15, 18, 19, 20, 21, 22, 24, 28, 29, 34, 35, 36, 37}},
      {3, {1,  33, 2,  4,  5,  6,  7,  8,  9,  23, 10, 11, 13, 14,
           15, 16, 18, 19, 20, 21, 22, 24, 28, 29, 34, 35, 36, 37}},
      {4, {1,  33, 2,  4,  30, 5,  6,  7,  8,  9,  23, 10, 11, 13,
           14, 15, 18, 19, 20, 21, 22, 24, 28, 29, 34, 35, 36, 37}},
      {0, {}},
      {5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    EXPECT_THAT(TagsOf(c.plan), ElementsAreArray(c.tags));
  }
}

// Runs over the four catalogues and checks the rules an entry must keep for titles and cells to be
// readable.
TEST(ColumnCatalogueTest, EveryTitleHasBothLanguagesAndEveryBlockFieldFitsTheRow) {
  for (int plan = 1; plan <= 4; ++plan) {
    for (const CatalogueEntry& e : ColumnCatalogue(plan)) {
      SCOPED_TRACE(testing::Message() << "plan " << plan << " tag " << e.tag);
      EXPECT_TRUE(ResourceString(e.titleId, 'E').has_value());
      EXPECT_TRUE(ResourceString(e.titleId, 'F').has_value());
      // Tag 3 is in none of the tables.
      EXPECT_NE(e.tag, 3);
      // A display-name entry has a zero-width field that is not read, so the bounds apply to block
      // fields alone.
      if (e.source.kind == ColumnSource::Block) {
        EXPECT_GT(e.source.field.width, 0u);
        // A field may end exactly at the row's size but not beyond it.
        EXPECT_LE(e.source.field.offset + e.source.field.width, CLstRec::kSize);
      }
      // The two right-aligned columns are the client number in the four plans and tag 6 in T1; tag
      // 6 in the others is left-aligned with the usual 8.
      EXPECT_EQ(e.indent, e.tag == 1 ? -1 : plan == 1 && e.tag == 6 ? -3 : 8);
    }
  }
}

TEST(ColumnCatalogueTest, ColumnsThatDifferBetweenReturnTypes) {
  // The T1 name comes from the display-name buffer, the others from the block.
  EXPECT_EQ(EntryOf(1, 2)->source.kind, ColumnSource::DisplayName);
  EXPECT_EQ(EntryOf(2, 2)->source.field.offset, CLstRec::kName.offset);
  EXPECT_EQ(EntryOf(3, 2)->titleId, 58209);
  EXPECT_EQ(EntryOf(3, 4)->titleId, 58210);
  EXPECT_EQ(EntryOf(4, 4)->titleId, 1091);
  // The blanks inside the quotes are compared too, since they count towards the column's width and
  // its text limit.
  EXPECT_STREQ(EntryOf(1, 15)->sample, " Resticted   ");
  for (int plan : {2, 3, 4}) EXPECT_STREQ(EntryOf(plan, 15)->sample, " Restricted   ");
  EXPECT_STREQ(EntryOf(3, 16)->sample, "MM");
  EXPECT_STREQ(EntryOf(2, 23)->sample, "T : (999) 999-9999");
  // T2's two telephones are the other way round from T1's.
  EXPECT_EQ(EntryOf(1, 8)->source.field.offset, 410u);
  // Tag 8 reads offset 430 here and 410 in T1, so code that needs a particular telephone must go
  // by the source field and not by the tag.
  EXPECT_EQ(EntryOf(2, 8)->source.field.offset, 430u);
  EXPECT_EQ(EntryOf(2, 9)->source.field.offset, 410u);
}

// Varies the option bit and the code separately, to show which plan listens to which. Bit 0x80
// adds tag 11 for T1 and leaves T2 and T5013 unchanged; code 9 adds tag 31 for T2 and nothing for
// T3.
TEST(ColumnCatalogueTest, DefaultsFollowTheSetupSwitches) {
  struct Case {
    int plan;
    uint16_t efileOptions;
    int code;
    std::vector<int> shown, chooser;
  } cases[] = {
      {1, 0, 0, {1, 2, 4, 5, 7, 10, 13, 14, 15, 16}, {1, 2, 5, 6, 10, 12, 13, 14, 15, 37}},
      {1, 0x80, 0, {1, 2, 4, 5, 7, 10, 11, 13, 14, 15, 16},
       {1, 2, 5, 6, 10, 11, 12, 13, 14, 15, 37}},
      {2, 0x80, 0, {1, 2, 5, 10, 13, 14, 15}, {1, 2, 5, 10, 13, 14, 15, 37}},
      {2, 0, 2, {1, 2, 5, 10, 11, 13, 14, 15}, {1, 2, 5, 10, 11, 13, 14, 15, 37}},
      {2, 0, 9, {1, 2, 5, 10, 31, 13, 14, 15}, {1, 2, 5, 10, 31, 13, 14, 15, 37}},
      {2, 0, 12, {1, 2, 5, 10, 32, 13, 14, 15}, {1, 2, 5, 10, 32, 13, 14, 15, 37}},
      {3, 0, 2, {1, 2, 4, 5, 7, 10, 11, 13, 14, 15, 16}, {1, 2, 5, 10, 11, 13, 14, 15}},
      {3, 0, 9, {1, 2, 4, 5, 7, 10, 13, 14, 15, 16}, {1, 2, 5, 10, 13, 14, 15}},
      {4, 0, 2, {1, 2, 5, 10, 11, 13, 14, 15}, {1, 2, 5, 10, 11, 13, 14, 15}},
      {4, 0x80, 0, {1, 2, 5, 10, 13, 14, 15}, {1, 2, 5, 10, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plan " << c.plan << " code " << c.code);
    Settings s;
    s.efileOptions = c.efileOptions;
    s.chooserCode = c.code;
    // The order is compared too, so tag 31 is expected where its condition stands in the list,
    // before 13.
    EXPECT_THAT(DefaultColumnTags(c.plan, s), ElementsAreArray(c.shown));
    EXPECT_THAT(ChooserDefaultTags(c.plan, s), ElementsAreArray(c.chooser));
  }
}

TEST(ColumnCatalogueTest, ListTypesOfTheSlotsThatHaveTheirOwn) {
  struct Case {
    int plan;
    // Slots 5 and 6 are included so that the date's shift to slot 5 in T2 and T5013 is covered,
    // along with a slot after it that has no type.
    int types[7];  // slots 0 to 6
  } cases[] = {
      {1, {2, -1, 1, 8, 7, -1, -1}},
      {2, {2, -1, 0, -1, -1, 1, -1}},
      {3, {2, -1, 0, -1, 1, -1, -1}},
      {4, {2, -1, 0, -1, -1, 1, -1}},
  };
  for (const Case& c : cases)
    for (int slot = 0; slot < 7; ++slot)
      EXPECT_EQ(ColumnListType(c.plan, slot), c.types[slot]) << c.plan << " slot " << slot;
  // Slot 31 is the last of T1's 32 columns and must fall through to the default.
  EXPECT_EQ(ColumnListType(1, 31), -1);
}

}  // namespace
}  // namespace kx::clist
