/*
 * Checks the family cursor against small client files built for each test, comparing the client
 * numbers it yields with lists written out by hand. The FamGrpTest fixture fills one T1 file in
 * which each family stands for a special case, while the walk, other-plan and column-sort tests
 * build files of their own. Rows collects what a whole walk shows and Family what the loaded block
 * holds. Both move the cursor's current member, so the order of the calls within a test matters.
 */
#include "fam_grp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "module_state.h"
#include "test_practice.h"

namespace kx::clist {
namespace {

using testing::Client;
using testing::Practice;
using testing::Rec;
using V = std::vector<int32_t>;

constexpr int kHead = 1, kSpouse = 2, kDep = 3, kOther = 4;

// Every row the family list shows, through the member steps, from the first or the last; a
// walk still going after 200 rows fails the test.
V Rows(CFamGrp& c, bool forward = true) {
  V out;
  for (const uint8_t* r = c.GetEndRecord(forward, nullptr, nullptr); r;
       r = c.GetStepRecord(forward, nullptr, nullptr)) {
    out.push_back(Rec(r).Client());
    if (out.size() > 200) {
      ADD_FAILURE() << "the walk does not end";
      break;
    }
  }
  return out;
}

// The clients of the loaded family in display order.
V Family(CFamGrp& c) {
  V out;
  // GetMember makes each member current in turn, so the last row is the current one afterwards.
  for (int i = 0; i < c.GetMemberCount(); ++i) out.push_back(Rec(c.GetMember(i, nullptr)).Client());
  return out;
}

int32_t CurrentClient(CFamGrp& c) { return Rec(c.GetRecord(nullptr)).Client(); }

// A T1 practice whose user "AB" may also see "CD"'s clients, not "ZZ"'s.
class FamGrpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Module().Reset();
    // The fields are client, user, name, file id and family role. Records of one family share the
    // file id, and only the head's user decides whether the family is seen.
    p.Add({
        {101, "AB", "Adams Paul", 100, kHead},
        {102, "AB", "Adams Marie", 100, kSpouse},
        {103, "ZZ", "Adams Zoe", 100, kDep},  // another user's, shown in its family
        {104, "AB", "Adams Tim", 100, kOther},
        {105, "AB", "Adams Luc", 100, kDep},
        {201, "AB", "Brown Ann", 200, kHead},  // two heads: the later one leads
        {202, "CD", "Brown Bob", 200, kHead},
        {203, "AB", "Brown Cy", 200, kDep},
        {301, "AB", "Cole Dee", 300, kSpouse},  // no head
        {302, "AB", "Cole Eve", 300, kDep},
        {400, "AB", "Dunn Fay", 400, kDep},  // the head is hidden
        {401, "ZZ", "Dunn Gus", 400, kHead},
        {501, "CD", "Evans Hal", 500, kHead},
        {601, "ZZ", "Ford Ian", 600, kHead},  // a hidden first head hides the second
        {602, "AB", "Ford Jo", 600, kHead},
    });
  }
  void TearDown() override { Module().Reset(); }
  CFamGrp List(RecordFilter* filter = nullptr) {
    // Own user "AB", no prefix, not all users, and "CD" as the list of further users; this leaves
    // families headed by "ZZ" hidden.
    return CFamGrp(p.File(), 0, p.Plan(), 1, "AB", "", false, "CD", true, filter);
  }
  Practice p;
};

TEST_F(FamGrpTest, MemberStepsCrossFamiliesBothWays) {
  CFamGrp c = List();
  EXPECT_EQ(c.GetKind(), 2);
  EXPECT_FALSE(c.IsNumericKey());
  // Families 400 and 600 are missing because the first head read in each belongs to "ZZ". Family
  // 200 opens with 202, the later head, and closes with 201, shown as spouse after the dependant
  // 203.
  V rows{101, 103, 105, 102, 104, 202, 203, 201, 301, 302, 501};
  EXPECT_EQ(Rows(c), rows);
  std::reverse(rows.begin(), rows.end());
  EXPECT_EQ(Rows(c, false), rows);
}

