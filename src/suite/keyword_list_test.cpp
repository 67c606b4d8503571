/*
 * Checks the dictionary in two ways: the suite's own table, for known keywords and for consistency
 * across its rows, and a small made-up table, for the rules on repeated and invalid rows. The
 * consistency test reads the raw table as well as the built list, because the constructor drops
 * bad rows silently.
 */
#include "keyword_list.h"

#include <gtest/gtest.h>

#include <set>

#include "fold.h"

namespace kx {
namespace {

TEST(KeywordListTest, LooksUpBothWays) {
  const CKwList& kw = CKwList::Suite();
  struct Case {
    const char* typed;
    int id;
    const char* name;
  } cases[] = {
      {"EMAIL", 13270, "EMAIL"},
      {"email", 13270, "EMAIL"},
      {"  Marital_Status  ", 701, "MARITAL_STATUS"},
      {"LANGUAGE", 704, "LANGUAGE"},
      {"trust_reference_date", 30040, "TRUST_REFERENCE_DATE"},
      {"INACTIVE\0junk", 14431, "INACTIVE"},  // the text ends at its NUL
      {"14431", 14431, "INACTIVE"},           // an id typed as digits
      {"d\xE9\x63\x65\x61sed", 706, "DECEASED"},  // accents folded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kw.IdForKeywordString(c.typed), c.id) << c.typed;
    EXPECT_EQ(kw.KeyWordForId(c.id), c.name);
  }
}

TEST(KeywordListTest, UnknownNamesAndIdsAreReportedAsUnknown) {
  const CKwList& kw = CKwList::Suite();
  // "99999" and "12" parse as numbers but are not ids in the list, so digits alone are not enough.
  for (const char* typed : {"", "   ", "*", "NO_SUCH_KEYWORD", "99999", "12", "1", "2"})
    EXPECT_EQ(kw.IdForKeywordString(typed), 0) << typed;
  // The negative id and 31000 lie outside or between the known ids, where the binary search must
  // not return a neighbour.
  for (int id : {0, 1, 2, -13270, 31000}) {
    EXPECT_EQ(kw.idsearch(id), nullptr) << id;
    EXPECT_TRUE(kw.KeyWordForId(id).empty()) << id;
  }
}

TEST(KeywordListTest, EntriesTellWhereAKeywordIsKept) {
  const CKwList& kw = CKwList::Suite();
  struct Case {
    int id, storage;
    int plan;
  } cases[] = {
      {706, kKwInPermanentFixed, 1}, {103, kKwInPermanentFixed, 2},
      {13270, kKwInPermanentData, 1}, {30040, kKwInPermanentData, 3},
      {14431, kKwInPermanentData, 4}, {14375, kKwInDataRecord, 1},
      {14997, kKwInDataRecord, 2},
  };
  for (const Case& c : cases) {
    const KwEntry_t* e = kw.idsearch(c.id);
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_EQ(e->Id(), c.id);
    // The storage kind is bits 6-7 of the word at offset 14, as the filter test reads it.
    EXPECT_EQ((GetLE16(e->bytes + 14) >> 6) & 3, c.storage) << c.id;
    EXPECT_TRUE(e->UsedBy(c.plan)) << c.id;
  }
  // A known keyword can still be unused by a plan; 13270 has the T1 bit but not the T2 one.
  EXPECT_FALSE(kw.idsearch(13270)->UsedBy(2));
  EXPECT_EQ(kw.idsearch(20540)->Group(), 20530);
  EXPECT_EQ(kw.idsearch(30040)->ValueKind(), kKwDate);
}

// Ids 1 and 2 stand for the languages in the filters, so the table must not hold them; every
// id must fit the filters' 16-bit fields and every name must be found again.
TEST(KeywordListTest, TheSuiteTableIsConsistent) {
  std::set<int> ids;
  std::set<std::string> names;
  for (const KeywordDef& d : SuiteKeywordTable()) {
    EXPECT_GT(d.id, 2) << d.name;
    EXPECT_LE(d.id, 0x7FFF) << d.name;
    EXPECT_TRUE(ids.insert(d.id).second) << "id twice: " << d.id;
    // Names are compared folded, as lookups do, so two that differ only in case or accents count
    // as the same.
    EXPECT_TRUE(names.insert(FoldKey(d.name)).second) << "name twice: " << d.name;
    EXPECT_GT(d.width, 0) << d.name;
    EXPECT_NE(d.plans, 0u) << d.name;
    EXPECT_EQ(CKwList::Suite().IdForKeywordString(d.name), d.id) << d.name;
  }
  // Equal sizes show that the constructor kept every distinct id.
  EXPECT_EQ(CKwList::Suite().size(), ids.size());
  // Needs a second pass, since a group may name a keyword that stands later in the table.
  for (const KeywordDef& d : SuiteKeywordTable())
    EXPECT_TRUE(d.group == 0 || ids.count(d.group)) << "group of " << d.name;
}

TEST(KeywordListTest, OfTwoDefinitionsTheFirstCounts) {
  // The rows hold a repeated id, a name that repeats once folded, and an id of zero.
  const KeywordDef defs[] = {
      {500, "FIRST", "", kKwInDataRecord, kKwText, 5, kKwT1},
      {500, "SECOND", "", kKwInDataRecord, kKwText, 5, kKwT1},
      {501, "first", "", kKwInDataRecord, kKwText, 5, kKwT1},
      {0, "ZERO", "", kKwInDataRecord, kKwText, 5, kKwT1},
  };
  CKwList kw(defs);
  // Row 501 stays although its name is taken: a repeated name loses only its place in the name
  // index, while a repeated id loses the row.
  EXPECT_EQ(kw.Ids(), std::vector<int>({500, 501}));
  EXPECT_EQ(kw.KeyWordForId(500), "FIRST");
  EXPECT_EQ(kw.IdForKeywordString("SECOND"), 0);
  // Both "FIRST" and "first" fold to the same key, which the earlier row, 500, already holds.
  EXPECT_EQ(kw.IdForKeywordString("First"), 500);
  EXPECT_EQ(kw.IdForKeywordString("ZERO"), 0);
}

}  // namespace
}  // namespace kx
