/*
 * Runs the builder that lists one client per entry (BuildFamilyBase) and the one that lists
 * families (BuildFamily) against a ListPractice filled with a few clients. A Rig opens a builder
 * on the practice's file; the builder steps to a record position and fills a RowGroup, whose rows
 * are indexes into the Rig's pool, and the test reads them there before the group is released.
 * Several Rigs can open one practice, which is how a changed setting, or a column order stored by
 * one builder, is seen by another. Lookups and column values are asked of the builder directly,
 * without a group.
 */
#include "row_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "fam_grp.h"
#include "platform/headless_progress.h"
#include "row_test_support.h"
#include "suite/editions.h"
#include "suite/setup_block.h"

namespace kx::clist {
namespace {

using testing::ListPractice;
using testing::Person;

constexpr int kNameKey = 1, kClientKey = 0;

// A builder over a practice with its own pool and group list.
struct Rig {
  // A failed Open is only recorded, because a constructor cannot hold an ASSERT; the test then
  // goes on with a builder that has no cursor.
  explicit Rig(ListPractice& p, bool family, int key = kNameKey) {
    if (family) builder = std::make_unique<BuildFamily>(p.Source(), groups);
    else builder = std::make_unique<BuildFamilyBase>(p.Source(), groups);
    EXPECT_TRUE(builder->Open(p.File(), key, 0));
  }
  // The rows of the entry a step finds: own client, head client, name field, relationship.
  struct Shown {
    int32_t client, head;
    std::string name;
    char relation;
  };
  // Copies the values out of the pool, so the result stays usable after the group is released.
  std::vector<Shown> Rows(const RowGroup& g) {
    std::vector<Shown> out;
    for (int i = 0; i < g.count; ++i) {
      const CListRow& r = pool.At(g.rows[i]);
      out.push_back({r.client, r.headClient, r.Name(), char(r.fields.Byte(CLstRec::kRelation))});
    }
    return out;
  }
  // Every entry in list order: the clients of each group.
  std::vector<std::vector<int32_t>> Entries() {
    // Walks forward until a step returns false, feeding each group's position into the next step.
    std::vector<std::vector<int32_t>> out;
    RowGroup g;
    int32_t pos = 0;
    for (bool ok = builder->StepAndFill(kStepFirst, pos, g); ok;
         ok = builder->StepAndFill(kStepNext, pos, g)) {
      std::vector<int32_t> clients;
      for (const Shown& s : Rows(g)) clients.push_back(s.client);
      out.push_back(clients);
      // Rows and position are both read before the release, since the group is handed back and
      // then filled again by the next step.
      pos = g.position;
      groups.Release(g);
    }
    return out;
  }
  // The order of these members matters: groups is built on pool and the builder on groups, so
  // destruction runs builder, groups, pool and nothing outlives what it was built on.
  RowPool pool;
  GroupList groups{pool};
  std::unique_ptr<BuildFamilyBase> builder;
};

TEST(RowBuilder, FamilyRowsShowHeadDependantsThenSpouseUnderTheHeadsName) {
  ListPractice p;
  // The last number is the relationship: 1 head, 2 spouse, 3 dependant. Jean Abbott has no family
  // given and forms an entry alone, which comes first under the name key.
  p.Add({{10, "Tremblay", "Marie", 10, 1},
         {11, "Tremblay", "Luc", 10, 2},
         {12, "Tremblay", "Zoe", 10, 3},
         {20, "Abbott", "Jean"}});
  Rig rig(p, true);
  RowGroup g;
  int32_t pos = 0;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepFirst, pos, g));
  auto first = rig.Rows(g);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].client, 20);
  // The assignment inside the call is done before the step runs, so the step starts from the
  // group's own position and leaves the new one in pos.
  ASSERT_TRUE(rig.builder->StepAndFill(kStepNext, pos = g.position, g));
  auto family = rig.Rows(g);
  ASSERT_EQ(family.size(), 3u);
  EXPECT_EQ(family[0].client, 10);
  // The dependant 12 comes before the spouse 11, so the order is by role and not by client number.
  EXPECT_EQ(family[1].client, 12);
  EXPECT_EQ(family[2].client, 11);
  std::string relations;
  for (const auto& r : family) {
    EXPECT_EQ(r.head, 10);
    // Surname and first name each take ten characters: "Tremblay" is eight long, hence the two
    // blanks before "Marie".
    EXPECT_EQ(r.name, "Tremblay  Marie");  // the head's 20-character name
    relations.push_back(r.relation);
  }
  EXPECT_EQ(relations, "HDS");
  // The field block still describes the member.
  EXPECT_EQ(rig.pool.At(g.rows[1]).fields.Get(CLstRec::kClient), "12");
  // The row's own name is the head's, but the name in the field block is Zoe's, blank-padded to
  // its width; 14 characters take in the first pad blank.
  EXPECT_EQ(rig.pool.At(g.rows[1]).fields.Get(CLstRec::kName).substr(0, 14), "Tremblay, Zoe ");
  // The group's position is the head's record: a step back from it finds the entry before.
  ASSERT_TRUE(rig.builder->StepAndFill(kStepPrevious, pos = g.position, g));
  EXPECT_EQ(rig.Rows(g)[0].client, 20);
}

