/*
 * Runs the column set against in-memory services and a headless canvas whose text measures follow
 * simple arithmetic, so the expected edges and positions are exact pixels. The usual path is to
 * store a choice or change a setting, build a set, lay it out or draw a row, then read back
 * widths, column edges or recorded drawing operations. One fixture holds the services a set points
 * to; a second, derived from it, adds a filled row record for the drawing tests. A stored choice
 * has to be in the profile before a set is built, because construction loads it, whereas the
 * family setting is read again at painting.
 */
#include "clist/window/list_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "clist/model/korvax_policy.h"
#include "clist/common/settings.h"
#include "clist/window/field_chooser_dlg.h"
#include "platform/headless_canvas.h"
#include "platform/headless_system_settings.h"
#include "platform/ini_profile.h"

namespace kx::clist {
namespace {

using ::testing::ElementsAreArray;

// Headless measures: the row font draws 8 pixels a character, the bold one 9; both 16 high.
Font MakeFont(int32_t height, int32_t weight = 400, int32_t width = 0) {
  // With the width left at 0 the headless canvas derives a character's width from the height: half
  // of it, plus one pixel in bold. A bold font 32 high therefore draws 17 pixels a character.
  Font f;
  f.height = height;
  f.weight = weight;
  f.width = width;
  return f;
}
const Font kRowFont = MakeFont(16);
const Font kBoldFont = MakeFont(16, 700);

// Make passes the addresses of the service members, so a set must be gone before the fixture is.
// The tests hold it in a local, which ends first.
class ListColumnsTest : public ::testing::Test {
 protected:
  std::unique_ptr<CListColumns> Make(int plan) {
    auto set = std::make_unique<CListColumns>(ColumnEnv{plan, &settings, &profile, &policy, &system});
    set->SetFonts(kRowFont, kBoldFont);
    return set;
  }
  // Call this before Make, or the set has already loaded its choice. The key suffix must match the
  // plan: plan 4 is kept under "5013", the others under their own number.
  void Store(int plan, const char* tags, const char* widths) {
    const std::string n = plan == 4 ? "5013" : std::to_string(plan);
    profile.SetString("Client list", "FieldTagsT" + n, tags);
    profile.SetString("Client list", "FieldWidthT" + n, widths);
  }
  static HeadlessCanvas Screen() { return HeadlessCanvas({1920, 1080}, {0, 0, 1920, 1080}); }

  // Tags in display order and their widths.
  static std::vector<int> OrderTags(const CListColumns& c) {
    std::vector<int> tags;
    for (int slot : c.Order()) tags.push_back(c.Column(slot).tag);
    return tags;
  }
  // The tag must be one the plan catalogues: SlotOfTag answers -1 for others, and Width and Column
  // index their arrays without a check.
  static int32_t WidthOf(const CListColumns& c, int tag) { return c.Width(c.SlotOfTag(tag)); }
  static const ColumnDesc& Col(const CListColumns& c, int tag) {
    return c.Column(c.SlotOfTag(tag));
  }