TEST_F(FamGrpTest, SeekKeyStopsOnAFamilyHead) {
  CFamGrp c = List();
  int status = -1;
  // Brown Ann (201) sorts first at this key but is not the shown head, so the seek goes on to
  // Brown Bob (202) and loads the block there.
  ASSERT_TRUE(c.SeekKey(true, "brown", nullptr, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Family(c), (V{202, 203, 201}));
  ASSERT_TRUE(c.SeekKey(false, "Cole", nullptr, status));
  EXPECT_EQ(CurrentClient(c), 201);  // backward: the family's last member
  EXPECT_EQ(c.GetPosition(), p.Pos(201));
  ASSERT_TRUE(c.SeekKey(true, "Cole", nullptr, status));  // the headless family's spouse
  EXPECT_EQ(CurrentClient(c), 301);
  // "Cole F" sorts after both Coles, and the Dunn family is hidden, so the next head that can be
  // shown is Evans Hal.
  ASSERT_TRUE(c.SeekKey(true, "Cole F", nullptr, status));
  EXPECT_EQ(CurrentClient(c), 501);
  // Only the Fords sort from here on and they are hidden. The failed seek also drops the Evans
  // family loaded before it, hence the count of 0.
  EXPECT_FALSE(c.SeekKey(true, "F", nullptr, status));
  EXPECT_EQ(c.GetMemberCount(), 0);
}

TEST_F(FamGrpTest, DisplayOrderModes) {
  CFamGrp c = List();
  int status = 0;
  ASSERT_TRUE(c.ReadClient(104, status));
  EXPECT_EQ(Family(c), (V{101, 103, 105, 102, 104}));  // head, dependants, spouse, others
  // -2 is neither 1 nor -1, so it gives the list's default order reversed: spouse 102 comes before
  // the dependants 105 and 103.
  c.SetOrderMode(-2);
  EXPECT_EQ(Family(c), (V{104, 102, 105, 103, 101}));
  c.SetOrderMode(1);
  EXPECT_EQ(Family(c), (V{101, 102, 103, 105, 104}));
  c.SetOrderMode(-1);
  EXPECT_EQ(Family(c), (V{104, 105, 103, 102, 101}));
  // Five members are shown, so 0 to 4 are the valid indexes; 5 and -1 test the first value beyond
  // each end.
  EXPECT_EQ(c.GetMember(5, nullptr), nullptr);
  EXPECT_EQ(c.GetMember(-1, nullptr), nullptr);
}

TEST_F(FamGrpTest, TheLaterOfTwoHeadsLeadsAndTheEarlierIsShownAsSpouse) {
  CFamGrp c = List();
  int status = 0;
  ASSERT_TRUE(c.ReadClient(201, status));
  EXPECT_EQ(Family(c), (V{202, 203, 201}));
  EXPECT_EQ(Rec(c.GetMember(2, nullptr)).Relationship(), kSpouse);
  // Client 201 was asked for and stands at index 2 as a spouse. The GetMember call above makes the
  // same index current.
  EXPECT_EQ(c.GetCurrentMember(), 2);
}

TEST_F(FamGrpTest, ASpouseWithoutHeadIsShownAsHead) {
  CFamGrp c = List();
  int status = 0;
  // The dependant is asked for, so the whole family has to be loaded and the stored spouse 301
  // turned into its head.
  ASSERT_TRUE(c.ReadClient(302, status));
  EXPECT_EQ(Family(c), (V{301, 302}));
  EXPECT_EQ(Rec(c.GetMember(0, nullptr)).Relationship(), kHead);
}

TEST_F(FamGrpTest, AHiddenHeadHidesItsFamilyEvenWithAVisibleDependant) {
  CFamGrp c = List();
  // An unlikely start value shows whether status is written: a client that is not in the file
  // leaves it alone, while one that is found but hidden sets it to 0.
  int status = 1234;
  EXPECT_FALSE(c.ReadClient(999, status));  // no such client
  EXPECT_EQ(status, 1234);
  EXPECT_FALSE(c.ReadClient(400, status));  // there, but not to be shown
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.GetMemberCount(), 0);
  EXPECT_FALSE(c.GoToRow(p.Pos(400), false, status));
  bool hidden = false;
  // Loading succeeds and the head is reported hidden: the two answers are independent, and no
  // entry is kept.
  EXPECT_TRUE(c.LoadFamily(400, status, hidden));
  EXPECT_TRUE(hidden);
  EXPECT_EQ(c.GetEntryCount(), 0);

  // A head outside the user prefix hides its family too.
  CFamGrp cd(p.File(), 0, p.Plan(), 1, "AB");
  // With the prefix "CD", client 102 fails because its head 101 belongs to "AB", while 501 is a
  // "CD" head itself.
  cd.SetPrefix("CD", false);
  EXPECT_FALSE(cd.ReadClient(102, status));
  EXPECT_TRUE(cd.ReadClient(501, status));
}