TEST(RowBuilder, FamiliesWhoseHeadTheUserMayNotSeeAreLeftOut) {
  ListPractice p;
  p.settings.rights = 0;  // own clients only
  // Client 11 belongs to the user ADM but its head belongs to BOB, so the whole family goes; the
  // head's owner decides. Client 30 goes for the same reason and only 20 is left.
  p.Add({{10, "Other", "Head", 10, 1, "BOB"},
         {11, "Other", "Kid", 10, 3, "ADM"},
         {20, "Mine", "Head", 20, 1, "ADM"},
         {30, "Shared", "Head", 30, 1, "BOB"}});
  Rig rig(p, true);
  EXPECT_EQ(rig.Entries(), (std::vector<std::vector<int32_t>>{{20}}));
}

TEST(RowBuilder, AFamilyOfMoreThanThirtyShowsItsFirstThirty) {
  ListPractice p;
  std::vector<Person> people{{100, "Big", "Head", 100, 1}};
  // One head and 34 dependants make 35 people, five more than a group holds.
  for (int i = 1; i <= 34; ++i) people.push_back({100 + i, "Big", "Kid", 100, 3});
  p.Add(people);
  Rig rig(p, true);
  auto entries = rig.Entries();
  // The members beyond the limit are dropped and do not start a second entry.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size(), size_t(kMaxGroupRows));
  EXPECT_EQ(entries[0][0], 100);
}

TEST(RowBuilder, StepCodesAtTheEndsAndOverFilteredRecords) {
  ListPractice p;
  Rig empty(p, false);
  RowGroup g;
  // Starts at a nonzero value so that the check below proves a failed step sets the position to 0.
  int32_t pos = 77;
  EXPECT_FALSE(empty.builder->StepAndFill(kStepFirst, pos, g));
  EXPECT_EQ(pos, 0);

  p.Add({{1, "A"}, {2, "B"}, {3, "C"}});
  // A filter is a user prefix and a predicate; this one refuses client 2, the middle record, so
  // that steps have to pass over it in both directions.
  p.filters.entries.push_back({"", [](const KxDbRec_t& r) { return r.Client() != 2; }});
  Rig rig(p, false, kClientKey);
  // Filter numbers start at 1 for the first catalogue entry; 0 removes the filter.
  ASSERT_TRUE(rig.builder->ApplyFilter(1));
  ASSERT_TRUE(rig.builder->StepAndFill(kStepLast, pos, g));
  EXPECT_EQ(rig.Rows(g)[0].client, 3);
  int32_t last = g.position;
  rig.groups.Release(g);
  // After the last record: nothing, position 0.
  pos = last;
  EXPECT_FALSE(rig.builder->StepAndFill(kStepNext, pos, g));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(g.count, 0);
  // At a record the filter refuses: the next (previous) one that passes.
  int32_t two = 0;
  // Seeking ignores the filter: it gives the position of client 2 although the list does not show
  // it, which the three steps below need as their start.
  ASSERT_TRUE(rig.builder->SeekClient(two, 2));
  pos = two;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepAtOrNext, pos, g));
  EXPECT_EQ(rig.Rows(g)[0].client, 3);
  rig.groups.Release(g);
  pos = two;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepAtOrPrevious, pos, g));
  EXPECT_EQ(rig.Rows(g)[0].client, 1);
  rig.groups.Release(g);
  // Code 5 takes the record as it is.
  pos = two;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepAt, pos, g));
  EXPECT_EQ(rig.Rows(g)[0].client, 2);
}

