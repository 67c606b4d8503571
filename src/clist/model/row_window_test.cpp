#include "row_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include "platform/headless_wait_cursor.h"
#include "platform/ini_profile.h"
#include "row_test_support.h"

namespace kx::clist {
namespace {

using testing::ListPractice;
using testing::Person;

constexpr int kFamiliesByName = 2, kByName = 1, kByClient = 22;

// n single clients named so that name order is client order.
std::vector<Person> Singles(int n, int32_t first = 1) {
  static std::vector<std::string> names;
  names.resize(size_t(n));
  std::vector<Person> out;
  for (int i = 0; i < n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "N%05d", i);
    names[size_t(i)] = buf;
    out.push_back({first + i, names[size_t(i)].c_str()});
  }
  return out;
}

struct Window {
  explicit Window(ListPractice& p, int kind, int rows, Profile* profile = nullptr)
      : w(p.Source(), &p.Db(), p.File(), profile) {
    w.SetSortKind(kind);
    w.SetWindowSize(rows);
  }
  // The clients of the window's rows 0 .. count-1.
  std::vector<int32_t> Rows() const {
    std::vector<int32_t> out;
    for (int i = 0; i < w.RowCount(); ++i) {
      int32_t file = 0, client = 0;
      EXPECT_TRUE(w.GetRowClient(i, &file, &client));
      out.push_back(client);
    }
    return out;
  }
  int32_t Top() const { return w.RowCount() ? Rows()[0] : 0; }
  int Percent() const {
    int p = -1, scale = 0;
    w.GetPercentPosition(&p, &scale);
    EXPECT_EQ(scale, 10000);
    return p;
  }
  CRowWindow w;
};

// Every client of the list as paging shows it: down from the start, or up from the end.
std::vector<int32_t> PageThrough(Window& win, bool down) {
  const int page = win.w.WindowSize();
  std::vector<int32_t> seen;  // in list order
  if (down) {
    EXPECT_TRUE(win.w.GoHome());
    seen = win.Rows();
    seen.resize(std::min<size_t>(seen.size(), size_t(page)));
    for (int guard = 0; guard < 10000; ++guard) {
      int32_t moved = 0;
      EXPECT_TRUE(win.w.ScrollRows(page, &moved));
      if (moved == 0) break;
      // The window now starts `moved` rows further; keep the rows not seen yet.
      std::vector<int32_t> rows = win.Rows();
      size_t start = seen.size() - size_t(std::min<int>(page, int(seen.size()))) + size_t(moved);
      for (size_t i = 0; i < rows.size() && int(i) < page; ++i)
        if (start + i >= seen.size()) seen.push_back(rows[i]);
    }
    EXPECT_TRUE(win.w.EndInWindow());
    return seen;
  }
  EXPECT_TRUE(win.w.GoEnd());
  std::vector<int32_t> rows = win.Rows();
  std::vector<int32_t> reversed(rows.rbegin(), rows.rend());  // bottom first
  for (int guard = 0; guard < 10000; ++guard) {
    int32_t moved = 0;
    bool ok = win.w.ScrollRows(-page, &moved);
    if (moved == 0) {
      EXPECT_FALSE(ok);  // the first row was already at the top
      break;
    }
    // The new top rows 0 .. -moved-1 were not seen yet.
    rows = win.Rows();
    for (int i = -moved - 1; i >= 0; --i) reversed.push_back(rows[size_t(i)]);
  }
  EXPECT_TRUE(win.w.StartInWindow());
  EXPECT_EQ(win.Percent(), 0);
  return reversed;
}

std::vector<int32_t> Reversed(std::vector<int32_t> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

TEST(RowWindow, PagingDownAndUpShowsEveryClientOnceInOrderAndInReverse) {
  ListPractice p;
  p.Add(Singles(57));
  std::vector<int32_t> all;
  for (int i = 1; i <= 57; ++i) all.push_back(i);
  for (int kind : {kByName, kByClient, kFamiliesByName}) {
    for (int rows : {1, 10, 40}) {
      Window win(p, kind, rows);
      EXPECT_EQ(PageThrough(win, true), all) << kind << " " << rows;
      EXPECT_EQ(PageThrough(win, false), Reversed(all)) << kind << " " << rows;
    }
  }
}

TEST(RowWindow, FamiliesPageAsBlocks) {
  ListPractice p;
  std::vector<Person> people;
  std::vector<int32_t> all;
  static const char* surnames[] = {"Aa", "Bb", "Cc", "Dd", "Ee", "Ff", "Gg", "Hh"};
  for (int f = 0; f < 8; ++f) {
    int32_t head = 100 * (f + 1);
    people.push_back({head, surnames[f], "Head", head, 1});
    all.push_back(head);
    for (int k = 1; k <= f % 4; ++k) {
      people.push_back({head + k, surnames[f], "Kid", head, 3});
      all.push_back(head + k);
    }
    if (f % 2) {
      people.push_back({head + 50, surnames[f], "Spouse", head, 2});
      all.push_back(head + 50);
    }
  }
  p.Add(people);
  for (int rows : {1, 3, 7}) {
    Window win(p, kFamiliesByName, rows);
    EXPECT_EQ(PageThrough(win, true), all) << rows;
    EXPECT_EQ(PageThrough(win, false), Reversed(all)) << rows;
  }
  // A whole family closes its block; the one cut at the bottom does not.
  Window win(p, kFamiliesByName, 5);
  ASSERT_TRUE(win.w.GoHome());
  std::vector<bool> ends;
  for (int i = 0; i < win.w.RowCount(); ++i) {
    bool end = false, marked = true;
    CLstRec rec;
    ASSERT_TRUE(win.w.GetRowFields(i, &rec, &end, &marked));
    ends.push_back(end);
    EXPECT_FALSE(marked);
  }
  // Rows: 100 | 200 201 250 | 300 301 (302 cut off)
  EXPECT_EQ(win.Rows(), (std::vector<int32_t>{100, 200, 201, 250, 300, 301}));
  EXPECT_EQ(ends, (std::vector<bool>{true, false, false, true, false, false}));
}

TEST(RowWindow, AShortListIsWholeInTheWindowFromEitherEnd) {
  ListPractice p;
  p.Add(Singles(4));
  Window win(p, kByName, 10);
  ASSERT_TRUE(win.w.GoEnd());  // falls back to the start
  EXPECT_EQ(win.Rows(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_TRUE(win.w.StartInWindow());
  EXPECT_TRUE(win.w.EndInWindow());
  EXPECT_EQ(win.w.GetListLength(), 4);
  // The empty row after the last answers zeros; rows beyond do not answer.
  int32_t file = -1, client = -1;
  EXPECT_TRUE(win.w.GetRowClient(4, &file, &client));
  EXPECT_EQ(client, 0);
  EXPECT_EQ(file, 0);
  EXPECT_FALSE(win.w.GetRowClient(5, &file, &client));
  EXPECT_EQ(win.w.GetRowRecord(4), nullptr);
  CLstRec rec;
  rec.bytes[0] = 9;
  bool end = true, marked = true;
  EXPECT_FALSE(win.w.GetRowFields(4, &rec, &end, &marked));
  EXPECT_EQ(rec.bytes[0], 0);
  EXPECT_FALSE(end || marked);
  // Scrolling up at the first row fails and moves nothing.
  int32_t moved = 5;
  EXPECT_FALSE(win.w.ScrollRows(-1, &moved));
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(win.Percent(), 0);
}

TEST(RowWindow, AnEmptyListHasNoRows) {
  ListPractice p;
  Window win(p, kByName, 10);
  EXPECT_FALSE(win.w.GoHome());
  EXPECT_EQ(win.w.RowCount(), 0);
  EXPECT_EQ(win.w.GetListLength(), 1);
  int32_t file = -1, client = -1;
  EXPECT_TRUE(win.w.GetRowClient(0, &file, &client));
  EXPECT_EQ(client, 0);
  int32_t moved = 0;
  EXPECT_FALSE(win.w.ScrollRows(1, &moved));
  EXPECT_FALSE(win.w.GoEnd());
  EXPECT_FALSE(win.w.Locate(1));
}

TEST(RowWindow, EndsJumpsAndThePercentage) {
  ListPractice p;
  p.Add(Singles(400));
  Window win(p, kByClient, 20);
  ASSERT_TRUE(win.w.GoHome());
  EXPECT_EQ(win.Percent(), 0);
  EXPECT_EQ(win.w.RowCount(), 21);  // the page and one more
  EXPECT_EQ(win.w.GetListLength(), 10000);
  // More rows than the window size: a fraction of the list.
  int32_t moved = 0;
  ASSERT_TRUE(win.w.ScrollRows(5000, &moved));
  EXPECT_EQ(moved, 5000);
  EXPECT_NEAR(win.Top(), 201, 2);
  EXPECT_NEAR(win.Percent(), 5000, 30);
  EXPECT_FALSE(win.w.StartInWindow());
  // Row by row: the percentage follows the top.
  ASSERT_TRUE(win.w.ScrollRows(20, &moved));
  EXPECT_EQ(moved, 20);
  EXPECT_NEAR(win.Percent(), 5500, 30);
  ASSERT_TRUE(win.w.ScrollRows(INT32_MAX, &moved));
  EXPECT_EQ(moved, INT32_MAX);
  EXPECT_EQ(win.Percent(), 10000);
  EXPECT_TRUE(win.w.EndInWindow());
  EXPECT_EQ(win.Rows().back(), 400);
  EXPECT_EQ(win.w.RowCount(), 18);  // the window size less two
  ASSERT_TRUE(win.w.ScrollRows(INT32_MIN, &moved));
  EXPECT_EQ(win.Top(), 1);
  EXPECT_EQ(win.Percent(), 0);
  // A jump back past the start lands on the first client.
  ASSERT_TRUE(win.w.ScrollRows(200, &moved));
  ASSERT_TRUE(win.w.ScrollRows(-3000, &moved));
  EXPECT_EQ(win.Top(), 1);
}

TEST(RowWindow, TheEndOfAListWhoseLastPageStartsInItsFirstHalfKeepsItsPercentage) {
  ListPractice p;
  p.Add(Singles(30));
  Window win(p, kByClient, 20);
  ASSERT_TRUE(win.w.GoEnd());
  EXPECT_EQ(win.Top(), 13);
  EXPECT_LT(win.Percent(), 5000);
  EXPECT_GT(win.Percent(), 3000);
}

TEST(RowWindow, PagingDownAtTheEndLeavesTheLastClientAtTheTop) {
  ListPractice p;
  p.Add(Singles(12));
  Window win(p, kByClient, 5);
  ASSERT_TRUE(win.w.GoHome());
  int32_t moved = 0;
  ASSERT_TRUE(win.w.ScrollRows(5, &moved));
  ASSERT_TRUE(win.w.ScrollRows(5, &moved));
  EXPECT_EQ(moved, 5);
  EXPECT_EQ(win.Rows(), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(win.Percent(), 10000);
  ASSERT_TRUE(win.w.ScrollRows(5, &moved));
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(win.Rows(), (std::vector<int32_t>{12}));
  ASSERT_TRUE(win.w.ScrollRows(5, &moved));
  EXPECT_EQ(moved, 0);
  ASSERT_TRUE(win.w.ScrollRows(-5, &moved));
  EXPECT_EQ(moved, -5);
  EXPECT_EQ(win.Top(), 7);
}

// Clients added by another program at either end are reached by scrolling, even after the
// window has read that end of the list.
TEST(RowWindow, ScrollingPastAnEndAlreadyReadAsksTheDatabaseAgain) {
  ListPractice p;
  p.Add({{10, "Baker", "Ann"}, {20, "Cole", "Bob"}, {30, "Dunn", "Cy"}});
  Window win(p, kByName, 2);
  ASSERT_TRUE(win.w.GoEnd());
  ASSERT_TRUE(win.w.EndInWindow());
  {
    // Another program adds a client after the last one.
    std::string error;
    auto other = ClientDb::Open(ClientDb::PathInFolder(p.Folder()), ClientDb::Mode::kOpenExisting,
                                &error);
    ASSERT_TRUE(other) << error;
    KxDbRec_t rec;
    rec.SetClient(40);
    rec.SetT1Name("Zorn", "Dee");
    rec.SetUser("ADM");
    rec.SetFileId(40);
    rec.SetRelationship(1);
    int32_t pos = 0;
    ASSERT_EQ(other->RecordFile(kPlanT1, testing::kListYear)->Insert(rec.bytes, &pos), kBtrOk);
  }
  int32_t moved = 0;
  ASSERT_TRUE(win.w.ScrollRows(1, &moved));
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(win.Rows(), (std::vector<int32_t>{40}));

  ASSERT_TRUE(win.w.GoHome());
  ASSERT_TRUE(win.w.StartInWindow());
  p.Add({{5, "Abel", "Eve"}});
  ASSERT_TRUE(win.w.ScrollRows(-1, &moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(win.Top(), 5);
}

// The last row of every family the window shows closes its block, a family cut at the top
// included; a family cut at the bottom is not closed.
TEST(RowWindow, TheLastRowOfEveryShownFamilyEndsItsGroup) {
  ListPractice p;
  p.Add({{10, "Roy", "Anne", 10, 1}, {11, "Roy", "Paul", 10, 3}, {12, "Roy", "Zoe", 10, 3},
         {20, "Simard", "Eve", 20, 1}, {21, "Simard", "Max", 20, 3}});
  Window win(p, kFamiliesByName, 3);
  ASSERT_TRUE(win.w.GoHome());
  int32_t moved = 0;
  ASSERT_TRUE(win.w.ScrollRows(1, &moved));
  ASSERT_EQ(win.Rows(), (std::vector<int32_t>{11, 12, 20, 21}));
  std::vector<bool> ends;
  for (int row = 0; row < win.w.RowCount(); ++row) {
    bool end = false, marked = false;
    ASSERT_TRUE(win.w.GetRowFields(row, nullptr, &end, &marked));
    ends.push_back(end);
  }
  EXPECT_EQ(ends, (std::vector<bool>{false, true, false, true}));
  win.w.SetWindowSize(2);
  ASSERT_EQ(win.Rows(), (std::vector<int32_t>{11, 12, 20}));
  bool end = true;
  ASSERT_TRUE(win.w.GetRowFields(2, nullptr, &end, nullptr));
  EXPECT_FALSE(end);
}

// Every positioning and long fill shows the wait cursor while it reads the clients.
TEST(RowWindow, PositioningAndLongFillsShowTheWaitCursor) {
  ListPractice p;
  p.Add(Singles(40));
  HeadlessWaitCursor wait;
  int readsWithoutCursor = 0;
  p.filters.entries.push_back({"", [&](const KxDbRec_t&) {
                                 if (!wait.Showing()) ++readsWithoutCursor;
                                 return true;
                               }});
  RowSource source = p.Source();
  source.waitCursor = &wait;
  CRowWindow w(source, &p.Db(), p.File(), nullptr);
  w.SetSortKind(kByName);
  ASSERT_TRUE(w.SetFilter(1, false));
  w.SetWindowSize(5);
  const struct {
    const char* what;
    std::function<bool()> run;
  } operations[] = {
      {"home", [&] { return w.GoHome(); }},
      {"end", [&] { return w.GoEnd(); }},
      {"home key", [&] { return w.ScrollRows(INT32_MIN, nullptr); }},
      {"rows", [&] { return w.ScrollRows(3, nullptr); }},
      {"jump", [&] { return w.ScrollRows(5000, nullptr); }},
      {"end key", [&] { return w.ScrollRows(INT32_MAX, nullptr); }},
      {"locate", [&] { return w.Locate(20); }},
      {"grown at the end", [&] { return w.FillToEnd(); }},
  };
  for (const auto& op : operations) {
    const int shown = wait.Shown();
    EXPECT_TRUE(op.run()) << op.what;
    EXPECT_EQ(wait.Shown(), shown + 1) << op.what;
    EXPECT_FALSE(wait.Showing()) << op.what;
  }
  EXPECT_EQ(readsWithoutCursor, 0);
}

TEST(RowWindow, LocateStartsTheWindowAtTheClientOrItsFamily) {
  ListPractice p;
  p.Add({{10, "Roy", "Anne", 10, 1}, {11, "Roy", "Paul", 10, 3}, {20, "Simard", "Eve"},
         {30, "Tardif", "Ian", 30, 1, "BOB"}, {40, "Vachon", "Lou"}});
  Window plain(p, kByName, 3);
  ASSERT_TRUE(plain.w.Locate(20));
  EXPECT_EQ(plain.Rows(), (std::vector<int32_t>{20, 30, 40}));
  EXPECT_FALSE(plain.w.StartInWindow());
  int row = -1;
  EXPECT_TRUE(plain.w.FindRow(30, &row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(plain.w.FindRow(10, &row));
  EXPECT_FALSE(plain.w.Locate(999));
  EXPECT_EQ(plain.Top(), 20);  // unchanged
  Window family(p, kFamiliesByName, 3);
  ASSERT_TRUE(family.w.Locate(11));
  EXPECT_EQ(family.Rows(), (std::vector<int32_t>{10, 11, 20, 30}));
  // A client the user may not see is not shown (his own clients form the list).
  p.settings.rights = 0;
  Window own(p, kByName, 3);
  own.w.Locate(30);
  EXPECT_FALSE(own.w.FindRow(30, &row));
  ASSERT_TRUE(own.w.Locate(20));
  EXPECT_EQ(own.Rows(), (std::vector<int32_t>{20, 40}));
}

TEST(RowWindow, LocateDoesNotShowAFamilyMemberDeletedSinceItsFamilyWasRead) {
  ListPractice p;
  // One family only: the cursor still holds it after filling the window.
  p.Add({{10, "Roy", "Anne", 10, 1}, {11, "Roy", "Paul", 10, 3}});
  Window family(p, kFamiliesByName, 5);
  ASSERT_TRUE(family.w.Locate(11));
  ASSERT_EQ(family.Rows(), (std::vector<int32_t>{10, 11}));
  KxDbRec_t rec;
  int32_t pos = 0;
  ASSERT_EQ(p.File()->ReadClient(11, rec.bytes, sizeof rec.bytes, &pos), kBtrOk);
  ASSERT_EQ(p.File()->Delete(pos), kBtrOk);
  EXPECT_FALSE(family.w.Locate(11));
  ASSERT_TRUE(family.w.Locate(10));
  EXPECT_EQ(family.Rows(), (std::vector<int32_t>{10}));
}

TEST(RowWindow, SortKindsChooseBuilderKeyAndAlphabeticFlag) {
  ListPractice p;
  p.Add(Singles(3));
  struct Case {
    int kind;
    bool builder, alphabetic;
  } cases[] = {{1, true, true},   {2, true, true},   {3, false, true},  {4, true, true},
               {8, true, true},   {9, false, true},  {10, true, false}, {12, true, false},
               {13, false, true}, {20, true, false}, {22, true, false}, {24, true, false},
               {27, true, false}, {28, true, true},  {29, false, false}};
  Window win(p, 1, 5);
  for (const Case& c : cases) {
    win.w.SetSortKind(c.kind);
    bool alphabetic = false, t1 = false;
    win.w.GetKeyInfo(&alphabetic, &t1);
    EXPECT_EQ(win.w.Builder() != nullptr, c.builder) << c.kind;
    EXPECT_EQ(alphabetic, c.alphabetic) << c.kind;
    EXPECT_TRUE(t1);
    EXPECT_EQ(p.marks.sortKind, c.kind);
    // Kinds on the column sort key list nothing until a sort key is built.
    bool sortKey = c.kind == 24 || c.kind == 28;
    EXPECT_EQ(win.w.GoHome(), c.builder && !sortKey) << c.kind;
  }
  win.w.SetSortKind(kByClient);
  ASSERT_TRUE(win.w.GoHome());
  EXPECT_EQ(win.w.Builder()->KeyKind(), 2);
}

TEST(RowWindow, FiltersAreAppliedAndRememberedPerPlanAndFolder) {
  ListPractice p;
  p.Add(Singles(6));
  p.filters.entries.push_back({"", [](const KxDbRec_t& r) { return r.Client() % 2 == 0; }});
  MemoryProfile profile;
  const std::string section = "ClientList_T1_" + p.settings.dataPath;
  {
    Window win(p, kByName, 10, &profile);
    ASSERT_TRUE(win.w.GoHome());
    EXPECT_EQ(win.Rows().size(), 6u);
    EXPECT_TRUE(win.w.SetFilter(1, true));
    EXPECT_EQ(win.Rows(), (std::vector<int32_t>{2, 4, 6}));
    EXPECT_EQ(profile.GetInt(section, "LastFilter", -1), 1);
    EXPECT_FALSE(win.w.SetFilter(7, true));  // not in the catalogue
    EXPECT_EQ(win.Rows(), (std::vector<int32_t>{2, 4, 6}));
    EXPECT_TRUE(win.w.SetFilter(1, false));
  }
  // Remembered only when the user asks for it.
  Window forgetful(p, kByName, 10, &profile);
  EXPECT_EQ(forgetful.w.FilterId(), 0);
  profile.SetInt("client list", "UseLastFilter", 1);
  Window remembering(p, kByName, 10, &profile);
  EXPECT_EQ(remembering.w.FilterId(), 1);
  ASSERT_TRUE(remembering.w.GoHome());
  EXPECT_EQ(remembering.Rows(), (std::vector<int32_t>{2, 4, 6}));
  // A filter that no longer exists is forgotten, in the profile too.
  profile.SetInt(section, "LastFilter", 5);
  Window stale(p, kByName, 10, &profile);
  EXPECT_EQ(stale.w.FilterId(), 0);
  EXPECT_EQ(profile.GetInt(section, "LastFilter", -1), 0);
  profile.SetInt(section, "LastFilter", -2);
  Window negative(p, kByName, 10, &profile);
  EXPECT_EQ(negative.w.FilterId(), 0);
  // Another plan or folder has its own remembered filter.
  p.settings.plan = 4;
  p.settings.dataPath = "/elsewhere/";
  Window other(p, kByName, 10, &profile);
  other.w.SetFilter(0, false);
  EXPECT_EQ(profile.GetInt("ClientList_T5013_/elsewhere/", "LastFilter", -1), 0);
  EXPECT_EQ(profile.GetInt(section, "LastFilter", -1), 0);
}

TEST(RowWindow, TheQueueFiltersSetTheQueueMode) {
  ListPractice p;
  p.Add(Singles(3));
  for (int i = 1; i <= 11; ++i) p.filters.entries.push_back({});
  Window win(p, kByName, 10);
  ASSERT_TRUE(win.w.SetFilter(10, false));
  EXPECT_EQ(win.w.Builder()->QueueMode(), 1);
  EXPECT_EQ(win.w.Builder()->GetCursor()->QueueFilter(), 1);
  ASSERT_TRUE(win.w.SetFilter(11, true));
  EXPECT_EQ(win.w.Builder()->QueueMode(), 5);
  EXPECT_EQ(win.w.RowCount(), 0);  // nobody is on the e-file queue
  ASSERT_TRUE(win.w.SetFilter(0, true));
  EXPECT_EQ(win.w.Builder()->QueueMode(), 0);
  EXPECT_EQ(win.w.RowCount(), 3);
}

TEST(RowWindow, RefreshClientRereadsAHeldRow) {
  ListPractice p;
  p.Add(Singles(3));
  Window win(p, kByName, 10);
  ASSERT_TRUE(win.w.GoHome());
  p.EditSum(2, [](SumRec_t& s) { s.Set(SumRec_t::kCity, "Gatineau"); });
  EXPECT_TRUE(win.w.RefreshClient(2));
  CLstRec rec;
  ASSERT_TRUE(win.w.GetRowFields(1, &rec, nullptr, nullptr));
  EXPECT_EQ(rec.Get(CLstRec::kCity), "Gatineau");
  EXPECT_FALSE(win.w.RefreshClient(77));
  // Print fields of any client, in the window or not.
  ASSERT_TRUE(win.w.GetPrintFields(2, 0, &rec));
  EXPECT_EQ(rec.Get(CLstRec::kClient), "2");
}

// --- the bounds of the pool and the group list ---

// Pages through the whole list both ways and checks that every row of every window has its
// record and that the stores stay within their room.
void CheckBounds(ListPractice& p, int kind, int rows, const std::vector<int32_t>& all) {
  Window win(p, kind, rows);
  auto check = [&] {
    EXPECT_LE(win.w.Groups().Pool().InUse(), kPoolRows);
    EXPECT_LE(win.w.Groups().Size(), kGroupListEntries);
    for (int i = 0; i < win.w.RowCount(); ++i) ASSERT_NE(win.w.GetRowRecord(i), nullptr);
  };
  ASSERT_TRUE(win.w.GoHome());
  check();
  EXPECT_EQ(win.w.RowCount(), std::min<int>(rows + 1, int(all.size())));
  std::vector<int32_t> seen = win.Rows();
  for (int guard = 0; guard < 100000 && !win.w.EndInWindow(); ++guard) {
    int32_t moved = 0;
    ASSERT_TRUE(win.w.ScrollRows(1, &moved));
    check();
    // A full window whenever the list has the rows.
    if (!win.w.EndInWindow()) {
      ASSERT_EQ(win.w.RowCount(), rows + 1);
    }
    seen.push_back(win.Rows().back());
  }
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen, all);
  ASSERT_TRUE(win.w.GoEnd());
  for (int guard = 0; guard < 100000 && !win.w.StartInWindow(); ++guard) {
    int32_t moved = 0;
    win.w.ScrollRows(-1, &moved);
    check();
    ASSERT_GE(win.w.RowCount(), std::min<int>(rows - 2, int(all.size())));
  }
  EXPECT_EQ(win.Top(), all.front());
}

TEST(RowWindowBounds, ATallWindowOfOneRowEntriesNeverOverflows) {
  ListPractice p;
  const int n = kMaxWindowRows * 2 + 37;
  p.Add(Singles(n));
  std::vector<int32_t> all;
  for (int i = 1; i <= n; ++i) all.push_back(i);
  CheckBounds(p, kByClient, kMaxWindowRows, all);
  CheckBounds(p, kFamiliesByName, kMaxWindowRows, all);
}

TEST(RowWindowBounds, ATallWindowOfThirtyRowFamiliesNeverOverflows) {
  ListPractice p;
  std::vector<Person> people;
  std::vector<int32_t> all;
  static std::vector<std::string> names;
  const int families = 2 * kMaxWindowRows / kMaxGroupRows + 3;
  names.resize(size_t(families));
  for (int f = 0; f < families; ++f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "F%04d", f);
    names[size_t(f)] = buf;
    int32_t head = 1000 * (f + 1);
    people.push_back({head, names[size_t(f)].c_str(), "Head", head, 1});
    all.push_back(head);
    for (int k = 1; k < kMaxGroupRows; ++k) {
      people.push_back({head + k, names[size_t(f)].c_str(), "Kid", head, 3});
      all.push_back(head + k);
    }
  }
  p.Add(people);
  CheckBounds(p, kFamiliesByName, kMaxWindowRows, all);
  CheckBounds(p, kFamiliesByName, kMaxWindowRows - 17, all);
}

TEST(RowWindowBounds, TheWindowSizeIsBounded) {
  ListPractice p;
  Window win(p, kByName, kMaxWindowRows + 500);
  EXPECT_EQ(win.w.WindowSize(), kMaxWindowRows);
  win.w.SetWindowSize(-3);
  EXPECT_EQ(win.w.WindowSize(), 0);
}

TEST(GroupList, DropsTheFarEndButNeverAShownGroup) {
  RowPool pool;
  GroupList groups(pool);
  auto group = [&](int rows) {
    RowGroup g;
    for (int i = 0; i < rows; ++i) g.rows[g.count++] = uint16_t(groups.TakeRow(kForward));
    return g;
  };
  int first = groups.Append(group(1));
  groups.SetHoldsListStart(true);
  for (int i = 1; i < kGroupListEntries; ++i) ASSERT_NE(groups.Append(group(1)), GroupList::kNone);
  EXPECT_EQ(groups.Size(), kGroupListEntries);
  // Full: appending drops the first group (and forgets that it was the list's start).
  ASSERT_NE(groups.Append(group(1)), GroupList::kNone);
  EXPECT_NE(groups.First(), first);
  EXPECT_FALSE(groups.HoldsListStart());
  EXPECT_EQ(pool.InUse(), kGroupListEntries);
  // The shown top is kept: no room, and the new group's rows go back to the pool.
  groups.SetShown(groups.First(), groups.Last());
  EXPECT_EQ(groups.Append(group(2)), GroupList::kNone);
  EXPECT_EQ(pool.InUse(), kGroupListEntries);
  // Backward, the last group goes unless it is shown.
  groups.SetShown(groups.First(), groups.Prev(groups.Last()));
  int last = groups.Last();
  ASSERT_NE(groups.Prepend(group(1)), GroupList::kNone);
  EXPECT_NE(groups.Last(), last);
  groups.Clear();
  EXPECT_EQ(pool.InUse(), 0);
  EXPECT_TRUE(groups.Empty());
}

TEST(RowPool, AFullPoolGivesARowOnlyByDroppingAGroup) {
  RowPool pool;
  GroupList groups(pool);
  RowGroup big;
  while (big.count < kMaxGroupRows) big.rows[big.count++] = uint16_t(groups.TakeRow(kForward));
  int node = groups.Append(big);
  groups.SetShown(GroupList::kNone, GroupList::kNone);
  while (pool.InUse() < pool.Capacity()) ASSERT_GE(pool.Take(), 0);
  EXPECT_EQ(pool.Take(), -1);
  // The group at the far end gives its rows back.
  int row = groups.TakeRow(kForward);
  EXPECT_GE(row, 0);
  EXPECT_TRUE(groups.Empty());
  EXPECT_EQ(pool.InUse(), pool.Capacity() - kMaxGroupRows + 1);
  (void)node;
  // Nothing left to drop: no row.
  while (pool.InUse() < pool.Capacity()) ASSERT_GE(pool.Take(), 0);
  EXPECT_EQ(groups.TakeRow(kBackward), -1);
}

}  // namespace
}  // namespace kx::clist