TEST_F(FamGrpTest, GoToRowLooksAmongTheLoadedMembersFirst) {
  CFamGrp c = List();
  int status = 0;
  ASSERT_TRUE(c.ReadClient(101, status));
  // The file is changed behind the cursor, so the loaded copy and the stored record differ by
  // name, and the name tells which of the two was used.
  KxDbRec_t changed = testing::RecordOf({103, "ZZ", "Adams Zack", 100, kDep});
  ASSERT_EQ(p.File()->Update(p.Pos(103), changed.bytes), kBtrOk);

  ASSERT_TRUE(c.GoToRow(p.Pos(103), true, status));
  EXPECT_EQ(c.GetCurrentMember(), 1);
  EXPECT_EQ(c.GetName(nullptr), "Adams Zoe");  // the loaded copy
  // Without the look among the loaded members the family is loaded again. Client 103 is the first
  // dependant after the head, so its index is 1 both times.
  ASSERT_TRUE(c.GoToRow(p.Pos(103), false, status));
  EXPECT_EQ(c.GetCurrentMember(), 1);
  EXPECT_EQ(c.GetName(nullptr), "Adams Zack");  // read again
  EXPECT_EQ(c.GetPosition(), p.Pos(103));

  ASSERT_TRUE(c.ReadClient(101, status));
  ASSERT_TRUE(c.GoToPosition(p.Pos(104), status));
  EXPECT_EQ(CurrentClient(c), 104);
  ASSERT_TRUE(c.Step(true, nullptr, status));  // on from the head's place, not Tim's
  EXPECT_EQ(Family(c), (V{202, 203, 201}));
}

TEST_F(FamGrpTest, RereadForgetsTheLoadedFamily) {
  CFamGrp c = List();
  int status = 0;
  ASSERT_TRUE(c.ReadClient(101, status));
  KxDbRec_t changed = testing::RecordOf({105, "AB", "Adams Lucien", 100, kDep});
  ASSERT_EQ(p.File()->Update(p.Pos(105), changed.bytes), kBtrOk);
  // Client 105 belongs to the family already loaded for 101, so this call is answered from the
  // copy and still gives the old name.
  ASSERT_TRUE(c.ReadClient(105, status));
  EXPECT_EQ(c.GetName(nullptr), "Adams Luc");
  ASSERT_TRUE(c.Reread(105, status));
  EXPECT_EQ(c.GetName(nullptr), "Adams Lucien");
  EXPECT_EQ(CurrentClient(c), 105);
}

TEST_F(FamGrpTest, AFailedStepKeepsTheLastFamily) {
  CFamGrp c = List();
  int status = -1;
  // The last family is Evans, as the Fords after it are hidden.
  ASSERT_TRUE(c.SeekEnd(false, nullptr, status));
  EXPECT_EQ(CurrentClient(c), 501);
  EXPECT_EQ(c.GetStepRecord(true, nullptr, nullptr), nullptr);
  EXPECT_EQ(Family(c), (V{501}));
  // Family has just left index 0 current, so one step back crosses into the Cole family at its
  // last row, 302. Straight after the failed step the index would be 1, and the same call would
  // give 501 again.
  EXPECT_EQ(Rec(c.GetStepRecord(false, nullptr, nullptr)).Client(), 302);
}

// The families of the walk tests: first member, display order and the clients of the list.
struct FamilyCase {
  const char* what;
  std::vector<Client> clients;
  V rows;  // the list, down from the start
};