TEST(RowBuilder, FiltersRestrictTheListAndAPreparerFilterSetsTheUserPrefix) {
  ListPractice p;
  p.Add({{1, "Ann", "", 0, 1, "AB"}, {2, "Bob", "", 0, 1, "CD"}, {3, "Cy", "", 0, 1, "AB"},
         {4, "Di", "", 0, 1, "CD"}});
  // The first filter has no predicate and works through its prefix alone; the second has only a
  // predicate.
  p.filters.entries.push_back({"CD", nullptr});
  p.filters.entries.push_back({"", [](const KxDbRec_t& r) { return r.Client() % 2 == 1; }});
  Rig rig(p, false);
  EXPECT_EQ(rig.Entries().size(), 4u);
  ASSERT_TRUE(rig.builder->ApplyFilter(1));
  EXPECT_EQ(rig.builder->GetCursor()->Prefix(), "CD");
  EXPECT_EQ(rig.Entries(), (std::vector<std::vector<int32_t>>{{2}, {4}}));
  ASSERT_TRUE(rig.builder->ApplyFilter(2));
  // The prefix of the filter before must be dropped here, or clients 1 and 3, both of user AB,
  // would be missing from the next walk.
  EXPECT_EQ(rig.builder->GetCursor()->Prefix(), "");
  EXPECT_EQ(rig.Entries(), (std::vector<std::vector<int32_t>>{{1}, {3}}));
  EXPECT_FALSE(rig.builder->ApplyFilter(3));  // not in the catalogue
  // Filter 0 brings back all four clients, even after a filter number that was refused.
  ASSERT_TRUE(rig.builder->ApplyFilter(0));
  EXPECT_EQ(rig.Entries().size(), 4u);
}

TEST(RowBuilder, RowsTakeTheirMarksAndRefreshMarksFollowsTheMarkSet) {
  ListPractice p;
  p.Add({{1, "A"}, {2, "B"}});
  p.marks.clients = {2};
  Rig rig(p, false);
  // Both groups stay unreleased through the test, because RefreshMarks is checked on rows that are
  // already filled.
  RowGroup a, b;
  int32_t pos = 0;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepFirst, pos, a));
  ASSERT_TRUE(rig.builder->StepAndFill(kStepNext, pos, b));
  EXPECT_FALSE(rig.pool.At(a.rows[0]).marked);
  EXPECT_TRUE(rig.pool.At(b.rows[0]).marked);
  // Changing the mark set does not touch the filled rows by itself; they follow at RefreshMarks,
  // without a new step.
  p.marks.clients = {1};
  rig.builder->RefreshMarks();
  EXPECT_TRUE(rig.pool.At(a.rows[0]).marked);
  EXPECT_FALSE(rig.pool.At(b.rows[0]).marked);
}

TEST(RowBuilder, RefreshingAFamilyMemberKeepsTheHeadsNameAndNumber) {
  ListPractice p;
  p.Add({{10, "Roy", "Anne", 10, 1}, {11, "Roy", "Paul", 10, 3}});
  Rig rig(p, true);
  RowGroup g;
  int32_t pos = 0;
  ASSERT_TRUE(rig.builder->StepAndFill(kStepFirst, pos, g));
  // Only the stored summary changes here; the row in the pool keeps its old city until the
  // refresh.
  p.EditSum(11, [](SumRec_t& s) { s.Set(SumRec_t::kCity, "Laval"); });
  EXPECT_TRUE(rig.builder->RefreshRowForClient(11));
  const CListRow& kid = rig.pool.At(g.rows[1]);
  EXPECT_EQ(kid.client, 11);
  // The head's number and name do not come from client 11's own record, so a refresh that filled
  // the row from that record alone would lose them.
  EXPECT_EQ(kid.headClient, 10);
  EXPECT_EQ(kid.Name(), "Roy       Anne");
  EXPECT_EQ(kid.fields.Get(CLstRec::kCity), "Laval");
  // No filled row belongs to client 99, so there is nothing to refresh.
  EXPECT_FALSE(rig.builder->RefreshRowForClient(99));
}

