/*
 * Tests client filter expressions from the form of a single reference up to complete evaluation.
 * The central path is ValueFor: one pass collects the references into a FieldRefList, a second
 * pass takes their values from the list, which asks the source for them. CountingSource records
 * these requests, so the tests can check their number and order as well as the results. The last
 * test drives the list directly, without an evaluator.
 */
#include "clist/filters/edit_filter_exp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clist/filters/page_field_ref.h"
#include "clist/filters/page_field_table.h"

namespace kx::clist {
namespace {

// The rows pin both ends of two ranges: 1 to 99998 for a field with a page, and 1 to 254 for the
// short form, which gets page L03. The separator may be a colon, a dot or absent, so "%sc912" is
// page sc9, field 12.
TEST(PageFieldRefTest, Forms) {
  struct Case {
    const char* name;
    bool ok;
    const char* page;
    int32_t field;
  } cases[] = {
      {"%SC9:12", true, "SC9", 12},
      {"%S03:360", true, "S03", 360},
      {"%A42:2044", true, "A42", 2044},
      {"%SE5.112", true, "SE5", 112},
      {"%sc912", true, "sc9", 12},       // no separator; letter case kept
      {"%SC9:1", true, "SC9", 1},
      {"%SC9:99998", true, "SC9", 99998},
      {"%SC9:0", false, "", 0},
      {"%SC9:99999", false, "", 0},
      {"%SC9:", false, "", 0},
      {"%ABC", false, "", 0},            // 4 characters: digits only
      {"%12", true, "L03", 12},
      {"%1", true, "L03", 1},
      {"%254", true, "L03", 254},
      {"%255", false, "", 0},
      {"%0", false, "", 0},
      {"%", false, "", 0},
      {"SC9:12", false, "", 0},
      {"%ABC:0000000000012", true, "ABC", 12},  // 19 characters
  };
  for (const auto& c : cases) {
    char page[4] = "???";
    int32_t field = -1;
    EXPECT_EQ(ParsePageFieldRef(c.name, page, &field), c.ok) << c.name;
    // For a refused reference only the return value is checked, not what page and field then hold.
    if (c.ok) {
      EXPECT_STREQ(page, c.page) << c.name;
      EXPECT_EQ(field, c.field) << c.name;
    }
  }
}

TEST(EditFilterExpTest, WithoutOwnerOnlyTheFormIsChecked) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"%SC9:12", 0}, {"%SC9:0", kExpOperandExpected}, {"%SC9:99999", kExpOperandExpected},
      {"%254", 0},    {"%255", kExpOperandExpected},   {"%ABC", kExpOperandExpected},
      {"%ABC:0000000000012 + 1", 0},
  };
  for (const auto& c : cases) {
    EditFilterExpTest e;
    double result = -1;
    int pos = 0;
    EXPECT_EQ(e.Evaluate(c.text, &result, &pos), c.code) << c.text;
    // The result starts at -1, so a failed evaluation must have set it to 0. The one row with '+'
    // gives 1, because its reference counts as 0.
    EXPECT_EQ(result, c.code ? 0 : (std::string(c.text).find('+') != std::string::npos ? 1 : 0));
  }
}

TEST(EditFilterExpTest, CollectKeepsDistinctPairsUpToTwenty) {
  FieldRefList refs;
  EditFilterExpTest e(&refs);
  e.set_collect(true);
  int pos = 0;
  // Three spellings of A42 field 2044 must end up as one entry: letter case and the separator make
  // no difference, and the entry keeps the page as first written.
  EXPECT_EQ(e.Evaluate("(%A42:2044 > 0) %AND ((%a42:2044 + %A42.2044 + %S03:360) > 0)",
                       nullptr, &pos), 0);
  ASSERT_EQ(refs.size(), 2);
  EXPECT_STREQ(refs[0].page, "A42");
  EXPECT_EQ(refs[0].field, 2044);
  EXPECT_STREQ(refs[1].page, "S03");
  EXPECT_EQ(refs[1].field, 360);

  // Builds a sum of n distinct references, for example "%P01:1 + %P01:2" for n = 2.
  auto sum_of = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += (i > 1 ? " + %P01:" : "%P01:") + std::to_string(i);
    return s;
  };
  refs.Clear();
  std::string twenty = sum_of(20) + " + %p01:20";  // a repeat adds nothing
  EXPECT_EQ(e.Evaluate(twenty.c_str(), nullptr, &pos), 0);
  EXPECT_EQ(refs.size(), 20);

  refs.Clear();
  std::string more = sum_of(22);
  // The list is full after 20 entries, so the 21st reference fails and the 22nd is not reached.
  EXPECT_EQ(e.Evaluate(more.c_str(), nullptr, &pos), kExpOperandExpected);
  // That is position 198: 21 prefixes of 5 characters, 33 digits and 20 joins of 3 characters.
  EXPECT_EQ(pos, int(sum_of(21).size()));  // just after the 21st reference
  EXPECT_EQ(refs.size(), 20);
}

// A source that counts its lookups and the order of the pages asked for.
class CountingSource : public PageFieldSource {
 public:
  // Public, so that a test can change a value between two evaluations and see whether the source
  // is asked again.
  PageFieldTable table;
  std::vector<std::string> asked;
  std::optional<double> PageField(const char* page, int32_t field) override {
    asked.push_back(std::string(page) + ":" + std::to_string(field));
    return table.PageField(page, field);
  }
};