  MemoryProfile profile;
  Settings settings;
  cKorvaxPolicy policy;
  HeadlessSystemSettings system;
};

// Every catalogued tag in slot order without those listed.
std::vector<int> RestOf(int plan, std::vector<int> first) {
  // The listed tags lead the result and the remaining ones follow in catalogue order, which is how
  // a loaded choice orders the columns it does not name.
  std::vector<int> out = first;
  for (const CatalogueEntry& e : ColumnCatalogue(plan))
    if (std::find(first.begin(), first.end(), e.tag) == first.end()) out.push_back(e.tag);
  return out;
}

TEST_F(ListColumnsTest, WithoutAStoredChoiceTheDefaultsShowInTagOrder) {
  auto c = Make(1);
  EXPECT_EQ(c->CatalogueSize(), 32);
  EXPECT_EQ(c->SlotOfTag(3), -1);
  EXPECT_EQ(c->SlotOfTag(25), 12);
  // Collected by ascending tag, because the default order goes by tag and not by slot. The two
  // differ: tag 25 sits in slot 12 although more than twelve smaller tags are catalogued.
  std::vector<int> byTag;
  for (int tag = 1; tag < kColumnSlots; ++tag)
    if (c->SlotOfTag(tag) >= 0) byTag.push_back(tag);
  EXPECT_THAT(OrderTags(*c), ElementsAreArray(byTag));
  const std::vector<int> shown{1, 2, 4, 5, 7, 10, 13, 14, 15, 16};
  for (int tag : byTag)
    EXPECT_EQ(WidthOf(*c, tag), std::ranges::count(shown, tag) ? -1 : 0) << tag;
  EXPECT_EQ(Col(*c, 2).title, "Name");
}

TEST_F(ListColumnsTest, AnyOtherPlanHasAnEmptyCatalogueAndDrawsNothing) {
  auto c = Make(7);
  EXPECT_EQ(c->CatalogueSize(), 0);
  EXPECT_TRUE(c->Order().empty());
  HeadlessCanvas dc = Screen();
  c->DrawCells(dc, 0, false);
  EXPECT_TRUE(dc.Texts().empty());
  // Without columns there is no choice to write, so no key appears and the read below falls back
  // to its own "none".
  c->SaveChoice();
  EXPECT_EQ(profile.GetString("Client list", "FieldTagsT7", "none"), "none");
}

TEST_F(ListColumnsTest, StoredChoiceGivesOrderAndWidths) {
  struct Case {
    const char* name;
    const char* tags;
    const char* widths;
    std::vector<int> first;                      // the stored tags kept, in order
    std::vector<std::pair<int, int>> widthOf;    // tag, width
  } cases[] = {
      {"plain", " 2 ,1 ,5", " 120 ,-1 ,0", {2, 1, 5}, {{2, 120}, {1, -1}, {5, 0}, {4, 0}}},
      {"commas and spaces alike", "16,4  10", "30,,-1 ,0", {16, 4, 10},
       {{16, 30}, {4, -1}, {10, 0}, {1, 0}}},
      // A token that is not a number reads as 0 and names no column, like 40 and 3; a tag
      // named twice keeps its first place.
      {"unknown, junk and repeated tags", " 2 ,x ,40 ,3 ,1 ,2", " 50 ,60 ,70 ,80 ,90 ,10",
       {2, 1}, {{2, 50}, {1, 90}}},
      {"more tags than widths", " 1 ,2", " 75", {1, 2}, {{1, 75}, {2, 0}}},
  };
  // Widths pair with tags by position, counting the dropped tokens too: in the junk case tag 1 is
  // the fifth token and takes the fifth width, 90, and the last width, 10, goes away with the
  // repeated 2. A run of separators counts as one, so "30,,-1 ,0" is three widths. A tag left out
  // of the list is hidden even if the defaults show it, as tag 4 is in the first case.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Store(1, k.tags, k.widths);
    auto c = Make(1);
    EXPECT_THAT(OrderTags(*c), ElementsAreArray(RestOf(1, k.first)));
    for (auto [tag, w] : k.widthOf) EXPECT_EQ(WidthOf(*c, tag), w) << tag;
  }
}

TEST_F(ListColumnsTest, StoredChoiceWithoutAPositiveWidthOrTagsGivesTheDefaults) {
  // An automatic -1 is not a positive width, so the first pair counts as no choice even though it
  // names column 2 as shown. Tag 1 tells the outcomes apart: stored as 0, it comes back as -1 from
  // the defaults.
  const char* widths[][2] = {{" 1 ,2 ,4", " 0 ,-1 ,0"}, {"", " 100"}, {" 1 ,2", ""}};
  for (auto& w : widths) {
    Store(2, w[0], w[1]);
    auto c = Make(2);
    EXPECT_EQ(WidthOf(*c, 1), -1) << w[0] << "/" << w[1];
    EXPECT_EQ(WidthOf(*c, 4), 0);
    EXPECT_EQ(OrderTags(*c).front(), 1);
  }
}

TEST_F(ListColumnsTest, SavedChoiceRoundTripsThroughTheProfile) {
  Store(4, " 5 ,1 ,2", " 90 ,-1 ,200");
  {
    auto c = Make(4);
    // Tag 2 is hidden and tag 37 is shown after loading, so the saved text must come from the
    // set's current widths and not from the strings it read.
    c->SetWidth(c->SlotOfTag(2), 0);
    c->SetWidth(c->SlotOfTag(37), 44);
    c->SaveChoice();
    c->SaveChoice();  // once only
  }
  std::string expectTags = " 5 ,1 ,2", expectWidths = " 90 ,-1 ,0";
  // RestOf puts the three stored tags first again; they are skipped because the expected strings
  // already begin with them.
  for (int tag : RestOf(4, {5, 1, 2})) {
    if (tag == 5 || tag == 1 || tag == 2) continue;
    expectTags += " ," + std::to_string(tag);
    expectWidths += tag == 37 ? " ,44" : " ,0";
  }
  // The profile keeps values without their leading blank.
  EXPECT_EQ(profile.GetString("client LIST", "FieldTagsT5013", ""), expectTags.substr(1));
  EXPECT_EQ(profile.GetString("Client list", "FieldWidthT5013", ""), expectWidths.substr(1));

  // A fresh set has only the profile to go by, so equal order and widths show that what was
  // written can be read back.
  auto again = Make(4);
  EXPECT_THAT(OrderTags(*again), ElementsAreArray(RestOf(4, {5, 1, 2})));
  EXPECT_EQ(WidthOf(*again, 5), 90);
  EXPECT_EQ(WidthOf(*again, 2), 0);
  EXPECT_EQ(WidthOf(*again, 37), 44);
}

TEST_F(ListColumnsTest, AChoiceOfAutomaticColumnsIsBackAfterTheLayoutIsSaved) {
  {
    auto c = Make(1);
    ASSERT_TRUE(c->RunFieldChooser([](CCListFieldDlg& dlg) {
      dlg.SetChecked(4, false);
      dlg.SetChecked(6, true);
      return true;
    }));
    HeadlessCanvas dc = Screen();
    // This layout records the pixel width of the automatic columns, which SaveChoice writes in
    // place of -1. A list holding only -1 and 0 would be taken as no choice at the next load, and
    // the defaults would bring column 4 back and hide column 6.
    c->Layout(dc);
    EXPECT_EQ(WidthOf(*c, 6), -1);  // automatic while shown, so a zoom measures it again
    c->SaveChoice();
  }
  auto again = Make(1);
  EXPECT_EQ(WidthOf(*again, 4), 0);
  EXPECT_GT(WidthOf(*again, 6), 0);
  EXPECT_GT(WidthOf(*again, 1), 0);
}

TEST_F(ListColumnsTest, ManagedLayoutKeepsHeldColumnsHiddenAndShowsTheOthersAgain) {
  Store(1, " 1 ,2 ,4", " 100 ,0 ,-1");
  // The bit is set before Make because the held columns are found while the stored choice is
  // loaded: a tag listed with width 0 is held, one missing from the list is not.
  policy.ReplacePreferenceBits(0, CListColumns::kManagedLayoutBit);
  auto c = Make(1);
  EXPECT_TRUE(c->HeldHidden(2));
  EXPECT_FALSE(c->HeldHidden(5));  // hidden only because the stored list left it out
  c->SetWidth(c->SlotOfTag(4), 0);  // hidden by the user now
  c->SaveChoice();
  const std::string widths = profile.GetString("Client list", "FieldWidthT1", "");
  // Tag 1 keeps 100, the held tag 2 stays 0, and tag 4 is written as -1 although it was just
  // hidden, so it shows again next time. The fourth value belongs to a column the stored list left
  // out.
  EXPECT_EQ(widths.substr(0, 14), "100 ,0 ,-1 ,-1");
  // The held column's ",0" starts at position 4. Searching from position 8, past it, finds a zero
  // only if another column was saved hidden.
  EXPECT_EQ(widths.find(",0", 8), std::string::npos);

  policy.ReplacePreferenceBits(0, 0);
  // The profile still stores 0 for tag 2, but without the policy bit that is an ordinary hidden
  // column.
  EXPECT_FALSE(Make(1)->HeldHidden(2));
}

TEST_F(ListColumnsTest, LayoutPlacesShownColumnsFromTheirWidthBasis) {
  auto c = Make(1);
  HeadlessCanvas dc = Screen();
  int32_t total = 0, rowHeight = 0;
  c->Measure(dc, &total, &rowHeight);
  // Bold: 9 pixels a character; the indent's size is added to an automatic width.
  struct Edge {
    int tag;
    int32_t left, right;
  } edges[] = {
      {1, 10, 92},      // "999999999": 81 + 1
      {2, 92, 325},     // 25 characters: 225 + 8
      {4, 325, 432},    // "999-999-999"
      {5, 432, 530},    // "31-12-1999"
      {6, 530, 530},    // hidden
      {7, 530, 628},    // " Language "
      {10, 628, 1086},  // 50 characters
      {13, 1086, 1229}, {14, 1229, 1345},
      {15, 1345, 1470},  // " Resticted   ": 13 characters
      {16, 1470, 1685},
  };
  for (const Edge& e : edges) {
    EXPECT_EQ(Col(*c, e.tag).left, e.left) << e.tag;
    EXPECT_EQ(Col(*c, e.tag).right, e.right) << e.tag;
  }
  // The total is the right edge of the last shown column and so includes the left margin of 10.
  // The row height is 16 for the text and 4 for padding.
  EXPECT_EQ(total, 1685);
  EXPECT_EQ(rowHeight, 20);
  EXPECT_EQ(c->AveCharWidth(), 9);
  EXPECT_FALSE(c->IsDirty());
  EXPECT_EQ(dc.GetFont(), Font{});  // the caller's font again

  // A fixed width is kept as it is; the columns after it move.
  c->SetWidth(c->SlotOfTag(5), 50);
  c->SetWidth(c->SlotOfTag(4), 0);
  EXPECT_TRUE(c->IsDirty());
  c->Measure(dc, &total, &rowHeight);
  EXPECT_EQ(Col(*c, 5).left, 325);
  EXPECT_EQ(Col(*c, 5).right, 375);
  // Hiding column 4 takes away its 107 pixels, and column 5 shrinks from 98 to 50, which is 48
  // less.
  EXPECT_EQ(total, 1685 - 107 - 48);
  // Other types' restricted sample is one character longer.
  auto t2 = Make(2);
  t2->Layout(dc);
  EXPECT_EQ(Col(*t2, 15).right - Col(*t2, 15).left, 14 * 9 + 8);
}

// With the header's font known, an automatic column is as wide as its whole title, so a long
// French title is not cut; the fixed widths keep their own. Printed, it holds its title in the
// printer's bold font instead.
TEST_F(ListColumnsTest, AnAutomaticColumnHoldsItsWholeTitleInTheHeader) {
  // Set before Make because a column's title is loaded only once.
  settings.language = 'F';
  auto c = Make(1);
  c->SetWidth(c->SlotOfTag(4), 60);
  c->SetHeaderFont(MakeFont(12), 18);
  HeadlessCanvas dc = Screen();
  c->Layout(dc);
  // Headless: the header font draws 6 pixels a character; insets 2 x 4 and the sort mark 13.
  const ColumnDesc& date = Col(*c, 5);
  EXPECT_EQ(date.title, "Date de naissance");
  // The title needs 102 + 8 + 13 = 123 pixels in the header, more than the 98 the date sample
  // gives, so the title decides the width.
  EXPECT_EQ(date.right - date.left, 17 * 6 + 8 + 13);
  EXPECT_EQ(Col(*c, 1).right - Col(*c, 1).left, 82);   // the sample is wider than "N° client"
  EXPECT_EQ(Col(*c, 4).right - Col(*c, 4).left, 60);   // a width of its own stays

  HeadlessCanvas printer({5000, 6600}, {0, 0, 5000, 6600}, nullptr, true);
  // A printing layout measures the font selected in the canvas, so it must be chosen first. This
  // one averages 9 pixels a character like the screen's bold font, which leaves the indent of 8
  // unscaled.
  printer.SetFont(MakeFont(16, 700));
  c->Layout(printer, true);
  // 17 bold characters of 9 pixels and the indent, scaled from the screen's 9-pixel character.
  EXPECT_EQ(Col(*c, 5).right - Col(*c, 5).left, 17 * 9 + 8);
  EXPECT_EQ(Col(*c, 1).left, 0);  // the page's margin stands for the screen's
}

TEST_F(ListColumnsTest, LayoutFollowsAChangedFontAndStaysLazyOtherwise) {
  auto c = Make(1);
  HeadlessCanvas dc = Screen();
  c->Layout(dc);
  const int32_t before = c->TotalWidth();
  c->Layout(dc);
  EXPECT_EQ(c->TotalWidth(), before);
  // New fonts alone must bring a new layout: the test does not mark the set dirty itself. The bold
  // character goes from 9 to 17 pixels, and column 1 then ends at 10 + 153 + 1 = 164.
  c->SetFonts(MakeFont(32), MakeFont(32, 700));
  c->Layout(dc);
  EXPECT_EQ(c->AveCharWidth(), 17);
  EXPECT_EQ(Col(*c, 1).right, 10 + 9 * 17 + 1);
}

TEST_F(ListColumnsTest, PrintingScalesFixedWidthsToThePrinterFont) {
  auto c = Make(1);
  c->SetWidth(c->SlotOfTag(2), 100);
  HeadlessCanvas screen = Screen();
  c->Layout(screen);
  ASSERT_EQ(c->AveCharWidth(), 9);

  HeadlessCanvas printer({5000, 6600}, {0, 0, 5000, 6600}, nullptr, true);
  printer.SetFont(MakeFont(40, 400, 20));
  // Scaling from 9 to 20 pixels a character rounds up, which is what adding 8 before dividing by 9
  // does. The indent of 1 becomes 3, the indent of 8 becomes 18 and the fixed width of 100 becomes
  // 223.
  c->Layout(printer, true);
  // The sample in the printer font, and the indent scaled as 20 pixels to the screen's 9.
  EXPECT_EQ(Col(*c, 1).right - Col(*c, 1).left, 9 * 20 + (20 + 8) / 9);
  EXPECT_EQ(Col(*c, 1).indentPx, -(20 + 8) / 9);
  EXPECT_EQ(Col(*c, 2).indentPx, (8 * 20 + 8) / 9);
  EXPECT_EQ(Col(*c, 2).right - Col(*c, 2).left, (100 * 20 + 8) / 9);
  EXPECT_EQ(Col(*c, 2).textHeight, 40);
  EXPECT_EQ(c->AveCharWidth(), 9);  // the screen's is kept
  EXPECT_TRUE(c->IsDirty());        // so the screen is laid out again
  // Printing scales only the placed edges. The stored width is still 100, so the screen gets 100
  // again and not 223.
  c->Layout(screen);
  EXPECT_EQ(Col(*c, 2).right - Col(*c, 2).left, 100);
}

class ListColumnsDrawTest : public ListColumnsTest {
 protected:
  void SetUp() override {
    rec.Set(CLstRec::kClient, "1234");
    rec.Set(CLstRec::kName, "Martin, Jean");
    rec.Set(CLstRec::kIdNumber, "123-456-789");
    // The 8 characters and 42 blanks fill the 50 characters the status column shows, so the blanks
    // reach the cell and have to be trimmed there.
    rec.Set(CLstRec::kStatus1, std::string("T1 filed") + std::string(42, ' '));
    rec.SetByte(CLstRec::kRelation, ' ');
  }
  // Matches the whole text as drawn, so a cell that was cut or trimmed is found only in that form.
  // This lets a test prove that a longer text was not drawn.
  static const DrawOp* Find(const HeadlessCanvas& dc, const std::string& text) {
    for (const DrawOp& op : dc.Ops())
      if (op.kind == DrawOp::Text && op.text == text) return &op;
    return nullptr;
  }
  CLstRec rec;
};

TEST_F(ListColumnsDrawTest, CellsAreCutAlignedAndClipped) {
  auto c = Make(1);
  c->SetRow(rec);
  HeadlessCanvas dc = Screen();
  // No layout was asked for: drawing a dirty set lays it out first. The top of 40 puts the text at
  // 42, centring 16 pixels in a row of 20, and the clip leaves one pixel free above and below, 41
  // to 59.
  c->DrawCells(dc, 40, false);

  const DrawOp* number = Find(dc, "1234");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->at, (Point{92 - 1 - 4 * 8, 42}));  // right-aligned, row font
  EXPECT_EQ(number->clip, (Rect{10, 41, 92, 59}));
  EXPECT_EQ(number->font, kRowFont);