TEST(RowBuilder, FrenchListsFillFrenchTextsWhileColumnValuesStayFixed) {
  ListPractice p;
  p.settings.language = 'F';
  p.Add({{1, "Gagnon", "Luc", 0, 1, "ADM", 0, "514 555-0101"}});
  Rig rig(p, false);
  CListRow row;
  rig.builder->FillRowForClient(1, row);
  // An English-speaking client in a French interface: the row says "ang", while the column value
  // stays "Eng" so that sorting does not depend on the interface language.
  EXPECT_EQ(row.fields.Get(CLstRec::kLanguage), "ang");
  EXPECT_EQ(row.fields.Get(CLstRec::kPhone1).substr(0, 3), "M :");
  EXPECT_EQ(rig.builder->GetColumnValue(1, 6), "Eng");
  p.settings.language = 'E';
  // A new Rig is opened after the change of language, so that its rows are filled under the new
  // setting.
  Rig english(p, false);
  english.builder->FillRowForClient(1, row);
  EXPECT_EQ(row.fields.Get(CLstRec::kLanguage), "Eng");
  EXPECT_EQ(row.fields.Get(CLstRec::kPhone1).substr(0, 3), "H: ");
}

TEST(RowBuilder, PrintFieldsOfAnUnknownClientAreThoseOfAnEmptyRecord) {
  ListPractice p;
  p.Add({{1, "A"}});
  Rig rig(p, false);
  CListRow row;
  rig.builder->FillRowForClient(1, row);
  EXPECT_EQ(row.client, 1);
  // The row still holds client 1 at this point, which shows that an unknown client clears the old
  // values and does not leave them standing.
  rig.builder->FillRowForClient(42, row);
  EXPECT_EQ(row.client, 0);
  EXPECT_EQ(row.fields.Get(CLstRec::kClient), "0");
}

// --- lookups ---

TEST(RowBuilder, FindByNumberAcceptsSeparatorsAndWrapsToTheFirstMatch) {
  ListPractice p;
  p.Add({{1, "Alpha", "", 0, 1, "ADM", 123456789},
         {2, "Bravo", "", 0, 1, "ADM", 555000111},
         {3, "Charlie", "", 0, 1, "ADM", 123456789}});
  Rig rig(p, false);
  int32_t file = 0, client = 0;
  for (const char* typed : {"123456789", "123-456-789", "123 456 789"}) {
    // Reset for each spelling, so that a match left by the one before cannot pass the check.
    client = 0;
    // The low byte tells whether a match was found and 256 that the search wrapped past the end;
    // the mask leaves the wrap open for a search from 0.
    EXPECT_EQ(rig.builder->FindByNumber(file, client, typed, 0) & 0xFF, 1) << typed;
    EXPECT_EQ(client, 1) << typed;
  }
  // The last argument is the client to search after: from 1 the next match is 3, with no wrap.
  // From 3 the search wraps to 1 and returns 256 | 1, that is 257.
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "123456789", 1), 1);
  EXPECT_EQ(client, 3);
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "123456789", 3), 256 | 1);
  EXPECT_EQ(client, 1);
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "555000111", 2), 256 | 1);  // itself
  EXPECT_EQ(client, 2);
  // A valid number that nobody has gives 256 alone: the whole list was searched. Eight digits or a
  // letter give 0, as no search is made.
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "999999999", 1), 256);
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "12345678", 1), 0);
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "12a456789", 1), 0);
}