TEST(FamGrpWalkTest, EveryFamilyIsOneBlockReachedBothWaysAndByItsMembers) {
  const FamilyCase cases[] = {
      {"two heads whose names sort far apart: the later head leads, where it sorts",
       {{9001, "AB", "Alpha Ann", 9001, kHead}, {9002, "AB", "Zulu Zed", 9001, kHead},
        {9010, "AB", "Mike Moe", 9010, kHead}, {9020, "AB", "Zz Last", 9020, kHead}},
       {9010, 9002, 9001, 9020}},
      {"a family of dependants only, where its first member sorts",
       {{10, "AB", "Able Al", 10, kHead}, {21, "AB", "Zed Kid", 20, kDep},
        {22, "AB", "Bee Kid", 20, kDep}, {30, "AB", "Cat Cy", 30, kHead}},
       {10, 30, 21, 22}},
      {"a spouse without head leads its family",
       {{10, "AB", "Able Al", 10, kHead}, {21, "AB", "Zed Kid", 20, kDep},
        {22, "AB", "Bee Sue", 20, kSpouse}, {30, "AB", "Cat Cy", 30, kHead}},
       {10, 22, 21, 30}},
  };
  for (const FamilyCase& t : cases) {
    SCOPED_TRACE(t.what);
    Module().Reset();
    Practice p;
    for (const Client& c : t.clients) p.Add(c);
    // All users are visible here, so only the roles and the sort order decide the rows.
    CFamGrp c(p.File(), 0, p.Plan(), 1, "AB", "", true, "", true, nullptr);
    EXPECT_EQ(Rows(c), t.rows);
    EXPECT_EQ(Rows(c, false), V(t.rows.rbegin(), t.rows.rend()));
    for (const Client& member : t.clients) {
      int status = 0;
      // Reread drops the loaded family first, so each member is looked up in the file and not
      // among the rows left by the walk.
      ASSERT_TRUE(c.Reread(member.client, status)) << member.client;
      EXPECT_EQ(CurrentClient(c), member.client);
      EXPECT_TRUE(c.IsAccepted());
    }
  }
}

// A filter that refuses the listed clients whatever the mode, so a test can name exactly the
// members to be left out.
class RejectClients : public RecordFilter {
 public:
  explicit RejectClients(V rejected) : rejected_(std::move(rejected)) {}
  bool ClientPasses(const uint8_t* record, int) override {
    return std::find(rejected_.begin(), rejected_.end(), Rec(record).Client()) == rejected_.end();
  }

 private:
  V rejected_;
};

TEST_F(FamGrpTest, MembersPassTheFilterWhenAskedTo) {
  // One dependant and the spouse are refused; the head 101 is not, as the test is about the other
  // members only.
  RejectClients filter({105, 102});
  CFamGrp c = List(&filter);
  EXPECT_TRUE(c.FilterMembers());
  int status = 0;
  ASSERT_TRUE(c.ReadClient(101, status));
  EXPECT_EQ(Family(c), (V{101, 103, 104}));
  CFamGrp shortForm(p.File(), 0, p.Plan(), 1, "AB");
  // Setting a filter does not switch member filtering on: the short constructor leaves it off, so
  // 105 and 102 keep their rows.
  shortForm.SetRecordFilter(&filter);
  EXPECT_FALSE(shortForm.FilterMembers());
  ASSERT_TRUE(shortForm.ReadClient(101, status));
  EXPECT_EQ(Family(shortForm), (V{101, 103, 105, 102, 104}));
}

TEST_F(FamGrpTest, ACopyKeepsTheLoadedFamily) {
  CFamGrp c = List();
  int status = 0;
  ASSERT_TRUE(c.ReadClient(105, status));
  CFamGrp copy(c);
  EXPECT_EQ(CurrentClient(copy), 105);
  EXPECT_EQ(Family(copy), (V{101, 103, 105, 102, 104}));
  // Family has made 104 current in the copy, yet the step starts from the head's place and reaches
  // the Browns.
  ASSERT_TRUE(copy.Step(true, nullptr, status));
  EXPECT_EQ(CurrentClient(copy), 202);
}

