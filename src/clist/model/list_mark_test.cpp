#include "list_mark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db_trav.h"
#include "fam_grp.h"
#include "module_state.h"
#include "platform/headless_progress.h"
#include "row_test_support.h"
#include "row_window.h"
#include "test_practice.h"

namespace kx::clist {
namespace {

using testing::Client;
using testing::Practice;
using V = std::vector<int32_t>;

constexpr int kHead = 1, kSpouse = 2, kDep = 3;

// A row as the builder fills it: the client, the name shown and, in a family, the head.
CListRow Row(int32_t client, const char* name, int32_t head = 0) {
  CListRow r;
  r.client = client;
  r.headClient = head ? head : client;
  r.SetName(name);
  return r;
}

// Marks over a practice of ten clients whose name order, number order and key-3 order all
// differ; the list's cursor is chosen by each test.
class ListMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Module().Reset();
    // client, name, key 3 (insurance number): name order 7 3 9 1 5 2 8 4 10 6.
    const struct { int32_t client; const char* name; int32_t number; } table[] = {
        {1, "Dion", 900},  {2, "Gagne", 100}, {3, "Bedard", 800}, {4, "Lavoie", 200},
        {5, "Fortin", 700}, {6, "Roy", 300},   {7, "Allard", 600}, {8, "Hebert", 400},
        {9, "Cote", 500},  {10, "Morin", 50},
    };
    for (const auto& t : table) {
      p.Add(Client{t.client, "AB", t.name, 0, 0, false, t.number});
      names[t.client] = t.name;
    }
  }
  void TearDown() override { Module().Reset(); }

  // The list on `key`, seen by a user who sees everyone.
  void UseKey(int key) {
    cursor = std::make_unique<CDbTrav>(p.File(), 0, p.Plan(), key, "AB", "", true, "", true,
                                       nullptr);
    marks.SetCursorSource([this] { return cursor.get(); });
  }
  CListRow RowOf(int32_t client) { return Row(client, names[client]); }
  void Range(int32_t a, int32_t b) {
    ASSERT_FALSE(marks.SetRangeEndPoint(RowOf(a)));
    ASSERT_FALSE(marks.SetRangeEndPoint(RowOf(b)));
  }
  bool Toggle(int32_t client) {
    CListRow r = RowOf(client);
    return marks.Toggle(r);
  }
  // The clients the view would draw marked, by client number.
  V Shown() {
    V out;
    for (int32_t c = 1; c <= 10; ++c)
      if (marks.IsMarked(RowOf(c))) out.push_back(c);
    return out;
  }
  V Walked() { return MarkedClientsList(marks, false); }

  Practice p;
  std::map<int32_t, const char*> names;
  std::unique_ptr<CDbTrav> cursor;
  ListMark marks{22};
};

TEST_F(ListMarkTest, SingleMarksToggleAndSetTheRowFlag) {
  UseKey(0);
  CListRow r = RowOf(4);
  EXPECT_FALSE(marks.AnyMarked());
  EXPECT_FALSE(marks.Toggle(r));
  EXPECT_EQ(r.marked, 1);
  EXPECT_TRUE(marks.IsMarked(r));
  EXPECT_TRUE(marks.AnyMarked());
  EXPECT_FALSE(marks.Toggle(r));
  EXPECT_EQ(r.marked, 0);
  EXPECT_FALSE(marks.AnyMarked());

  Toggle(6), Toggle(2), Toggle(9), Toggle(2);
  EXPECT_EQ(marks.Entries(), (V{6, 9}));  // a removed entry closes up, order kept
  EXPECT_EQ(Walked(), (V{6, 9}));
  CListRow empty;  // the empty row after the last one
  EXPECT_FALSE(marks.Toggle(empty));
  EXPECT_FALSE(marks.IsMarked(empty));
  marks.Clear();
  EXPECT_FALSE(marks.AnyMarked());
  EXPECT_EQ(Walked(), V{});
}

