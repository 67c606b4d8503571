/*
 * These tests drive CDbTrav, a cursor that walks client records in the order of a chosen key and
 * skips those the user may not see. Most tests fill a Practice with a few records, build a cursor
 * on its file and compare the walked client numbers, forward and backward, with an expected list.
 * A few read the same file directly to get the position or percentage a jump should reach.
 * Module-wide state is cleared around every test, so queue tests set the summary manager and the
 * year themselves. Pump counts of a headless progress dialog show how many steps a search took.
 */
#include "db_trav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "module_state.h"
#include "platform/headless_progress.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"
#include "test_practice.h"

namespace kx::clist {
namespace {

using testing::Client;
using testing::Current;
using testing::Practice;
using testing::Rec;
using testing::Walk;
using V = std::vector<int32_t>;

// Cursors read module-wide values; every test starts from none.
class DbTravTest : public ::testing::Test {
 protected:
  void SetUp() override { Module().Reset(); }
  // Runs before the fixture's members are destroyed, so a summary manager pointer stored by a
  // queue test is dropped while its Practice still exists.
  void TearDown() override { Module().Reset(); }

  // A cursor of a user with the given rights.
  static CDbTrav User(Practice& p, int key, const char* own, bool allUsers,
                      const char* list = "", bool strict = true,
                      RecordFilter* filter = nullptr) {
    // The 0 after the file is the queue filter, switched off here; the queue tests pass 1 in its
    // place.
    return CDbTrav(p.File(), 0, p.Plan(), key, own, "", allUsers, list, strict, filter);
  }
};

// The 24-byte key text of a user id and a name, as a record holds it.
std::string KeyText(const char* user, const char* name) {
  KxDbRec_t r = testing::RecordOf(Client{1, user, name});
  return std::string(reinterpret_cast<const char*>(r.bytes + 4), 24);
}

TEST_F(DbTravTest, WalksVisibleRecordsInKeyOrderBothWays) {
  Practice p;
  p.Add({{3, "AB", "Carter"},
         {1, "AB", "adams"},
         {2, "CD", "Baker"},
         {100000000, "AB", "Aaron"},  // not a valid client number
         {99999999, "CD", "Zed"},
         {4, "EF", "Dion"}});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "AB");
  EXPECT_EQ(Walk(c), (V{1, 2, 3, 4, 99999999}));
  EXPECT_EQ(Walk(c, false), (V{99999999, 4, 3, 2, 1}));

  CDbTrav byNumber(p.File(), 0, p.Plan(), 0, "AB");
  EXPECT_EQ(Walk(byNumber), (V{1, 2, 3, 4, 99999999}));
  EXPECT_TRUE(byNumber.IsNumericKey());
  EXPECT_FALSE(c.IsNumericKey());

