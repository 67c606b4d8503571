/*
 * Drives the header through a headless desktop and checks what the frame, the message box and the
 * header control record. The fixture builds a bar, a header and a column set over an in-memory
 * profile; Open makes them anew for a plan and lays the columns out once. Sent messages mean a
 * sort was requested, posted ones mean a resize or a move, and the tests keep the two apart.
 * Stored preferences must be in the profile before Open when a test depends on the first layout.
 */
#include "clist/window/lockable_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "clist/model/korvax_policy.h"
#include "clist/common/settings.h"
#include "clist/window/header_bar.h"
#include "clist/window/list_columns.h"
#include "platform/headless_desktop.h"
#include "platform/headless_header.h"
#include "platform/headless_message_box.h"
#include "platform/headless_message_window.h"
#include "platform/ini_profile.h"

namespace kx::clist {
namespace {

using ::testing::ElementsAre;

// The frame, boxes, profile and policy outlive each Open, so a test that opens twice keeps its
// stored values and must clear the recorders itself.
class LockableHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the seed and the test name, so tests in one run do not see each
    // other's files.
    folder = std::filesystem::temp_directory_path() /
             ("kx_header_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // The trailing slash is needed because the header joins the folder and the file name without
    // adding one.
    settings.dataPath = folder.string() + "/";
  }
  // The column set is attached to the header and the header refers to the bar, so they go in that
  // order, users first.
  void TearDown() override {
    columns.reset();
    header.reset();
    bar.reset();
    std::filesystem::remove_all(folder);
  }

  // The bar, its header and a column set attached to it, laid out once.
  void Open(int plan) {
    // Assigning a new bar first would destroy the old one while the old header still refers to it.
    columns.reset();
    header.reset();
    bar.reset();
    bar = std::make_unique<CHeaderBar>(desktop, nullptr, &frame);
    header = std::make_unique<CLockableHeader>(desktop, *bar,
                                               HeaderEnv{plan, &settings, &profile, &boxes});
    columns = std::make_unique<CListColumns>(
        ColumnEnv{plan, &settings, &profile, &policy, &desktop.settings});
    Font bold;
    bold.weight = 700;
    columns->SetFonts(Font{}, bold);
    columns->AttachHeader(header.get());
    LayOut();
  }
  void LayOut() {
    // The canvas lasts only for the call; the column set gets it to lay out the columns.
    HeadlessCanvas dc({1920, 1080}, {0, 0, 1920, 1080});
    columns->Layout(dc);
  }
  HeadlessHeader& Control() { return dynamic_cast<HeadlessHeader&>(header->Control()); }
  int Slot(int tag) const { return columns->SlotOfTag(tag); }
  // Tags and widths are matched by position. The keys are those of plan 1, so this has no bearing
  // on tests that open another plan.
  void Store(const char* tags, const char* widths) {
    profile.SetString("Client list", "FieldTagsT1", tags);
    profile.SetString("Client list", "FieldWidthT1", widths);
  }