// The end points may come in either order; the lower one in the list's order starts.
TEST_F(ListMarkTest, RangeEndsInEitherOrder) {
  struct Case {
    int key;
    int32_t first, second, start, end;
    V shown;
  } cases[] = {
      {0, 3, 6, 3, 6, {3, 4, 5, 6}},
      {0, 6, 3, 3, 6, {3, 4, 5, 6}},
      {1, 9, 5, 9, 5, {1, 5, 9}},  // Cote .. Fortin: Cote, Dion, Fortin
      {1, 5, 9, 9, 5, {1, 5, 9}},
      {1, 4, 4, 4, 4, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + ": " + std::to_string(c.first) + ", " +
                 std::to_string(c.second));
    UseKey(c.key);
    marks.Clear();
    Range(c.first, c.second);
    EXPECT_EQ(marks.RangeStartClient(), c.start);
    EXPECT_EQ(marks.RangeEndClient(), c.end);
    EXPECT_EQ(Shown(), c.shown);
    // A complete range takes no third point.
    EXPECT_TRUE(marks.SetRangeEndPoint(RowOf(10)));
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(ListMarkTest, OnePointIsARangeOfThatRow) {
  UseKey(1);
  EXPECT_TRUE(marks.SetRangeEndPoint(CListRow{}));  // the empty row is no end point
  EXPECT_FALSE(marks.AnyMarked());
  ASSERT_FALSE(marks.SetRangeEndPoint(RowOf(8)));
  EXPECT_EQ(marks.GetRangeState(), ListMark::kRangeStarted);
  EXPECT_TRUE(marks.AnyMarked());
  EXPECT_EQ(Shown(), V{8});
  EXPECT_EQ(Walked(), V{8});
}

TEST_F(ListMarkTest, UnmarksInsideTheRangeAndSingleMarksOutsideIt) {
  UseKey(1);  // names: Allard 7, Bedard 3, Cote 9, Dion 1, Fortin 5, Gagne 2, Hebert 8, ...
  Toggle(6);  // Roy, outside the coming range
  Range(8, 3);  // Bedard .. Hebert
  EXPECT_EQ(Shown(), (V{1, 2, 3, 5, 6, 8, 9}));
  Toggle(9);  // unmarked inside the range
  Toggle(5);
  Toggle(5);  // and marked again
  Toggle(10);  // Morin, outside
  EXPECT_EQ(marks.Entries(), (V{6, -9, 10}));
  EXPECT_EQ(marks.MarkedCount(), 2);
  EXPECT_EQ(marks.UnmarkedCount(), 1);
  EXPECT_EQ(Shown(), (V{1, 2, 3, 5, 6, 8, 10}));
  // The single marks first, then the range in name order without the unmarked client.
  EXPECT_EQ(Walked(), (V{6, 10, 3, 1, 5, 2, 8}));
}

TEST_F(ListMarkTest, ASingleMarkInsideALaterRangeIsHandedOutOnce) {
  UseKey(0);
  Toggle(4);
  Range(3, 5);
  EXPECT_EQ(Walked(), (V{4, 3, 5}));
  Toggle(4);  // the mark inside the range becomes an unmark
  EXPECT_EQ(marks.Entries(), V{-4});
  EXPECT_EQ(Walked(), (V{3, 5}));
}

TEST_F(ListMarkTest, ARangeOnAnotherNumericKeyComparesClientNumbersAndWalksThemAll) {
  UseKey(3);  // insurance numbers: order 10 2 4 6 8 9 7 5 3 1
  Range(7, 3);
  EXPECT_EQ(marks.RangeStartClient(), 3);
  EXPECT_EQ(Shown(), (V{3, 4, 5, 6, 7}));
  Toggle(6);
  // Every client shown marked is handed out, in the list's order, though they are not
  // together in it.
  EXPECT_EQ(Walked(), (V{4, 7, 5, 3}));
}

TEST_F(ListMarkTest, ANameRangeTakesEveryRowOfItsEndNames) {
  p.Add({{11, "AB", "Cote"}, {12, "AB", "Hebert"}, {13, "AB", "COTE"}});
  names[11] = names[13] = "Cote";
  names[12] = "Hebert";
  UseKey(1);  // Cote 9, 11, 13 and Hebert 8, 12, ordered by client within a name
  Range(13, 8);  // the start point is the last Cote, the end the first Hebert
  EXPECT_EQ(Walked(), (V{9, 11, 13, 1, 5, 2, 8, 12}));
}

TEST_F(ListMarkTest, TheWalkSkipsClientsTheUserMayNotSee) {
  p.Add({{11, "ZZ", "Dupont"}});
  names[11] = "Dupont";
  cursor = std::make_unique<CDbTrav>(p.File(), 0, p.Plan(), 1, "AB", "AB", false, "", true,
                                     nullptr);
  marks.SetCursorSource([this] { return cursor.get(); });
  Range(9, 5);  // Cote .. Fortin: Dupont lies between, another user's
  EXPECT_EQ(Walked(), (V{9, 1, 5}));
}

TEST_F(ListMarkTest, FullEntriesRefuseAndTellTheUser) {
  UseKey(0);
  std::vector<MarkNotice> told;
  marks.SetNotice([&told](MarkNotice n) { told.push_back(n); });
  Range(1, 3);
  Toggle(2);  // one unmark inside the range
  for (int32_t c = 100; c < 199; ++c) {
    CListRow r = Row(c, "X");
    ASSERT_FALSE(marks.Toggle(r)) << c;
  }
  ASSERT_EQ(marks.MarkedCount() + marks.UnmarkedCount(), ListMark::kMaxEntries);
  EXPECT_TRUE(told.empty());

  // A new mark, or an unmark inside the range, is refused: nothing changes.
  CListRow outside = Row(500, "X");
  EXPECT_TRUE(marks.Toggle(outside));
  EXPECT_EQ(outside.marked, 0);
  EXPECT_FALSE(marks.IsMarked(outside));
  CListRow inside = RowOf(3);
  inside.marked = 1;
  EXPECT_TRUE(marks.Toggle(inside));
  EXPECT_EQ(inside.marked, 1);
  EXPECT_TRUE(marks.IsMarked(inside));
  EXPECT_EQ(told, (std::vector<MarkNotice>{MarkNotice::kEntriesFull, MarkNotice::kEntriesFull}));
  EXPECT_EQ(MarkedClientsList(marks, true).size(), 99u + 2u);

  // What takes no new entry still works: an unmark, a re-mark inside the range.
  CListRow old = Row(150, "X");
  EXPECT_FALSE(marks.Toggle(old));
  EXPECT_FALSE(marks.IsMarked(old));
  CListRow two = RowOf(2);
  EXPECT_FALSE(marks.Toggle(two));
  EXPECT_TRUE(marks.IsMarked(two));
  EXPECT_FALSE(marks.Toggle(outside));  // room again
  EXPECT_TRUE(marks.IsMarked(outside));
}

TEST_F(ListMarkTest, ASortKindChangeKeepsSingleMarksAndDropsTheRange) {
  UseKey(0);
  std::vector<MarkNotice> told;
  marks.SetNotice([&told](MarkNotice n) { told.push_back(n); });
  Toggle(9);
  Range(2, 5);
  Toggle(3);
  marks.SetMarkSortKind(22);  // the same kind: nothing changes
  EXPECT_EQ(Shown(), (V{2, 4, 5, 9}));
  EXPECT_TRUE(told.empty());

  marks.SetMarkSortKind(21);  // the same key, another kind: the range belonged to kind 22
  EXPECT_EQ(marks.SortKind(), 21);
  EXPECT_EQ(marks.GetRangeState(), ListMark::kNoRange);
  EXPECT_EQ(told, std::vector<MarkNotice>{MarkNotice::kRangeDropped});
  EXPECT_EQ(Shown(), V{9});
  EXPECT_EQ(Walked(), V{9});
  // The unmark went with its range: a new range over the same clients is whole.
  Range(2, 5);
  EXPECT_EQ(Shown(), (V{2, 3, 4, 5, 9}));
  marks.Clear();
  marks.SetMarkSortKind(22);
  EXPECT_EQ(told.size(), 1u);  // no range, nothing to tell
}

TEST_F(ListMarkTest, ACancelEndsTheRangeWalkKeepingWhatWasHandedOut) {
  UseKey(0);
  Toggle(9);
  Range(2, 6);
  HeadlessProgressDlg progress;
  int32_t c = 0;
  ASSERT_TRUE(marks.GetFirstMarked(c, &progress));
  EXPECT_EQ(c, 9);
  ASSERT_TRUE(marks.GetNextMarked(c, &progress));
  EXPECT_EQ(c, 2);
  progress.SetCancelled(true);
  EXPECT_FALSE(marks.GetNextMarked(c, &progress));
  EXPECT_FALSE(marks.GetNextMarked(c, &progress));
  progress.SetCancelled(false);
  EXPECT_EQ(MarkedClientsList(marks, false, &progress), (V{9, 2, 3, 4, 5, 6}));
}

TEST_F(ListMarkTest, ACopyWalksOnItsOwn) {
  UseKey(1);
  Toggle(10);
  Range(3, 1);  // Bedard, Cote, Dion
  int32_t c = 0;
  ASSERT_TRUE(marks.GetFirstMarked(c, nullptr));
  ASSERT_TRUE(marks.GetNextMarked(c, nullptr));
  EXPECT_EQ(c, 3);
  // A copy taken in the middle of the range goes on from the same place.
  ListMark copy(marks);
  ASSERT_TRUE(copy.GetNextMarked(c, nullptr));
  EXPECT_EQ(c, 9);
  // The list through a copy leaves the marks' own walk where it was.
  EXPECT_EQ(MarkedClientsList(marks, true), (V{10, 3, 9, 1}));
  ASSERT_TRUE(marks.GetNextMarked(c, nullptr));
  EXPECT_EQ(c, 9);
  ASSERT_TRUE(marks.GetNextMarked(c, nullptr));
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(marks.GetNextMarked(c, nullptr));
  ASSERT_TRUE(copy.GetNextMarked(c, nullptr));
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(copy.GetNextMarked(c, nullptr));
}

TEST_F(ListMarkTest, WithoutACursorOnlySingleMarksAreHandedOut) {
  Toggle(4);
  ASSERT_FALSE(marks.SetRangeEndPoint(RowOf(1)));
  ASSERT_FALSE(marks.SetRangeEndPoint(RowOf(2)));
  EXPECT_EQ(Walked(), V{4});
}

// Family rows carry the head's name and number: a range of families takes every member.
TEST(ListMarkFamilyTest, ARangeOfFamiliesTakesTheirMembers) {
  Module().Reset();
  Practice p;
  p.Add({{11, "AB", "Adams Paul", 10, kHead},
         {12, "AB", "Adams Marie", 10, kSpouse},
         {21, "AB", "Brown Ann", 20, kHead},
         {22, "AB", "Brown Cy", 20, kDep},
         {31, "AB", "Cole Dee", 30, kHead},
         {41, "AB", "Dunn Fay", 40, kHead},
         {42, "AB", "Dunn Gus", 40, kDep}});
  CFamGrp cursor(p.File(), 0, p.Plan(), 1, "AB", "", true, "", true, nullptr);
  ListMark marks(2);
  marks.SetCursorSource([&cursor]() -> CDbTrav* { return &cursor; });
  // End points on a dependant of the last family and the spouse of the first.
  ASSERT_FALSE(marks.SetRangeEndPoint(Row(42, "Dunn Gus", 41)));
  ASSERT_FALSE(marks.SetRangeEndPoint(Row(12, "Adams Paul", 11)));
  EXPECT_EQ(marks.RangeStartClient(), 11);
  CListRow cy = Row(22, "Brown Ann", 21);
  marks.Toggle(cy);
  EXPECT_FALSE(marks.IsMarked(cy));
  EXPECT_EQ(MarkedClientsList(marks, false), (V{11, 12, 21, 31, 41, 42}));
  // A cancel ends the walk within a family, and before the range's first row.
  HeadlessProgressDlg progress;
  int32_t c = 0;
  ASSERT_TRUE(marks.GetFirstMarked(c, &progress));
  EXPECT_EQ(c, 11);
  progress.SetCancelled(true);
  EXPECT_FALSE(marks.GetNextMarked(c, &progress));
  EXPECT_FALSE(marks.GetFirstMarked(c, &progress));
  Module().Reset();
}


// The marks against the rows the row builder fills: what the window shows marked is what the
// walk hands out, in a family list (names compared) and a number list.
TEST(ListMarkWindowTest, TheWalkHandsOutTheRowsTheListShowsMarked) {
  using testing::ListPractice;
  using testing::Person;
  ListPractice p;
  p.Add({{11, "Adams", "Paul", 10, kHead},  {12, "Adams", "Marie", 10, kSpouse},
         {21, "Brown", "Ann", 20, kHead},   {22, "Brown", "Cy", 20, kDep},
         {31, "Cote", "Dee", 0, kHead},     {41, "C\xF4t\xE9", "Eve", 0, kHead},
         {51, "Dunn", "Fay", 50, kHead},    {52, "Dunn", "Gus", 50, kDep},
         {53, "Dunn", "Hal", 50, kDep},     {61, "Evans", "Ian", 0, kHead},
         {71, "Ford", "Jo", 0, kHead}});
  ListMark marks(2);
  RowSource source = p.Source();
  source.marks = &marks;
  CRowWindow w(source, &p.Db(), p.File(), nullptr);
  marks.SetCursorSource([&w] { return w.Builder() ? w.Builder()->GetCursor() : nullptr; });
  w.SetWindowSize(50);

  auto shownMarked = [&w] {
    V out;
    for (int r = 0; r < w.RowCount(); ++r)
      if (w.GetRowRecord(r)->marked) out.push_back(w.GetRowRecord(r)->client);
    return out;
  };
  auto rowOf = [&w](int32_t client) {
    int r = -1;
    EXPECT_TRUE(w.FindRow(client, &r)) << client;
    return const_cast<CListRow*>(w.GetRowRecord(r));
  };
  struct Case {
    int kind;
    int32_t first, second, unmarked;
    V marked;
  } cases[] = {
      // Families by name, the end points on members: a family's rows carry its head's name.
      {2, 52, 22, 41, {21, 22, 31, 51, 52, 53}},
      // Up to Cote Eve's family: folded, Cote Dee comes before it.
      {2, 12, 41, 22, {11, 12, 21, 31, 41}},
      // Client numbers.
      {22, 53, 21, 31, {21, 22, 41, 51, 52, 53}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ": " + std::to_string(c.first) + ", " +
                 std::to_string(c.second));
    w.SetSortKind(c.kind);
    marks.Clear();
    ASSERT_TRUE(w.GoHome());
    ASSERT_FALSE(marks.SetRangeEndPoint(*rowOf(c.first)));
    ASSERT_FALSE(marks.SetRangeEndPoint(*rowOf(c.second)));
    ASSERT_FALSE(marks.Toggle(*rowOf(c.unmarked)));
    // The builder applies the marks to the rows it fills.
    ASSERT_TRUE(w.GoHome());
    V shown = shownMarked();
    V sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, c.marked);
    EXPECT_EQ(MarkedClientsList(marks, false), shown);
  }
}

}  // namespace
}  // namespace kx::clist