  const DrawOp* status = Find(dc, "T1 filed");  // trailing blanks gone
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->at, (Point{628 + 8, 42}));

  // Narrow columns: a left-aligned text ends in "...", a right-aligned one is only clipped.
  c->SetWidth(c->SlotOfTag(2), 100);
  c->SetWidth(c->SlotOfTag(1), 30);
  rec.Set(CLstRec::kClient, "123456789");
  c->SetRow(rec);
  // Without this, Find could return an operation from the first drawing.
  dc.ClearOps();
  c->DrawCells(dc, 0, false);
  // Column 2 now runs from 40 to 140. Ten bold characters take 90 pixels and the indent 8, which
  // fits in 100; an eleventh would need 107.
  const DrawOp* name = Find(dc, "Martin,...");  // measured in bold, as drawn
  ASSERT_NE(name, nullptr);
  EXPECT_LE(name->rect.right, 40 + 100);
  ASSERT_NE(Find(dc, "123456789"), nullptr);
  // The nine digits take 72 pixels in a 30-pixel column, so the text starts at -33, left of the
  // column, and the clip hides the overhang.
  EXPECT_EQ(Find(dc, "123456789")->at.x, 40 - 1 - 72);
}

TEST_F(ListColumnsDrawTest, ACellShowsNoMoreThanItsCharactersAndItsField) {
  auto c = Make(3);
  c->SetWidth(c->SlotOfTag(20), -1);  // postal code: 12 characters of an 8-character field
  // The value fills its field completely. Reading on to the column's 12 characters would append
  // other data, and the whole-text match would then fail.
  rec.Set(CLstRec::kPostal, "H2X1Y4ZZ");
  rec.Set(CLstRec::kAddrProvince, "QC");
  rec.Set(CLstRec::kProvince, "ONT");  // the sample "MM" shows two
  c->SetRow(rec);
  HeadlessCanvas dc = Screen();
  c->DrawCells(dc, 0, false);
  EXPECT_NE(Find(dc, "H2X1Y4ZZ"), nullptr);
  EXPECT_NE(Find(dc, "ON"), nullptr);
  EXPECT_EQ(Find(dc, "ONT"), nullptr);
}