  std::filesystem::path folder;
  HeadlessDesktop desktop;
  HeadlessMessageWindow frame;
  HeadlessMessageBox boxes;
  MemoryProfile profile;
  Settings settings;
  cKorvaxPolicy policy;
  std::unique_ptr<CHeaderBar> bar;
  std::unique_ptr<CLockableHeader> header;
  std::unique_ptr<CListColumns> columns;
};

// Tag 2 is stored with 120, tag 1 with -1 and tag 5 with 0. The -1 is replaced by a measured
// width, 9 * 9 + 1 = 82, while the 0 is kept: the column has no width but still holds its place in
// the order.
TEST_F(LockableHeaderTest, ItemsAreTheSlotsWithTheStoredOrderAndLaidOutWidths) {
  Store(" 2 ,1 ,5", " 120 ,-1 ,0");
  Open(1);
  ASSERT_EQ(Control().ItemCount(), 32);
  EXPECT_EQ(Control().GetItem(0).title, "Client #");
  EXPECT_EQ(Control().GetItem(0).align, HeaderAlign::Right);
  EXPECT_EQ(Control().GetItem(2).title, "Name");
  EXPECT_EQ(Control().Order(), columns->Order());
  const std::vector<int> order = Control().Order();
  EXPECT_THAT(std::vector<int>(order.begin(), order.begin() + 3),
              ElementsAre(Slot(2), Slot(1), Slot(5)));
  EXPECT_EQ(Control().ItemWidth(Slot(2)), 120);
  EXPECT_EQ(Control().ItemWidth(Slot(1)), 9 * 9 + 1);  // the bold sample's width
  EXPECT_EQ(Control().ItemWidth(Slot(5)), 0);

  // The header sits above the cells: at the left margin, less the horizontal scroll.
  EXPECT_EQ(Control().GetRect(), (Rect{10, 0, 3010, 18}));
  // Both edges move by 25, so the width stays 3000. The bar's ItemsRight stays at 3010, since the
  // scroll moves only the header.
  header->Place(25);
  EXPECT_EQ(Control().GetRect(), (Rect{-15, 0, 2985, 18}));
  EXPECT_EQ(bar->Bar().ItemsRight(), 3010);
}

// Each row is a plan, a slot and the settings in force, with the message expected. For 0x8010 the
// wParam is a list type and for 0x80B2 it is the slot. The T2 name row expects list type 0, which
// guards against taking zero for no type.
TEST_F(LockableHeaderTest, EachClickSortsOnceByListTypeOrByColumn) {
  struct Case {
    const char* name;
    int plan, slot;
    bool sortAll, noSortFile;
    char lang;
    uint32_t message;  // 0: none, a box instead
    WParam wParam;
  } cases[] = {
      {"T1 client number", 1, 0, false, false, 'E', 0x8010, 2},
      {"T1 name", 1, 2, false, false, 'E', 0x8010, 1},
      {"T1 insurance number", 1, 3, false, false, 'E', 0x8010, 8},
      {"T1 birth date", 1, 4, false, false, 'E', 0x8010, 7},
      {"T2 name", 2, 2, false, false, 'E', 0x8010, 0},
      {"T2 year end", 2, 5, false, false, 'E', 0x8010, 1},
      {"T3 date", 3, 4, false, false, 'E', 0x8010, 1},
      {"T5013 year end", 4, 5, false, false, 'E', 0x8010, 1},
      {"T1 age, sorting every column", 1, 5, true, false, 'E', 0x80B2, 5},
      {"T2 contact, sorting every column", 2, 6, true, false, 'E', 0x80B2, 6},
      {"T1 age", 1, 5, false, false, 'E', 0, 0},
      {"T1 age, French", 1, 5, false, false, 'F', 0, 0},
      {"T3 slot 5 with the no-sort file", 3, 5, true, true, 'E', 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The recorders are shared by all the rows, so without clearing them the counts of one message
    // or one box would fail from the second row on.
    frame.Clear();
    boxes.Clear();
    profile.SetInt("Client list", "SortAllColumns", k.sortAll ? 1 : 0);
    // An empty file is enough, as the header looks only at whether it exists. In its row
    // SortAllColumns is on, so the refusal can come only from the file.
    if (k.noSortFile) std::ofstream(folder / "USE-BTRV") << "";
    settings.language = k.lang;
    Open(k.plan);
    // This is -1 for the T1 rows and 2 for the T3 row; a refused click must leave it as it was.
    const int sortedBefore = header->SortedSlot();
    ASSERT_TRUE(Control().UserClick(k.slot));
    if (k.message) {
      ASSERT_EQ(frame.Sent().size(), 1u);
      EXPECT_EQ(frame.Sent()[0], (Message{k.message, k.wParam, 0}));
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_EQ(header->SortedSlot(), k.slot);
      EXPECT_TRUE(Control().IsProgramDrawn(k.slot));
    } else {
      EXPECT_TRUE(frame.Sent().empty());
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, CLockableHeader::UnsortableText(k.lang));
      EXPECT_EQ(header->SortedSlot(), sortedBefore);
      // The name search runs the same routine without a box.
      EXPECT_FALSE(header->SortColumn(k.slot, false));
      // The count is still 1, the box of the click before, so the second call added none.
      EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_TRUE(frame.Posted().empty());
    // Removed after each row, or the file would block sorting in any row added after this one.
    std::filesystem::remove(folder / "USE-BTRV");
  }
}

TEST_F(LockableHeaderTest, UnsortableTextInBothLanguages) {
  EXPECT_EQ(CLockableHeader::UnsortableText('E'),
            "This column cannot be sorted.\n\nTo turn on sorting, go to the \"Preferences\" "
            "menu, select \"User interface\", and check the appropriate box in the \"Client "
            "list\" section.");
  const std::string fr = CLockableHeader::UnsortableText('F');
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins.
  EXPECT_EQ(fr.rfind("Cette colonne ne peut pas \xEAtre tri\xE9" "e.\n\nPour activer", 0), 0u);
  EXPECT_NE(fr.find("\xAB Liste des clients \xBB."), std::string::npos);
}

// The frame here only records what is posted, so the test calls OnHeaderChanged itself, in the
// place of the frame's handler.
TEST_F(LockableHeaderTest, ResizeAndDragAreNoticedOnceAndTakenByTheColumnSet) {
  Open(1);
  ASSERT_TRUE(Control().UserResize(Slot(1), 150));
  ASSERT_EQ(frame.Posted().size(), 1u);
  EXPECT_EQ(frame.Posted()[0], (Message{CHeaderBar::kMsgHeaderChanged, 0, 0}));
  columns->OnHeaderChanged();
  EXPECT_TRUE(columns->IsDirty());
  EXPECT_EQ(columns->Width(Slot(1)), 150);
  EXPECT_EQ(columns->Width(Slot(2)), 25 * 9 + 8);  // what the layout gave it

  ASSERT_TRUE(Control().UserResize(Slot(4), 0));  // dragged shut: hidden
  ASSERT_TRUE(Control().UserDrag(Slot(5), 0));
  // One from the first resize and one each from closing slot 4's column and from the drag, so no
  // change is announced twice.
  EXPECT_EQ(frame.Posted().size(), 3u);
  columns->OnHeaderChanged();
  EXPECT_FALSE(columns->Shown(Slot(4)));
  EXPECT_EQ(columns->Order().front(), Slot(5));
  LayOut();
  EXPECT_EQ(columns->Column(Slot(5)).left, 10);
  // Tag 5 now comes first, at the left margin of 10; tag 1 starts 10 * 9 + 8 = 98 pixels further
  // on, at 108.
  EXPECT_EQ(columns->Column(Slot(1)).left, 10 + 10 * 9 + 8);
  EXPECT_TRUE(frame.Sent().empty());  // nothing sorted
}

// Of the stored tags only 2 has width 0, so it alone is held hidden. Tag 5 is not in the stored
// list at all: it is hidden without being locked.
TEST_F(LockableHeaderTest, ManagedLayoutLocksTheColumnsItHoldsHidden) {
  Store(" 1 ,2 ,4", " 100 ,0 ,-1");
  policy.ReplacePreferenceBits(0, CListColumns::kManagedLayoutBit);
  Open(1);
  EXPECT_TRUE(Control().IsItemLocked(Slot(2)));
  // A locked item refuses the user's resize, and nothing may be posted for it, as the check below
  // confirms.
  EXPECT_FALSE(Control().UserResize(Slot(2), 80));
  EXPECT_FALSE(Control().IsItemLocked(Slot(5)));  // hidden, but not held
  EXPECT_FALSE(Control().IsItemLocked(Slot(1)));
  EXPECT_TRUE(frame.Posted().empty());

  policy.ReplacePreferenceBits(0, 0);
  // The lock is worked out by the column set, so after the policy change it is marked dirty and
  // laid out again before the lock is expected to be gone.
  columns->MarkDirty();
  LayOut();
  EXPECT_FALSE(Control().IsItemLocked(Slot(2)));
}

TEST_F(LockableHeaderTest, ProgramDrawnItemsShowTheSortMarkOrTheListTypeBar) {
  Open(1);
  // On T1 no column is sorted at first, so these four are program-drawn purely for their list
  // types.
  for (int slot = 0; slot < 8; ++slot)
    EXPECT_EQ(Control().IsProgramDrawn(slot), slot == 0 || (slot >= 2 && slot <= 4)) << slot;
  EXPECT_EQ(header->SortedSlot(), -1);

  Open(2);
  EXPECT_EQ(header->SortedSlot(), 2);
  // Set after Open on purpose: the header reads the preference at each click.
  profile.SetInt("Client list", "SortAllColumns", 1);
  Control().UserClick(7);
  EXPECT_TRUE(Control().IsProgramDrawn(7));
  EXPECT_TRUE(Control().IsProgramDrawn(2));  // has its own list type
  Control().UserClick(0);
  // Slot 7 was program-drawn just for being sorted, so it loses that once the sort moves to slot
  // 0.
  EXPECT_FALSE(Control().IsProgramDrawn(7));

  const SystemSettings& sys = desktop.settings;
  const Rect sorted = Control().ItemRect(0), plain = Control().ItemRect(2);
  // Slot 2 is painted pressed, so its drawing is shifted by 1 to the right; the + 1 in the checks
  // below is that shift.
  HeadlessCanvas dc = Control().Paint(/*pressed*/ 2);
  std::vector<DrawOp> lines = dc.OpsOf(DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);  // the triangle of the sorted item
  for (const DrawOp& l : lines) {
    // At a height of 18 the mark's left edge is 18 / 4 + 18 / 2 = 13 pixels before the item's
    // right edge, the same as 18 * 3 / 4.
    EXPECT_GE(l.at.x, sorted.right - 18 * 3 / 4);
    EXPECT_LE(std::max(l.at.x, l.to.x), sorted.right);
  }
  EXPECT_EQ(lines[0].pen.color, sys.GetColor(SystemColor::ButtonShadow));
  EXPECT_EQ(lines[2].pen.color, sys.GetColor(SystemColor::ButtonHighlight));
  EXPECT_LT(lines[0].at.y, lines[0].to.y);  // pointing up

  // The name item only has its list type: a bar 3 pixels high, moved as it is pressed.
  bool bar3 = false;
  for (const DrawOp& f : dc.OpsOf(DrawOp::Fill))
    if (f.color == sys.GetColor(SystemColor::ButtonShadow) && f.rect.left >= plain.left &&
        f.rect.right <= plain.right + 1) {
      EXPECT_EQ(f.rect.Height(), 3);
      EXPECT_EQ(f.rect.right, plain.right + 1 - 18 / 4);
      bar3 = true;
    }
  // The loop checks nothing when no fill matches, so the flag proves that the bar was drawn.
  EXPECT_TRUE(bar3);
  for (const DrawOp& t : dc.OpsOf(DrawOp::Text)) {
    if (t.text != "Name") continue;
    EXPECT_GE(t.clip.left, plain.left + 1 + 4);
    EXPECT_EQ(t.clip.right, plain.right + 1 - 4 - 13);
  }
}

// Saving also detaches the column set from the header, and the tags go under a key ending in the
// plan, here T3.
TEST_F(LockableHeaderTest, SavingRemovesTheItems) {
  Open(3);
  columns->SaveChoice();
  EXPECT_EQ(Control().ItemCount(), 0);
  EXPECT_EQ(columns->Header(), nullptr);
  EXPECT_FALSE(profile.GetString("Client list", "FieldTagsT3", "").empty());
}

}  // namespace
}  // namespace kx::clist