TEST(RowBuilder, FindByNumberTellsAFilteredMatchAndHidesOtherUsersClients) {
  ListPractice p;
  p.Add({{1, "Alpha", "", 0, 1, "ADM", 111222333},
         {2, "Bravo", "", 0, 1, "BOB", 444555666}});
  p.filters.entries.push_back({"", [](const KxDbRec_t& r) { return r.Client() != 1; }});
  Rig rig(p, false);
  ASSERT_TRUE(rig.builder->ApplyFilter(1));
  // Both outputs start at -1, a value no client here has, so an untouched output can be told from
  // a written one.
  int32_t file = -1, client = -1;
  EXPECT_EQ(rig.builder->FindByNumber(file, client, "111-222-333", 0) & 0xFF, 1);
  EXPECT_EQ(client, -1);  // found but filtered out: outputs untouched
  p.settings.rights = 0;  // the user sees only his own clients
  Rig own(p, false);
  // A client the user may not see is reported as not found, unlike the filtered match above, which
  // still returns 1.
  EXPECT_EQ(own.builder->FindByNumber(file, client, "444555666", 0) & 0xFF, 0);
  EXPECT_EQ(client, -1);
}

TEST(RowBuilder, FindByPhoneMatchesDigitsAndLetsTheListYearWin) {
  ListPractice p;
  // The second phone is the one of the year before. Client 2 matches only there and is skipped, as
  // this year's record has another number.
  p.Add({{1, "A", "", 0, 1, "ADM", 0, "(514) 555-0101"},
         {2, "B", "", 0, 1, "ADM", 0, "450 111-2222", "514-555-0101"},  // moved since
         {3, "C", "", 0, 1, "ADM", 0, "", "+1 514 555 0101"},           // only last year
         {4, "D", "", 0, 1, "ADM", 0, "514.555.0101"}});
  p.EditSum(3, [](SumRec_t& s) { s.SetClient(99); });  // no longer the client's record
  Rig rig(p, false);
  int32_t file = 0, client = 0;
  // Both sides are reduced to digits and a part is enough: 5550101 is found within 5145550101 and
  // within 15145550101.
  ASSERT_TRUE(rig.builder->FindByPhone(file, client, "555-0101", 0));
  EXPECT_EQ(client, 1);
  ASSERT_TRUE(rig.builder->FindByPhone(file, client, "5550101", 1));
  EXPECT_EQ(client, 3);  // the year before speaks when this year has no record of the client
  ASSERT_TRUE(rig.builder->FindByPhone(file, client, "5550101", 3));
  EXPECT_EQ(client, 4);
  ASSERT_TRUE(rig.builder->FindByPhone(file, client, "5550101", 4));
  EXPECT_EQ(client, 1);  // wrapped
  // Client 2's number starts with 450 too, but 450999 does not occur in 4501112222. Text without
  // digits finds nobody.
  EXPECT_FALSE(rig.builder->FindByPhone(file, client, "450-999", 0));
  EXPECT_FALSE(rig.builder->FindByPhone(file, client, "no digits", 0));
}

// --- column values ---

struct ColumnCase {
  // The plan decides what a column number means, so plan and column are only useful as a pair.
  int plan;
  int column;
  const char* expected;
};

// Every pair runs as its own test with a new practice, so one wrong column does not hide the
// others.
class ColumnValues : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnValues, AreTheTextsTheColumnSortsBy) {
  const ColumnCase& c = GetParam();
  ListPractice p(c.plan);
  // The number has eight digits; its column value is padded to nine, "046454321", so that
  // comparing texts gives the order of the numbers.
  p.Add({{7, "Leduc", "Anne", 0, 1, "JD", 46454321, "(418) 555-0199"}});
  p.EditSum(7, [&](SumRec_t& s) {
    s.SetLetters(0x2 | 0x8 | 0x40);  // A, C, F
    s.SetDate(19800704);
    s.SetFlagFields(true, 1, true, 1);
    // Fifteen digits, one more than the column value keeps.
    s.Set(SumRec_t::kPhone2, "123456789012345");
    s.Set(SumRec_t::kPhone3, "");
    s.Set(SumRec_t::kContact, "Marc Leduc");
    s.Set(SumRec_t::kMemo, "memo text");
    s.Set(SumRec_t::kReference, "REF-1");
    s.Set(SumRec_t::kStreet, "12 rue Principale");
    // The street starts with a number, so the apartment goes in front of it: "3-12 rue
    // Principale".
    s.Set(SumRec_t::kApartment, "3");
    // The literal is split because a hex escape takes in every hex digit after it, and "bec"
    // consists of hex digits.
    s.Set(SumRec_t::kCity, "Qu\xE9" "bec");
    s.Set(SumRec_t::kPostal, "G1R 2B5");
    s.SetAddrProvince(1);
    s.Set(SumRec_t::kCountry, "CAN");
    s.Set(SumRec_t::kTrustNumber, "T12345678");
    s.Set(SumRec_t::kSecondNumber, "046454321RC");
    s.Set(SumRec_t::kEmail, "anne@example.ca");
    s.Set(SumRec_t::kUser4, "fourth");
    s.Set(SumRec_t::kEfileMessage, "ok");
  });
  Rig rig(p, false);
  EXPECT_EQ(rig.builder->GetColumnValue(7, c.column), c.expected)
      << "plan " << c.plan << " column " << c.column;
}