TEST_F(ListColumnsDrawTest, DependantsNamesAreIndentedByThreeSpaces) {
  auto c = Make(1);
  rec.Set(CLstRec::kName, std::string(40, 'N'));
  rec.SetByte(CLstRec::kRelation, 'D');
  c->SetRow(rec);
  // Forty characters go in and the name comes back with thirty. The three spaces are added in
  // front of those thirty, but they do count towards the 25 characters the column shows.
  EXPECT_EQ(c->DisplayName(), "   " + std::string(30, 'N'));
  HeadlessCanvas dc = Screen();
  c->DrawCells(dc, 0, false);
  EXPECT_NE(Find(dc, "   " + std::string(22, 'N')), nullptr);  // the column's 25 characters

  rec.SetByte(CLstRec::kRelation, 'H');
  c->SetRow(rec);
  EXPECT_EQ(c->DisplayName(), std::string(30, 'N'));
}

TEST_F(ListColumnsDrawTest, ColoursAndTheNameFont) {
  // Both colours differ from the fixed ones expected elsewhere in the table, so a match can only
  // come from the system settings.
  system.colors[SystemColor::WindowText] = 0x112233;
  system.colors[SystemColor::HighlightText] = 0x445566;
  struct Case {
    const char* name;
    char role;
    uint8_t notStarted, statusClass;
    bool highlighted, highContrast, printing, familyMoreVisible;
    Color status, name_;
    bool boldName;
  } cases[] = {
      {"plain", ' ', 0, 0, false, false, false, false, 0x000000, 0xC00000, true},
      {"highlighted", ' ', 0, 0, true, false, false, false, 0xFFFFFF, 0xFFFFFF, true},
      {"class 4", ' ', 0, 4, false, false, false, false, 0xFF00FF, 0xC00000, true},
      {"class 4 highlighted", ' ', 0, 4, true, false, false, false, 0x00FFFF, 0xFFFFFF, true},
      {"class 8", ' ', 0, 8, false, false, false, false, 0x0000FF, 0xC00000, true},
      {"not started", ' ', 1, 8, false, false, false, false, 0x999999, 0x999999, true},
      // Light grey on the selection: the grey reads too faintly on a dark band.
      {"not started highlighted", ' ', 1, 8, true, false, false, false, 0xCCCCCC, 0xCCCCCC,
       true},
      {"head, family visible", 'H', 0, 0, false, false, false, true, 0, 0x006400, true},
      {"head", 'H', 0, 0, false, false, false, false, 0, 0xC00000, true},
      {"spouse", 'S', 0, 0, false, false, false, false, 0, 0xC00000, false},
      {"dependant", 'D', 0, 0, false, false, false, false, 0, 0xC00000, false},
      {"high contrast", ' ', 0, 8, false, true, false, false, 0x112233, 0x112233, true},
      {"high contrast highlighted", ' ', 1, 0, true, true, false, false, 0x445566, 0x445566,
       true},
      {"printing", ' ', 0, 8, true, false, true, true, 0, 0, false},
      {"printing not started", 'H', 1, 0, false, true, true, true, 0x999999, 0x999999, false},
  };
  // Together the cases fix the precedence. Printing ignores the selection, the status class and
  // high contrast, but keeps the grey of a return not started. On the screen high contrast wins
  // over that grey, and the grey wins over the status class.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    profile.SetInt("Client list", "FamilyMoreVisible", k.familyMoreVisible ? 1 : 0);
    system.highContrast = k.highContrast;
    auto c = Make(1);
    rec.SetByte(CLstRec::kRelation, uint8_t(k.role));
    rec.SetByte(CLstRec::kNotStarted, k.notStarted);
    rec.SetByte(CLstRec::kClass1, k.statusClass);
    c->SetRow(rec);
    HeadlessCanvas dc({1920, 1080}, {0, 0, 1920, 1080}, nullptr, k.printing);
    Font callers = MakeFont(16);
    // The face is what sets this font apart from the row font, which has the same height and
    // weight. Without it the font checks could not tell the two apart.
    callers.face = "Printer";
    dc.SetFont(callers);
    dc.SetTextColor(0x0A0B0C);
    c->DrawCells(dc, 0, k.highlighted, k.printing);
    const DrawOp* status = Find(dc, "T1 filed");
    // Looked up by the display name because a dependant's text is drawn with its three leading
    // spaces.
    const DrawOp* name = Find(dc, c->DisplayName());
    ASSERT_NE(status, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(status->color, k.status);
    EXPECT_EQ(name->color, k.name_);
    EXPECT_EQ(name->font.Bold(), k.boldName);
    EXPECT_EQ(status->font, k.printing ? callers : kRowFont);
    // Setting a colour returns the previous one, which is how the restored colour is read. The
    // canvas is made anew for the next case, so leaving it at 0 does no harm.
    EXPECT_EQ(dc.SetTextColor(0), 0x0A0B0Cu);  // restored
    EXPECT_EQ(dc.GetFont(), callers);
  }
}