TEST(FamGrpOtherPlansTest, EveryClientIsABlockOfOneRow) {
  Module().Reset();
  Practice p(kPlanT2);
  // Whatever family role a corporation's record holds.
  p.Add({{1, "AB", "Acme", 0, 0}, {2, "AB", "Beta", 0, kHead}, {3, "AB", "Coop", 0, kDep},
         {4, "ZZ", "Delta", 0, kHead}, {5, "AB", "Echo", 0, kSpouse}});
  CFamGrp c(p.File(), 0, p.Plan(), 1, "AB", "", false, "", true, nullptr);
  V rows;
  for (const uint8_t* r = c.GetEndRecord(true, nullptr, nullptr); r;
       r = c.GetStepRecord(true, nullptr, nullptr)) {
    rows.push_back(Rec(r).Client());
    EXPECT_EQ(c.GetMemberCount(), 1);
  }
  EXPECT_EQ(rows, (V{1, 2, 3, 5}));
  EXPECT_EQ(Rows(c, false), (V{5, 3, 2, 1}));
}

// T2, T3 and T5013 clients may share a file id: each is still a block of its own.
TEST(FamGrpOtherPlansTest, ClientsSharingAFileIdAreEachShownOnce) {
  for (int plan : {kPlanT2, kPlanT3, kPlanT5013}) {
    SCOPED_TRACE(plan);
    Module().Reset();
    Practice p(plan);
    // 8001 and 8002 share file id 8001, and Beta sorts between them. Treated as one family they
    // would stand next to each other; as blocks of their own they come out in name order, with
    // 8003 in the middle.
    p.Add({{8001, "AB", "Acme Holdings Inc.", 8001, 0},
           {8002, "AB", "Zeta Holdings Inc.", 8001, 0},
           {8003, "AB", "Beta Holdings Inc.", 8003, 0}});
    CFamGrp c(p.File(), 0, p.Plan(), 1, "AB", "", true, "", true, nullptr);
    EXPECT_EQ(Rows(c), (V{8001, 8003, 8002}));
    EXPECT_EQ(Rows(c, false), (V{8002, 8003, 8001}));
    for (int32_t client : {8001, 8002, 8003}) {
      int status = 0;
      ASSERT_TRUE(c.Reread(client, status)) << client;
      EXPECT_EQ(CurrentClient(c), client);
      ASSERT_TRUE(c.GoToRow(p.Pos(client), false, status)) << client;
      EXPECT_EQ(CurrentClient(c), client);
    }
  }
}

// The family list sorted by a column: key 9 holds one text per client.
TEST(FamGrpColumnSortTest, AJumpLandsOnTheFamilyAtThatPlaceOfTheColumnOrder) {
  Module().Reset();
  Practice p;
  const int n = 40;
  // All names are made before the first c_str() is taken, so a growing vector cannot move a string
  // already passed on.
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "Name%02d", i);
    names.push_back(name);
  }
  for (int i = 1; i <= n; ++i) {
    p.Add(Client{i, "AB", names[size_t(i - 1)].c_str(), 0, kHead});
    char item[8];
    // Client 1 gets "I39" and client 40 gets "I00", so key 9 runs opposite to the names and the
    // first family in column order is client 40.
    std::snprintf(item, sizeof item, "I%02d", n - i);  // the reverse of the names
    ASSERT_EQ(p.File()->AddExtraKey(item, 3, uint32_t(i)), kBtrOk);
  }
  CFamGrp c(p.File(), 0, p.Plan(), 9, "AB");
  int status = 0;
  ASSERT_TRUE(c.SeekEnd(true, nullptr, status));
  EXPECT_EQ(CurrentClient(c), n);
  uint8_t rec[90];
  int32_t target = 0, out = 0;
  // The file itself says which record lies halfway along key 9. The cursor's jump to 5000 of 10000
  // must report that position and make that record's client current.
  ASSERT_EQ(p.File()->GetByPercentage(9, 5000, rec, 90, &target), kBtrOk);
  ASSERT_TRUE(c.SeekRelative(5000, 10000, c.GetPosition(), out));
  EXPECT_EQ(out, target);
  EXPECT_EQ(CurrentClient(c), Rec(rec).Client());
}

}  // namespace
}  // namespace kx::clist