// The same field moves between plans: the e-mail is column 25 in plan 1, 24 in plan 2 and 21 in
// plan 3. The phones even change order: the first is column 7 before the second in plan 1, but
// comes after it in plans 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    EveryPlan, ColumnValues,
    ::testing::Values(
        ColumnCase{1, 1, "ACF"}, ColumnCase{1, 2, ""}, ColumnCase{1, 3, "046454321"},
        ColumnCase{1, 4, "19800704"}, ColumnCase{1, 5, "045"}, ColumnCase{1, 6, "Fr"},
        ColumnCase{1, 7, "4185550199"}, ColumnCase{1, 8, "12345678901234"},
        ColumnCase{1, 9, ""}, ColumnCase{1, 13, "memo text"}, ColumnCase{1, 14, "REF-1"},
        ColumnCase{1, 17, "JD"}, ColumnCase{1, 18, "R"}, ColumnCase{1, 19, "QC"},
        ColumnCase{1, 20, "3-12 rue Principale"}, ColumnCase{1, 21, "Qu\xE9" "bec"},
        ColumnCase{1, 22, "G1R 2B5"}, ColumnCase{1, 23, "QC"}, ColumnCase{1, 24, "CAN"},
        ColumnCase{1, 25, "anne@example.ca"}, ColumnCase{1, 28, "fourth"},
        ColumnCase{1, 31, "ok"}, ColumnCase{1, 32, ""},
        ColumnCase{2, 3, "046454321"}, ColumnCase{2, 4, "046454321RC"},
        ColumnCase{2, 5, "19800704"}, ColumnCase{2, 6, "Marc Leduc"}, ColumnCase{2, 7, "Fr"},
        ColumnCase{2, 8, "12345678901234"}, ColumnCase{2, 9, "4185550199"},
        ColumnCase{2, 19, "3-12 rue Principale"}, ColumnCase{2, 24, "anne@example.ca"},
        ColumnCase{2, 30, "ok"},
        ColumnCase{3, 3, "T12345678"}, ColumnCase{3, 5, "Marc Leduc"}, ColumnCase{3, 7, "12345678901234"},
        ColumnCase{3, 8, "4185550199"}, ColumnCase{3, 14, "R"}, ColumnCase{3, 21, "anne@example.ca"},
        ColumnCase{4, 4, "046454321RC"}, ColumnCase{4, 9, "4185550199"}, ColumnCase{4, 15, "R"},
        ColumnCase{4, 16, "3-12 rue Principale"}, ColumnCase{4, 27, "ok"}),
    [](const ::testing::TestParamInfo<ColumnCase>& info) {
      // Test names must be unique and may hold only letters, digits and underscores, so a pair
      // listed twice above would be refused.
      return "Plan" + std::to_string(info.param.plan) + "Column" +
             std::to_string(info.param.column);
    });