TEST_F(ListColumnsDrawTest, TheFamilySettingChangedInThePreferencesShowsAtTheNextPaint) {
  auto c = Make(1);
  rec.SetByte(CLstRec::kRelation, 'H');
  c->SetRow(rec);
  for (auto [setting, colour] : {std::pair{1, Color(0x006400)}, {0, Color(0xC00000)}}) {
    SCOPED_TRACE(setting);
    // The same set is painted in both passes, so the new colour shows that the setting is read
    // when drawing and not kept from construction.
    profile.SetInt("Client list", "FamilyMoreVisible", setting);
    HeadlessCanvas dc = Screen();
    c->DrawCells(dc, 0, false);
    const DrawOp* name = Find(dc, c->DisplayName());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, colour);
  }
}

TEST_F(ListColumnsTest, FieldChooserStartsFromTheShownColumnsAndChangesOnlyWhatWasChanged) {
  Store(1, " 1 ,2 ,25 ,4", " 120 ,-1 ,60 ,0");
  auto c = Make(1);
  std::vector<int> checkedAtOpen;
  ASSERT_TRUE(c->RunFieldChooser([&](CCListFieldDlg& dlg) {
    EXPECT_EQ(dlg.TemplateId(), 208);
    for (int tag : dlg.Tags())
      if (dlg.Checked(tag)) checkedAtOpen.push_back(tag);
    dlg.SetChecked(2, false);
    dlg.SetChecked(4, true);
    return true;
  }));
  // Column 4 is stored as 0 and opens unticked. Column 25 is shown but cannot be changed here, so
  // confirming must leave its 60 pixels alone.
  EXPECT_THAT(checkedAtOpen, ElementsAreArray({1, 2}));  // 25 has no box
  EXPECT_EQ(WidthOf(*c, 1), 120);  // unchanged keeps its width
  EXPECT_EQ(WidthOf(*c, 2), 0);
  // A newly ticked column has no width to return to, so it becomes automatic.
  EXPECT_EQ(WidthOf(*c, 4), -1);
  EXPECT_EQ(WidthOf(*c, 25), 60);
  EXPECT_TRUE(c->IsDirty());

  // Cancel changes nothing.
  EXPECT_FALSE(c->RunFieldChooser([](CCListFieldDlg& dlg) {
    dlg.SetChecked(1, false);
    return false;
  }));
  EXPECT_EQ(WidthOf(*c, 1), 120);
}

TEST_F(ListColumnsTest, FieldChooserDefaultsMakeTheirColumnsAutomatic) {
  Store(1, " 1 ,16 ,25", " 120 ,80 ,60");
  auto c = Make(1);
  ASSERT_TRUE(c->RunFieldChooser([](CCListFieldDlg& dlg) {
    // Unlike an unchanged tick, the defaults reset widths as well: column 1 was already shown at
    // 120 and still becomes -1. They also differ from those of a set without a stored choice,
    // which shows column 16 and hides column 6.
    dlg.Defaults();
    return true;
  }));
  for (int tag : {1, 2, 5, 6, 10, 12, 13, 14, 15, 37}) EXPECT_EQ(WidthOf(*c, tag), -1) << tag;
  EXPECT_EQ(WidthOf(*c, 16), 0);
  EXPECT_EQ(WidthOf(*c, 11), 0);
  EXPECT_EQ(WidthOf(*c, 25), 60);
}

}  // namespace
}  // namespace kx::clist