  // A key text seeks the first accepted record at or after it (before it, backward).
  int status = -1;
  // "bb" sorts between Baker and Carter whatever the letter case: forward gives Carter (3),
  // backward gives Baker (2).
  ASSERT_TRUE(c.SeekKey(true, "bb", nullptr, status));
  EXPECT_EQ(Current(c), 3);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(c.SeekKey(false, "bb", nullptr, status));
  EXPECT_EQ(Current(c), 2);
  ASSERT_TRUE(byNumber.SeekKey(true, "3", nullptr, status));
  EXPECT_EQ(Current(byNumber), 3);
  EXPECT_FALSE(c.SeekKey(true, "Zzz", nullptr, status));
  EXPECT_EQ(status, 0);  // the end of the file is the end of the walk
}

TEST_F(DbTravTest, ForwardOnClientNumbersStopsAtTheFirstNumberAboveTheRange) {
  Practice p;
  p.Add({{5, "AB", "E"},
         {99999999, "AB", "Z"},
         {100000000, "AB", "X"},
         {100000001, "AB", "Y"},
         {999999999, "AB", "W"},
         {1000000000, "AB", "V"}});
  CDbTrav c(p.File(), 0, p.Plan(), 0, "AB");
  int status = -1;
  // Reading the client places the cursor on the last valid number, so the next step meets
  // 100000000 at once.
  ASSERT_TRUE(c.ReadClient(99999999, status));
  HeadlessProgressDlg progress;
  EXPECT_FALSE(c.Step(true, &progress, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(progress.Pumps(), 1);  // stopped at 100000000, read nothing after it

  // The last record: seeks 999999999 backward, then steps over the invalid numbers.
  HeadlessProgressDlg back;
  // The seek lands on client 999999999 without a pump; only the three steps down from it are
  // counted.
  ASSERT_TRUE(c.SeekEnd(false, &back, status));
  EXPECT_EQ(Current(c), 99999999);
  EXPECT_EQ(back.Pumps(), 3);  // 100000001, 100000000, 99999999: never 1000000000
}

TEST_F(DbTravTest, SeekEndBackwardOnATextKeyFindsTheLastVisibleName) {
  Practice p;
  p.Add({{1, "AB", "Young"}, {2, "CD", "Zoe"}, {3, "AB", "Abel"}});
  // With "EF" listed the cursor stays on the name key instead of a user prefix. Zoe of user CD is
  // then met first from the end and has to be stepped over to reach Young.
  CDbTrav c = User(p, 1, "AB", false, "EF");
  int status = -1;
  ASSERT_TRUE(c.SeekEnd(false, nullptr, status));
  EXPECT_EQ(Current(c), 1);
  ASSERT_TRUE(c.SeekEnd(true, nullptr, status));
  EXPECT_EQ(Current(c), 3);
}

// Names that sort after "ZZZZZZZZ" (more Z's, characters above Z) are the end of the list,
// on the name key and on the user + name key of a prefix.
TEST_F(DbTravTest, NamesAfterEightZsAreReachedFromTheEnd) {
  Practice p;
  p.Add({{1, "AB", "Young"}, {2, "AB", "ZZZZZZZZZZ Zed"}, {3, "AB", "~Tilde"},
         {4, "AB", "zzzzzzzzzy"}, {5, "CD", "Abel"}});
  // Letter case is ignored, so "zzzzzzzzzy" sorts just before "ZZZZZZZZZZ Zed": the tenth letter
  // decides, Y before Z. "~" is above "Z" in the character set and comes last.
  CDbTrav all = User(p, 1, "AB", true);
  EXPECT_EQ(Walk(all, false), (V{3, 2, 4, 1, 5}));
  CDbTrav own = User(p, 1, "AB", false);  // his own clients, on the user + name key
  ASSERT_TRUE(own.IsPrefixKeyActive());
  EXPECT_EQ(Walk(own, false), (V{3, 2, 4, 1}));
}

// Both ends on every numeric key, whatever its values: times of last activity are far above
// 999999999.
TEST_F(DbTravTest, SeekEndFindsBothEndsOfEveryNumericKey) {
  Practice p;
  for (int i = 1; i <= 4; ++i) {
    Client c{i, "AB", "N"};
    // Every value rises with i, so one expected order serves all the keys. Client 4's activity is
    // 4000000000; compared as a signed 32-bit value it would be negative and sort first.
    c.number = 100000000 * i;
    c.date = 19600101 + 10000 * i;
    c.activity = 1000000000u * uint32_t(i);  // the last one above 2^31
    c.sumIndex = 1000000000u * uint32_t(i);
    p.Add(c);
  }
  for (int key : {0, 3, 5, 6, 7}) {
    CDbTrav c(p.File(), 0, p.Plan(), key, "AB");
    EXPECT_EQ(Walk(c), (V{1, 2, 3, 4})) << "key " << key;
    EXPECT_EQ(Walk(c, false), (V{4, 3, 2, 1})) << "key " << key;
  }
}

TEST_F(DbTravTest, PrefixWithAWildcardFiltersRecordByRecordOnTheBaseKey) {
  Practice p;
  p.Add({{1, "ABCD", "Moreau"},
         {2, "AXCD", "Lapointe"},
         {3, "ABCE", "Martin"},
         {4, "ABCD", "Nadeau"},
         {5, "QBCD", "Morin"}});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "ABCD");
  // The pattern ignores letter case and "?" stands for one character, so ABCD and AXCD pass. Users
  // matching a wildcard are not adjacent on the user key, so the walk stays in name order:
  // Lapointe, Moreau, Nadeau.
  c.SetPrefix("a?cd", false);
  EXPECT_EQ(c.ActiveKey(), 1);
  EXPECT_FALSE(c.IsPrefixKeyActive());
  EXPECT_EQ(Walk(c), (V{2, 1, 4}));
  c.SetPrefix("A*", false);
  EXPECT_EQ(Walk(c), (V{2, 3, 1, 4}));
  c.SetPrefix("", false);
  EXPECT_EQ(Walk(c), (V{2, 3, 1, 5, 4}));
}

TEST_F(DbTravTest, PlainPrefixSwitchesToTheUserKeyAndStopsAtAnotherUser) {
  Practice p;
  p.Add({{1, "ABCD", "Moreau"},
         {2, "ABCD", "Lapointe"},
         {3, "ABCE", "Aaron"},
         {4, "ABCD", "Nadeau"},
         {5, "ABCC", "Zola"},
         {6, "AB", "Martel"},
         {7, "ABCF", "Zed"}});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "ABCD");
  // Without a wildcard, one user's records form a single run on the user + name key. The walk can
  // begin at that run and end at the first record of another user, without reading the rest of the
  // file.
  c.SetPrefix("abcd", false);
  EXPECT_EQ(c.ActiveKey(), 4);
  EXPECT_TRUE(c.IsPrefixKeyActive());
  int status = -1;
  // The caller passes only the name part; the prefix is put in front of it. Lapointe sorts before
  // "Mo", so Moreau is the first match.
  ASSERT_TRUE(c.SeekKey(true, "Mo", nullptr, status));  // seeks "abcdMo" on key 4
  EXPECT_EQ(Current(c), 1);
  HeadlessProgressDlg progress;
  ASSERT_TRUE(c.Step(true, &progress, status));
  EXPECT_EQ(Current(c), 4);
  EXPECT_FALSE(c.Step(true, &progress, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(progress.Pumps(), 2);  // Nadeau, then ABCE's first record ended the walk
  EXPECT_EQ(Walk(c), (V{2, 1, 4}));
  EXPECT_EQ(Walk(c, false), (V{4, 1, 2}));

  // A shorter id is blank-padded: "AB" is not "ABCD".
  c.SetPrefix("AB", false);
  EXPECT_EQ(Walk(c), (V{6}));
  // Back to the name order.
  c.ResetPrefix();
  EXPECT_EQ(c.ActiveKey(), 1);
  EXPECT_EQ(Walk(c), (V{3, 2, 6, 1, 4, 7, 5}));
}

TEST_F(DbTravTest, PrefixIsKeptForAUserWhoSeesOnlyHisOwnClients) {
  Practice p;
  p.Add({{1, "AB", "Moreau"}, {2, "CD", "Lapointe"}, {3, "AB", "Aaron"}});
  CDbTrav own = User(p, 1, "AB", false);
  EXPECT_EQ(own.Prefix(), "AB");
  EXPECT_EQ(own.ActiveKey(), 4);
  // Neither call has any effect here: the prefix "AB" set at construction is what confines this
  // user to his own records.
  own.SetPrefix("CD", false);  // a filter's preparer code cannot widen his view
  own.ResetPrefix();
  EXPECT_EQ(own.Prefix(), "AB");
  EXPECT_EQ(Walk(own), (V{3, 1}));

  // The module's user id differs from the cursors' own id from here on. The listed cursor below
  // still shows AB's clients, so visibility follows the id given to the constructor.
  Module().SetUserId("CDXY");
  CDbTrav all = User(p, 1, "AB", true);
  all.SetPrefix("CD", false);
  EXPECT_EQ(Walk(all), (V{2}));
  all.ResetPrefix();
  EXPECT_EQ(all.Prefix(), "");
  EXPECT_EQ(Walk(all), (V{3, 2, 1}));

  // A user with a list may narrow the walk to one listed user, and a reset brings back his own
  // clients and the listed ones together.
  CDbTrav listed = User(p, 1, "AB", false, "CD");
  listed.SetPrefix("CD", false);
  EXPECT_EQ(Walk(listed), (V{2}));
  listed.ResetPrefix();
  EXPECT_EQ(Walk(listed), (V{3, 2, 1}));
}

TEST_F(DbTravTest, UserVisibility) {
  Practice p;
  // Each row gives the cursor's rights (allUsers, list, strict), then the record's user id, name
  // and restricted flag, then the expected answer. The cursor's own id is AB in every row.
  struct Case {
    const char* what;
    bool allUsers;
    const char* list;
    bool strict;
    const char* user;
    const char* name;
    bool restricted;
    bool visible;
  } cases[] = {
      {"own client", false, "", true, "AB", "Roy", false, true},
      {"own restricted client", false, "", true, "AB", "Roy", true, true},
      {"own id, any letter case", false, "", true, "ab", "Roy", false, true},
      {"other user, no rights", false, "", true, "CD", "Roy", false, false},
      {"blank key text", false, "", true, "", "", false, true},
      {"blank user id, a name", false, "", true, "", "Roy", false, false},
      {"blank user id, a name, list", false, "CD", true, "", "Roy", false, false},
      {"blank user id, all users", true, "", true, "", "Roy", false, true},
      {"list: first id", false, "AB, CD;EF", true, "CD", "Roy", false, true},
      {"list: after the blank", false, "XX, CD;EF", true, "CD", "Roy", false, true},
      {"list: after the semicolon", false, "XX, CD;EF", true, "EF", "Roy", false, true},
      {"list: blank-padded id", false, "XX, CD;EF", true, "EF  ", "Roy", false, true},
      {"list: longer id", false, "XX, CD;EF", true, "EFG", "Roy", false, false},
      {"list: shorter id", false, "XX, CD;EF", true, "E", "Roy", false, false},
      {"list: id not in it", false, "XX, CD;EF", true, "GH", "Roy", false, false},
      {"list: every separator", false, "A1.A2/A3|A4", true, "A3", "Roy", false, true},
      {"list: wildcard on the record", false, "XX, CD;EF", true, "C?", "Roy", false, true},
      {"list: restricted, strict", false, "CD", true, "CD", "Roy", true, false},
      {"list: restricted, not strict", false, "CD", false, "CD", "Roy", true, true},
      {"all users: restricted, strict", true, "", true, "CD", "Roy", true, false},
      {"all users: restricted, not strict", true, "", false, "CD", "Roy", true, true},
  };
  // No record is added: IsUserVisible judges the key text and flag it is handed, so the rules are
  // tested without a walk. The row's description is printed on failure to tell which rule broke.
  for (const Case& k : cases) {
    CDbTrav c = User(p, 1, "AB", k.allUsers, k.list, k.strict);
    EXPECT_EQ(c.IsUserVisible(KeyText(k.user, k.name), k.restricted), k.visible) << k.what;
  }
}

TEST_F(DbTravTest, AUserListShowsExactlyThoseUsers) {
  Practice p;
  p.Add({{1, "AB", "A"}, {2, "CD", "B"}, {3, "EF", "C"}, {4, "ABC", "D"},
         {5, "GH", "E"}, {6, "", "F"}, {7, "ZZ", "G"}});
  // The list names several users, so no single prefix can cover them and each record is checked.
  // Ids match as a whole: ABC is not shown by AB. The user's own ZZ is shown although the list
  // lacks it.
  CDbTrav c = User(p, 1, "ZZ", false, "AB, CD;EF");
  EXPECT_EQ(c.Prefix(), "");
  EXPECT_EQ(Walk(c), (V{1, 2, 3, 7}));
}

TEST_F(DbTravTest, RestrictedClientsWithStrictChecking) {
  Practice p;
  p.Add({{1, "AB", "A", 0, 0, true}, {2, "CD", "B", 0, 0, true}, {3, "CD", "C"}});
  // Strict checking hides client 2, restricted and owned by CD, even from a user with rights to
  // all users. Client 1 is restricted too but is his own.
  CDbTrav strict = User(p, 0, "AB", true, "", true);
  EXPECT_EQ(Walk(strict), (V{1, 3}));
  int status = 0;
  // Reading by number does not apply the visibility rules, so it succeeds for a client that the
  // walk above left out.
  ASSERT_TRUE(strict.ReadClient(2, status));
  EXPECT_TRUE(strict.IsRestricted(nullptr));
  CDbTrav lax = User(p, 0, "AB", true, "", false);
  EXPECT_EQ(Walk(lax), (V{1, 2, 3}));
}

TEST_F(DbTravTest, ReadClientOfAMissingClientLeavesTheStatus) {
  Practice p;
  p.Add({{1, "AB", "Adams"}, {2, "AB", "Baker"}, {3, "AB", "Carter"}});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "AB");
  // A success writes 0, so a surviving 1234 proves that the failed read did not touch the status.
  int status = 1234;
  EXPECT_FALSE(c.ReadClient(77, status));
  EXPECT_EQ(status, 1234);
  ASSERT_TRUE(c.ReadClient(2, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.GetPosition(), p.Pos(2));
  EXPECT_EQ(c.GetName(nullptr), "Baker");
  ASSERT_TRUE(c.Step(true, nullptr, status));  // stepping goes on from the client read
  EXPECT_EQ(Current(c), 3);
}

TEST_F(DbTravTest, GoToPositionAndPercentage) {
  Practice p;
  std::vector<std::string> names;
  // Names run against the numbers: client 1 is "T", client 20 is "A". A step in name order
  // therefore goes from client 10 ("K") to 9 ("L"), where number order would give 11.
  for (int i = 1; i <= 20; ++i) names.push_back(std::string(1, char('A' + 20 - i)));
  for (int i = 1; i <= 20; ++i) p.Add(Client{i, "AB", names[size_t(i - 1)].c_str()});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "AB");
  int status = 1234;
  EXPECT_FALSE(c.GoToPosition(999999, status));
  EXPECT_EQ(status, 1234);
  ASSERT_TRUE(c.GoToPosition(p.Pos(10), status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Current(c), 10);
  ASSERT_TRUE(c.Step(true, nullptr, status));
  EXPECT_EQ(Current(c), 9);  // on in name order

  int first = -1, last = -1, middle = -1;
  // Percentages are in hundredths, from 0 to 10000, and follow the name key: client 20 ("A") is at
  // the start, client 1 ("T") at the end. "K" is the eleventh of twenty names, close to the
  // middle.
  ASSERT_TRUE(c.GetPercentage(p.Pos(20), first, true));
  ASSERT_TRUE(c.GetPercentage(p.Pos(1), last, true));
  ASSERT_TRUE(c.GetPercentage(p.Pos(10), middle, true));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 10000);
  EXPECT_GT(middle, 4000);
  EXPECT_LT(middle, 6000);
  EXPECT_EQ(Current(c), 9);  // restored
}

// A fixture of 100 clients sorted by name, the first and last three of another user.
class SeekRelativeTest : public DbTravTest {
 protected:
  void SetUp() override {
    DbTravTest::SetUp();
    for (int i = 1; i <= 100; ++i) {
      char name[8];
      // The zero padding makes text order equal number order: N009 comes before N010, and N100 is
      // last.
      std::snprintf(name, sizeof name, "N%03d", i);
      bool other = i <= 3 || i > 97;
      p.Add(Client{i, other ? "ZZ" : "AB", name});
    }
  }
  // Asks the file itself, bypassing the cursor, to get an independent expected position. EXPECT is
  // used because ASSERT returns without a value and does not compile in a function that returns
  // one.
  int32_t AtPercent(int percent) {
    uint8_t rec[90];
    int32_t pos = 0;
    EXPECT_EQ(p.File()->GetByPercentage(1, percent, rec, 90, &pos), kBtrOk);
    return pos;
  }
  int Percent(int32_t client) {
    int percent = -1;
    EXPECT_EQ(p.File()->GetPercentage(1, p.Pos(client), &percent), kBtrOk);
    return percent;
  }
  Practice p;
};

TEST_F(SeekRelativeTest, PastEitherEndLandsOnTheNearestVisibleRecord) {
  CDbTrav c = User(p, 1, "AB", false, "CD");
  int32_t out = 0;
  // The move is -500 of 10000, so 200 - 500 falls below the start. Clients 1 to 3 belong to ZZ,
  // which this user can't see, so the jump settles on client 4. At the other end 9800 + 500 passes
  // 10000 and settles on 97.
  ASSERT_TRUE(c.SeekRelative(-500, 10000, AtPercent(200), out));
  EXPECT_EQ(out, p.Pos(4));
  EXPECT_EQ(Current(c), 4);
  ASSERT_TRUE(c.SeekRelative(500, 10000, AtPercent(9800), out));
  EXPECT_EQ(out, p.Pos(97));
  // Within the list: the record at the target percentage.
  ASSERT_TRUE(c.SeekRelative(2500, 10000, p.Pos(26), out));
  EXPECT_EQ(out, AtPercent(Percent(26) + 2500));
  // The second argument is the scale of the first: -300 of 1000 equals -3000 of 10000.
  ASSERT_TRUE(c.SeekRelative(-300, 1000, p.Pos(50), out));  // 30 % back
  EXPECT_EQ(out, AtPercent(Percent(50) - 3000));
  EXPECT_EQ(c.GetPosition(), out);
}

TEST_F(SeekRelativeTest, AFailedMoveLeavesTheCursorWhereItWas) {
  CDbTrav nobody = User(p, 1, "QQ", false, "RR");
  CDbTrav c = User(p, 1, "AB", true);
  int status = 0;
  // Going to a position ignores visibility, which lets a user who sees no record at all have a
  // place to be returned to.
  ASSERT_TRUE(nobody.GoToPosition(p.Pos(40), status));
  int32_t out = -1;
  // The search finds no visible record in this file, so the cursor goes back to its earlier record
  // and out receives the starting position.
  EXPECT_FALSE(nobody.SeekRelative(3000, 10000, p.Pos(40), out));
  EXPECT_EQ(out, p.Pos(40));
  EXPECT_EQ(nobody.GetPosition(), p.Pos(40));
  EXPECT_EQ(Current(nobody), 40);
  ASSERT_TRUE(c.GoToPosition(p.Pos(40), status));
  EXPECT_FALSE(c.SeekRelative(3000, 0, p.Pos(40), out));  // no scale
  EXPECT_FALSE(c.SeekRelative(3000, 10000, 999999, out));  // no record there
  EXPECT_EQ(Current(c), 40);
}

// On every key the jump lands on the record found at the target percentage of that key, not
// where its client number would sort.
TEST_F(DbTravTest, SeekRelativeSeeksTheFoundRecordsOwnKeyValue) {
  Practice p;
  const int n = 40;
  for (int i = 1; i <= n; ++i) {
    // 17 and 40 share no factor, so j takes each value from 1 to 40 once: i = 1 gives 18, 2 gives
    // 35, 3 gives 12. The factors 7 and 11 below do the same for names and items, in other orders.
    int j = (i * 17) % n + 1;  // another order for every key
    Client c{i, "AB", ""};
    c.number = 100000000 + j * 7;
    c.date = 19500101 + j * 100;
    c.activity = 1700000000u + uint32_t(j) * 3600;
    c.sumIndex = uint32_t(5000 + j);
    p.Add(c);
    KxDbRec_t r = testing::RecordOf(c);
    char name[8];
    std::snprintf(name, sizeof name, "M%02d", (i * 7) % n);
    r.SetName(name);
    // The record was added with an empty name; the update replaces it in place, so p.Pos(i) stays
    // the handle for client i.
    ASSERT_EQ(p.File()->Update(p.Pos(i), r.bytes), kBtrOk);
    char item[8];
    std::snprintf(item, sizeof item, "I%02d", (i * 11) % n);
    // The item is tied to its record by the summary index. 5000 + j is different for every client,
    // so each item leads to one record.
    ASSERT_EQ(p.File()->AddExtraKey(item, 3, c.sumIndex), kBtrOk);
  }
  for (int key : {0, 1, 3, 5, 6, 7, 9}) {
    CDbTrav c(p.File(), 0, p.Plan(), key, "AB");
    uint8_t rec[90];
    int32_t first = 0, target = 0, out = 0;
    ASSERT_EQ(p.File()->GetByPercentage(key, 0, rec, 90, &first), kBtrOk) << key;
    ASSERT_EQ(p.File()->GetByPercentage(key, 5000, rec, 90, &target), kBtrOk) << key;
    // Starting from the record at 0 and moving by half the scale must reach the record the file
    // reports at 5000.
    ASSERT_TRUE(c.SeekRelative(5000, 10000, first, out)) << key;
    EXPECT_EQ(out, target) << "key " << key;
    int percent = -1;
    ASSERT_TRUE(c.GetPercentage(out, percent, false));
    // One record out of forty is worth about 250 hundredths, so the tolerance of 300 allows for
    // roughly one record of rounding.
    EXPECT_NEAR(percent, 5000, 300) << "key " << key;
  }
}

// A progress dialog that runs something while it pumps messages, as a repaint would.
class PumpingProgress : public HeadlessProgressDlg {
 public:
  std::function<void()> onPump;
  // The base call comes first so that the pump is counted and cancelling still works. The test
  // before the call matters because calling an empty std::function throws.
  void CheckForMessages() override {
    HeadlessProgressDlg::CheckForMessages();
    if (onPump) onPump();
  }
};

TEST_F(DbTravTest, SeekEndRefusesToRunInsideAnotherSeekEnd) {
  Practice p;
  p.Add({{1, "CD", "A"}, {2, "CD", "B"}, {3, "AB", "C"}});
  // This user can't see CD, so the outer search has to step past client 1 to 2 and then 3. That
  // makes two pumps, and each tries a nested SeekEnd.
  CDbTrav outer = User(p, 1, "AB", false, "EF");
  // Shares no cursor state with the outer one and can see every record, so its failures can come
  // only from the module-wide depth counter.
  CDbTrav inner(p.File(), 0, p.Plan(), 1, "AB");
  int innerStatus = 1234;
  std::vector<bool> innerResults;
  PumpingProgress progress;
  progress.onPump = [&] { innerResults.push_back(inner.SeekEnd(true, nullptr, innerStatus)); };
  int status = -1;
  ASSERT_TRUE(outer.SeekEnd(true, &progress, status));
  EXPECT_EQ(Current(outer), 3);
  EXPECT_EQ(innerResults, (std::vector<bool>{false, false}));
  EXPECT_EQ(innerStatus, 1234);
  EXPECT_EQ(Module().seekEndDepth, 0);
  ASSERT_TRUE(inner.SeekEnd(true, nullptr, innerStatus));  // free again afterwards
  EXPECT_EQ(Current(inner), 1);
}

TEST_F(DbTravTest, ACancelEndsTheWalk) {
  Practice p;
  p.Add({{1, "CD", "A"}, {2, "CD", "B"}, {3, "AB", "C"}});
  CDbTrav c = User(p, 1, "AB", false, "EF");
  HeadlessProgressDlg progress;
  // The first pump already reports a cancel. Without it the search would go on to client 3; with
  // it the search returns false, but the status stays 0 because a cancel is not a file error.
  progress.CancelAfter(0);
  int status = -1;
  EXPECT_FALSE(c.SeekEnd(true, &progress, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(progress.Pumps(), 1);
}

// A filter that turns down the listed client numbers and notes the mode of every request, so a
// test can count how often it was consulted.
class RejectClients : public RecordFilter {
 public:
  explicit RejectClients(std::vector<int32_t> rejected) : rejected_(std::move(rejected)) {}
  bool ClientPasses(const uint8_t* record, int mode) override {
    modes.push_back(mode);
    int32_t client = Rec(record).Client();
    return std::find(rejected_.begin(), rejected_.end(), client) == rejected_.end();
  }
  void SetStatusSwitch(bool on) override { statusSwitch = on; }
  std::vector<int> modes;
  bool statusSwitch = false;

 private:
  std::vector<int32_t> rejected_;
};

TEST_F(DbTravTest, TheFilterObjectDecidesLast) {
  Practice p;
  p.Add({{1, "AB", "A"}, {2, "AB", "B"}, {3, "CD", "C"}, {4, "AB", "D"}});
  RejectClients filter({2});
  CDbTrav c = User(p, 0, "AB", false, "", true, &filter);
  EXPECT_EQ(Walk(c), (V{1, 4}));
  // Clients 1, 2 and 4 each cost one request. Client 3 belongs to CD and is ruled out by the
  // user's rights before the filter is reached.
  EXPECT_EQ(filter.modes, (std::vector<int>{0, 0, 0}));  // never asked about 3
  int status = 0;
  ASSERT_TRUE(c.ReadClient(2, status));
  // The verdict is worked out for the record now in the buffer, so removing the filter changes the
  // answer without another read.
  EXPECT_FALSE(c.IsAccepted());
  c.SetRecordFilter(nullptr);
  EXPECT_TRUE(c.IsAccepted());
}

TEST_F(DbTravTest, TheFilterFlagIsTheFiltersStatusSwitch) {
  Practice p;
  RejectClients filter({});
  CDbTrav c = User(p, 0, "AB", true, "", true, &filter);
  c.SetFilterFlag(true);
  EXPECT_TRUE(filter.statusSwitch);
  c.SetFilterFlag(false);
  EXPECT_FALSE(filter.statusSwitch);
  CDbTrav none = User(p, 0, "AB", true);
  // The cursor keeps the flag itself as well as passing it on, so it can be read back when no
  // filter is attached.
  none.SetFilterFlag(true);  // no filter: nothing to switch
  EXPECT_TRUE(none.FilterFlag());
}

TEST_F(DbTravTest, ACopyWalksTheSameSelectionFromNowhere) {
  Practice p;
  p.Add({{1, "ABCD", "A"}, {2, "CD", "B"}, {3, "ABCD", "C"}, {4, "EF", "D"}});
  RejectClients filter({3});
  CDbTrav c(p.File(), 0, p.Plan(), 1, "ABCD", "", false, "EF", true, &filter);
  c.SetPrefix("ABCD", false);
  int status = 0;
  ASSERT_TRUE(c.ReadClient(1, status));
  // The copy takes over the prefix, rights, filter and record buffer but not the position, so it
  // has to seek before it can step.
  CDbTrav copy(c);
  EXPECT_EQ(copy.GetPosition(), 0);
  EXPECT_EQ(copy.ActiveKey(), 4);
  EXPECT_EQ(copy.BaseKey(), 1);
  EXPECT_EQ(Current(copy), 1);  // the record buffer is copied
  EXPECT_EQ(Walk(copy), (V{1}));
  copy.ResetPrefix();
  // Back on the name key, the EF client joins in through the list. Client 2 stays hidden by the
  // rights and client 3 by the filter, which shows that both were copied.
  EXPECT_EQ(Walk(copy), (V{1, 4}));
}

TEST_F(DbTravTest, AnEmptyCursorFailsEverythingAndLeavesTheStatus) {
  // Built without a file. Each call has to report failure through its result alone and leave the
  // caller's status as it was.
  CDbTrav c;
  int status = 1234;
  int32_t out = 0;
  int percent = -1;
  EXPECT_FALSE(c.SeekKey(true, "A", nullptr, status));
  EXPECT_FALSE(c.SeekEnd(true, nullptr, status));
  EXPECT_FALSE(c.Step(true, nullptr, status));
  EXPECT_FALSE(c.ReadClient(1, status));
  EXPECT_FALSE(c.GoToPosition(1, status));
  EXPECT_FALSE(c.SeekRelative(10, 100, 1, out));
  EXPECT_FALSE(c.GetPercentage(1, percent, true));
  EXPECT_EQ(status, 1234);
  EXPECT_EQ(c.GetRecord(nullptr), nullptr);
  EXPECT_EQ(c.GetEndRecord(true, nullptr, nullptr), nullptr);
  EXPECT_EQ(c.GetName(nullptr), "");
  EXPECT_FALSE(c.IsRestricted(nullptr));
}

// Summary records for the queue filters.
class QueueFilterTest : public DbTravTest {
 protected:
  void SetUp() override {
    DbTravTest::SetUp();
    p.Add({{1, "AB", "A"}, {2, "AB", "B"}, {3, "AB", "C"}, {4, "AB", "D"}});
    CSumFile* sums = p.Db().Summaries(p.Plan())->OpenOrCreate(testing::kYear);
    ASSERT_TRUE(sums);
    // The ASSERT inside leaves only the lambda, so later writes still run, but a fatal failure
    // during SetUp keeps the test body from starting.
    auto write = [&](int32_t client, bool printQ, bool efileQ) {
      SumRec_t s;
      s.SetClient(client);
      s.SetFileId(client);
      s.SetIndex(uint32_t(client));
      // The two queues are stored differently: a nonzero adjust value puts a client on the print
      // queue, a status bit puts it on the e-file queue.
      s.SetAdjust(printQ ? 1 : 0);
      uint32_t bits = 0;
      if (efileQ) SetStatusBit(&bits, kStBitFedEfileQueue);
      s.SetStatus(bits);
      ASSERT_EQ(sums->Write(s), kBtrOk);
    };
    write(1, true, false);
    write(2, false, true);
    write(3, true, true);  // client 4 has no summary record
  }
  Practice p;
};

TEST_F(QueueFilterTest, OnlyClientsOnTheChosenQueue) {
  // The filter finds summary records through these two module values, so both must be set before
  // the walk.
  Module().sumFiles = p.Db().Summaries(p.Plan());
  Module().year = testing::kYear;
  CDbTrav c(p.File(), 1, p.Plan(), 0, "AB");
  // Queue 1 selects by the adjust value (clients 1 and 3), queue 5 by the e-file bit (2 and 3).
  // Client 4 has no summary record and appears only when the filter is off.
  EXPECT_EQ(Walk(c), (V{1, 3}));
  c.SetQueueFilter(5);
  EXPECT_EQ(Walk(c), (V{2, 3}));
  c.SetQueueFilter(0);
  EXPECT_EQ(Walk(c), (V{1, 2, 3, 4}));
}

TEST_F(QueueFilterTest, NoSummaryFilesMeansNobodyIsOnAQueue) {
  // Missing summary data hides clients rather than showing them all. The same cursor is walked
  // again after the module values change, so they are looked up during the walk and not fixed at
  // construction.
  CDbTrav c(p.File(), 1, p.Plan(), 0, "AB");
  EXPECT_EQ(Walk(c), V{});  // no manager
  Module().sumFiles = p.Db().Summaries(p.Plan());
  Module().year = testing::kYear - 1;
  EXPECT_EQ(Walk(c), V{});  // no file for that year
}

}  // namespace
}  // namespace kx::clist