TEST(RowBuilder, ColumnValuesWithoutSummaryAndOfUnknownClients) {
  ListPractice p;
  Person none{8, "Nosum", "Ned"};
  none.withSum = false;
  p.Add({none});
  Rig rig(p, false);
  // Three blanks match the width of an age such as "045" and sort before any digit.
  EXPECT_EQ(rig.builder->GetColumnValue(8, 5), "   ");   // no birth year
  EXPECT_EQ(rig.builder->GetColumnValue(8, 21), "");
  EXPECT_EQ(rig.builder->GetColumnValue(404, 3), "");    // no such client
  EXPECT_NE(rig.builder->GetColumnValue(8, 10), "");     // a status text even so

  // A summary record that is now another client's gives none of its values.
  p.Add({{9, "Moved", "Mia", 0, 1, "ADM", 46454321, "(418) 555-0199"}});
  p.EditSum(9, [](SumRec_t& s) {
    s.SetClient(99);
    s.SetLetters(0x2);
  });
  EXPECT_EQ(rig.builder->GetColumnValue(9, 1), "");
  // The client is known but has no summary of its own, so the number is nine zeros, not the
  // 46454321 it was added with; an unknown client gives an empty text.
  EXPECT_EQ(rig.builder->GetColumnValue(9, 3), "000000000");
  EXPECT_EQ(rig.builder->GetColumnValue(9, 7), "");
  EXPECT_EQ(rig.builder->GetColumnValue(9, 17), "");
}

// This street has no leading number, so the apartment follows it with a label. A list row takes
// that label from the client's language; the sort value keeps one label for everybody.
TEST(RowBuilder, TheAddressValueAlwaysUsesApp) {
  ListPractice p;
  p.Add({{7, "Leduc", "Anne"}});
  p.EditSum(7, [](SumRec_t& s) {
    s.Set(SumRec_t::kStreet, "Rue Principale");
    s.Set(SumRec_t::kApartment, "3B");
    s.SetFlagFields(false, 1, false, 0);  // an English-speaking client
  });
  Rig rig(p, false);
  EXPECT_EQ(rig.builder->GetColumnValue(7, 20), "Rue Principale APP 3B");
}

TEST(RowBuilder, ReturnFileColumnInCustomEditionSixSortsClientsWithoutAReturnLast) {
  ListPractice p;
  // The fourth value, the head's number in the family tests, names the return file here: 501 goes
  // with "501.P25".
  p.Add({{1, "A", "", 501}, {2, "B", "", 502}});
  std::string folder = p.settings.dataPath + "T1/2025/";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // builder looks for it. Client 2 gets no file.
  std::ofstream(folder + "501.P25") << "return";
  SetupBlock block;
  block.SetCustomEdition(6, true);
  SuiteEditions editions(block);
  RowSource src = p.Source();
  // The source holds only a pointer, so editions and block are declared before the builder and
  // outlive it.
  src.editions = &editions;
  RowPool pool;
  GroupList groups(pool);
  BuildFamilyBase b(src, groups);
  ASSERT_TRUE(b.Open(p.File(), kNameKey, 0));
  std::string made = b.GetColumnValue(1, 99);
  EXPECT_EQ(made.size(), 19u);
  // Year-first texts of equal length compare in time order, so the fixed 2099 text puts clients
  // without a return after the others.
  EXPECT_LT(made, "2099-12-12T12:12:12");
  EXPECT_EQ(b.GetColumnValue(2, 99), "2099-12-12T12:12:12");
  // Outside the edition: the date of last activity.
  Rig plain(p, false);
  EXPECT_NE(plain.builder->GetColumnValue(2, 99), "2099-12-12T12:12:12");
}

TEST(RowBuilder, ColumnSortKeyOrdersTheListAndReportsProgress) {
  ListPractice p;
  p.Add({{1, "A", "", 0, 1, "ADM", 0, "3"}, {2, "B", "", 0, 1, "ADM", 0, "1"},
         {3, "C", "", 0, 1, "ADM", 0, "2"}});
  Rig rig(p, false);
  HeadlessProgressDlg progress;
  // Column 7 is the first phone: the values 3, 1, 2 for clients 1, 2, 3 give the order 2, 3, 1.
  ASSERT_TRUE(rig.builder->BuildColumnSortKey(7, &progress));
  EXPECT_EQ(progress.TitleId(), kStrSortingByColumn);
  EXPECT_EQ(progress.Count(), 3);
  EXPECT_EQ(progress.Transactions(), 3);
  // A second builder on the extra key sees the order, so it is kept with the file and not in the
  // builder that made it.
  Rig families(p, true, CBtrvEx::kExtraKey);
  EXPECT_EQ(families.Entries(), (std::vector<std::vector<int32_t>>{{2}, {3}, {1}}));
}