// The way the active filter uses it: collect once, then fetch for each client.
double ValueFor(const char* text, FieldRefList& refs, PageFieldSource* source, int* code) {
  // The list is reused from call to call; entries of an earlier expression would otherwise stay in
  // it and be fetched too.
  refs.Clear();
  EditFilterExpTest collect(&refs);
  collect.set_collect(true);
  int pos = 0;
  *code = collect.Evaluate(text, nullptr, &pos);
  // A faulty expression ends here with its error code still in *code, before the source is asked
  // for anything.
  if (*code) return 0;
  // Makes the first lookup of the second pass read from the source, not from values kept for an
  // earlier client.
  refs.Invalidate();
  EditFilterExpTest fetch(&refs, source);
  fetch.set_fetch(true);
  double result = 0;
  *code = fetch.Evaluate(text, &result, &pos);
  return result;
}

TEST(EditFilterExpTest, FetchReadsEveryValueOncePageByPage) {
  CountingSource source;
  source.table.Set("SC9", 12, 0);
  source.table.Set("SE5", 112, 3);
  source.table.Set("sg9", 360, 1);
  FieldRefList refs;
  int code = -1;
  // The pages alternate on purpose (SC9, SE5, SC9, SE5), so that grouping by page shows in the
  // recorded order.
  const char* family_tax_cut =
      "((%SC9:12 > 0) %OR (%SE5:12 > 0) %OR (%SC9:112 > 0) %OR (%SE5:112 > 0)) %AND "
      "((%S03:360 >0) %OR (%SG9:360 > 0))";
  // SE5:112 is 3 and SG9:360 is 1, which makes one term true in each bracket. The latter was
  // stored as "sg9", so the page is matched regardless of letter case.
  EXPECT_EQ(ValueFor(family_tax_cut, refs, &source, &code), 1);
  EXPECT_EQ(code, 0);
  // Pages come in the order of their first appearance, not sorted: S03 follows SE5.
  EXPECT_EQ(source.asked, (std::vector<std::string>{"SC9:12", "SC9:112", "SE5:12", "SE5:112",
                                                    "S03:360", "SG9:360"}));
  EXPECT_TRUE(refs.fetched());

  source.asked.clear();
  source.table.Set("SG9", 360, 0);
  // With SG9:360 at 0 and S03:360 absent, the second bracket is false and the whole expression
  // gives 0.
  EXPECT_EQ(ValueFor(family_tax_cut, refs, &source, &code), 0);
  EXPECT_EQ(source.asked.size(), 6u);  // a new client fetches again
}

TEST(EditFilterExpTest, AbsentValuesAreZero) {
  FieldRefList refs;
  int code = -1;
  PageFieldTable empty;
  EXPECT_EQ(ValueFor("%A42:2044 + 5", refs, &empty, &code), 5);
  EXPECT_EQ(code, 0);
  // A null source acts like an empty one: the field counts as 0 and no error is raised.
  EXPECT_EQ(ValueFor("%A42:2044 + 5", refs, nullptr, &code), 5);
  EXPECT_EQ(code, 0);
  // Division by an absent field is a division by zero.
  EXPECT_EQ(ValueFor("10 / %A42:2044", refs, &empty, &code), 0);
  EXPECT_EQ(code, kExpDivideByZero);
}

// The table does hold 7 for this field, but the list is empty, so the reference counts as 0 and
// the sum is 1. Fetching therefore depends on an earlier collecting pass, and skipping that raises
// no error.
TEST(EditFilterExpTest, FetchWithoutCollectFindsNothingInTheList) {
  PageFieldTable table;
  table.Set("A42", 2044, 7);
  FieldRefList refs;
  EditFilterExpTest fetch(&refs, &table);
  fetch.set_fetch(true);
  double result = -1;
  int pos = 0;
  EXPECT_EQ(fetch.Evaluate("%A42:2044 + 1", &result, &pos), 0);
  EXPECT_EQ(result, 1);
}

TEST(FieldRefListTest, LookupFetchesOnceUntilInvalidated) {
  CountingSource source;
  source.table.Set("A42", 1, 4);
  FieldRefList refs;
  ASSERT_TRUE(refs.Add("A42", 1));
  ASSERT_TRUE(refs.Add("B00", 2));
  EXPECT_EQ(refs.Lookup("a42", 1, &source), 4);
  EXPECT_EQ(refs.Lookup("B00", 2, &source), 0);
  EXPECT_EQ(refs.Lookup("C00", 3, &source), 0);  // not in the list
  // The first lookup asked for both entries at once; the second was answered from the list, and
  // the unlisted C00 did not reach the source.
  EXPECT_EQ(source.asked.size(), 2u);
  source.table.Set("A42", 1, 9);
  // Without this the list would go on returning the old 4.
  refs.Invalidate();
  EXPECT_EQ(refs.Lookup("A42", 1, &source), 9);
  // The renewed fetch again covers both entries, not just the one looked up: 2 + 2 requests.
  EXPECT_EQ(source.asked.size(), 4u);
  refs.Invalidate();
  EXPECT_EQ(refs.Lookup("A42", 1, nullptr), 0);  // no source: every value 0
}

}  // namespace
}  // namespace kx::clist