TEST(RowBuilder, ColumnSortListsEveryClientOnceWithEqualValuesByClientNumber) {
  ListPractice p;
  p.Add({{5, "E", "", 0, 1, "ADM", 0, "2"},
         {1, "A", "", 0, 1, "ADM", 0, "1"},
         {4, "D", "", 0, 1, "ADM", 0, "", nullptr, false},  // no summary: an empty value
         {3, "C", "", 0, 1, "ADM", 0, "2"},
         {2, "B", "", 0, 1, "ADM", 0, "", nullptr, false}});
  Rig rig(p, false);
  ASSERT_TRUE(rig.builder->BuildColumnSortKey(7, nullptr));
  Rig sorted(p, true, CBtrvEx::kExtraKey);
  // The empty values of 2 and 4 come first, then "1" of client 1, then "2" of 3 and 5. The clients
  // were added in another order, so the ties are settled by number.
  EXPECT_EQ(sorted.Entries(), (std::vector<std::vector<int32_t>>{{2}, {4}, {1}, {3}, {5}}));
  // A second sort replaces the first.
  ASSERT_TRUE(rig.builder->BuildColumnSortKey(1, nullptr));
  Rig again(p, true, CBtrvEx::kExtraKey);
  EXPECT_EQ(again.Entries(), (std::vector<std::vector<int32_t>>{{1}, {2}, {3}, {4}, {5}}));
}

TEST(RowBuilder, ACancelledColumnSortKeepsTheEarlierOrder) {
  // Cancelled while the values are computed (at the first pump), or once they are all made;
  // with no earlier column sort, and after one.
  for (bool sortedBefore : {false, true}) {
    for (int cancelAfter : {0, 3}) {
      SCOPED_TRACE(::testing::Message() << sortedBefore << " " << cancelAfter);
      ListPractice p;
      p.Add({{1, "A", "", 0, 1, "ADM", 0, "3"}, {2, "B", "", 0, 1, "ADM", 0, "1"},
             {3, "C", "", 0, 1, "ADM", 0, "2"}});
      Rig rig(p, false);
      if (sortedBefore) {
        ASSERT_TRUE(rig.builder->BuildColumnSortKey(7, nullptr));
      }
      HeadlessProgressDlg progress;
      progress.CancelAfter(cancelAfter);
      // The cancelled sort is by another column than the earlier one: had it gone through, the
      // list would read 1, 2, 3 and not 2, 3, 1.
      EXPECT_FALSE(rig.builder->BuildColumnSortKey(1, &progress));
      EXPECT_GE(progress.Transactions(), cancelAfter);
      Rig sorted(p, true, CBtrvEx::kExtraKey);
      EXPECT_EQ(sorted.Entries(), sortedBefore ? (std::vector<std::vector<int32_t>>{{2}, {3}, {1}})
                                               : std::vector<std::vector<int32_t>>{});
    }
  }
}

TEST(RowBuilder, KeyKindAndNoCursorWithoutAFile) {
  ListPractice p;
  Rig byName(p, false, kNameKey), byNumber(p, false, kClientKey), family(p, true, kClientKey);
  EXPECT_EQ(byName.builder->KeyKind(), 1);
  EXPECT_EQ(byNumber.builder->KeyKind(), 2);
  // A family list reports 1, as a name list does, even when it is opened on the client key.
  EXPECT_EQ(family.builder->KeyKind(), 1);
  RowPool pool;
  GroupList groups(pool);
  BuildFamilyBase none(p.Source(), groups);
  EXPECT_FALSE(none.Open(nullptr, kNameKey, 0));
  RowGroup g;
  int32_t pos = 5;
  EXPECT_FALSE(none.StepAndFill(kStepFirst, pos, g));
  int32_t file = 0, client = 0;
  // Without a file the lookup returns plain 0, not the 256 of a search that ran through the list.
  EXPECT_EQ(none.FindByNumber(file, client, "123456789", 0), 0);
}

}  // namespace
}  // namespace kx::clist
