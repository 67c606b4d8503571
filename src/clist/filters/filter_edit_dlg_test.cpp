/*
 * Drives the filter editor, the status picker and the selection dialog as plain objects over a
 * practice setup file written to a scratch folder. A test builds a catalogue from the shared setup
 * and ctx, fills fields as a user would type them and presses OK. It then reads the result from
 * the editor's record, from the catalogue or from a newly opened editor. Tests that need another
 * plan, year or user change ctx before they call Catalogue().
 */
#include "clist/filters/filter_edit_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "clist/filters/day_numbers.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/filter_select_dlg.h"
#include "clist/filters/filter_status_pick_dlg.h"
#include "clist/common/resource_strings.h"
#include "suite/keyword_list.h"
#include "suite/log_error.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

class FilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Directs the error log to the scratch folder before any setup call that might log.
    SetErrorLogFolder(dir.Path());
    std::string error;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so Catalogue() is not reached
    // with a null setup.
    ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), {"ADM", 2024}, &error)) << error;
    setup = SetupFile::Open(dir.Path(), &error);
    ASSERT_TRUE(setup) << error;
    ctx.plan = 1;
    ctx.year = 2024;
    // Four characters with the padding blank, the form in which the record holds a user id.
    ctx.userId = "ADM ";
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the log folder is changed
  // while dir still exists.
  void TearDown() override { SetErrorLogFolder(""); }

  FilterCatalogue Catalogue() const { return FilterCatalogue(*setup, ctx); }
  std::string SetupBytes() const { return FileBytes(setup->Path()); }
  static std::string Str(int id) { return *ResourceString(id, 'E'); }

  // The script of a user who fills in every field.
  static void FillEverything(FilterEditDlg& d) {
    d.name = "Spring refunds";
    d.userId = "jd";
    d.statusItems = {5, 12};
    d.statusMode = 3;
    // Deliberately the wrong way round: OK is expected to store the smaller bound first, as 10 to
    // 30.
    d.daysFrom = "30";
    d.daysTo = "10";
    // The two dates use different typed forms, slashes without leading zeros and a two-digit year,
    // and both must end up as 2024 day numbers.
    d.dateFrom = "1/3/2024";
    d.dateTo = "31-12-24";
    d.keyword = {"email", "!deceased", "", ""};
    d.value = {"", "*", "", ""};
    // Must follow the keyword assignment: it writes FRANCAIS into keyword[3], which assigning the
    // array afterwards would blank again.
    d.SetLanguage(2);
    d.expression = "(%A42:2044 > 0)";
  }

  ScratchDir dir;
  std::unique_ptr<SetupFile> setup;
  FilterContext ctx;
};

TEST_F(FilterDialogTest, OkRebuildsTheRecordAndSavesIt) {
  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 4);
  FillEverything(d);
  ASSERT_TRUE(d.Ok()) << d.Refusal()->message;

  FilterRec_t r;
  // Reads the entry back through the catalogue, so the comparison with d.Record() shows that the
  // save reached the setup and not just the editor.
  cat.LoadFilter(4, &r);
  EXPECT_EQ(r, d.Record());
  // The typed name has 14 characters, and 24 blanks fill the 38-character field.
  EXPECT_EQ(r.Name(), "Spring refunds" + std::string(24, ' '));
  EXPECT_EQ(r.UserId(), "jd  ");
  EXPECT_EQ(r.StatusItem(0), 5);
  EXPECT_EQ(r.StatusItem(1), 12);
  EXPECT_EQ(r.StatusItem(2), 0);
  EXPECT_EQ(r.StatusMode(), 3);
  EXPECT_EQ(r.DaysFrom(), 10);
  EXPECT_EQ(r.DaysTo(), 30);
  EXPECT_EQ(r.DateFrom(), DayNumber(1, 3, 2024));
  EXPECT_EQ(r.DateTo(), DayNumber(31, 12, 2024));
  EXPECT_EQ(r.KeywordId(0), 13270);
  // The leading "!" is stored as the sign: the keyword's id is 706 and "must not have" makes it
  // -706.
  EXPECT_EQ(r.KeywordId(1), -706);
  EXPECT_EQ(r.KeywordId(2), 0);
  EXPECT_EQ(r.KeywordId(3), 2);
  EXPECT_EQ(r.Expression(), "(%A42:2044 > 0)");
  EXPECT_EQ(r.Flags(), kFltUser | kFltStatus | kFltDays | kFltDates | kFltKeywords |
                           kFltExpression);
  // An accepted date is shown in its fixed form.
  EXPECT_EQ(d.dateFrom, "01-03-2024");

  // Opened again, the editor shows what was saved.
  FilterEditDlg again(cat, 4);
  EXPECT_EQ(again.name, "Spring refunds");
  EXPECT_EQ(again.userId, "jd");
  EXPECT_EQ(again.daysFrom, "10");
  EXPECT_EQ(again.dateTo, "31-12-2024");
  EXPECT_EQ(again.keyword[0], "EMAIL");
  EXPECT_EQ(again.keyword[1], "!DECEASED");
  EXPECT_EQ(again.keyword[3], "FRANCAIS");
  EXPECT_EQ(again.language, 2);
  // The item names are the texts 90100 plus the item number, here for items 5 and 12.
  EXPECT_EQ(again.StatusItemNames(), (std::vector<std::string>{Str(90105), Str(90112)}));
  EXPECT_EQ(again.StatusModeLabels().size(), 5u);
  EXPECT_EQ(again.StatusModeLabels()[4], Str(90014));
}

TEST_F(FilterDialogTest, UnsetFieldsShowAsStarAndSaveAsNoCriterion) {
  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 2);
  EXPECT_EQ(d.name, "SPARE FILTER");
  EXPECT_EQ(d.userId, "*");
  EXPECT_EQ(d.daysFrom, "*");
  EXPECT_EQ(d.dateTo, "*");
  d.name = "Only days";
  d.daysFrom = "x5";  // not a digit: no bound
  // A valid upper bound alone does not make a range: with daysFrom unusable, both bounds are
  // expected to be saved as unset.
  d.daysTo = "7";
  d.expression = "   ";  // blank: no expression
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d.Record().DaysFrom(), kFilterUnset);
  EXPECT_EQ(d.Record().DaysTo(), kFilterUnset);
  EXPECT_EQ(d.Record().Expression(), "");
  // A record without criteria loads as the defaults again.
  EXPECT_EQ(d.Record().Flags(), 0u);
  // The save succeeded, yet the typed name "Only days" is not shown, because an entry needs at
  // least one criterion to keep its own values.
  EXPECT_EQ(cat.DisplayName(2), "SPARE FILTER");
}

TEST_F(FilterDialogTest, RefusedFieldsKeepTheDialogOpenAndSaveNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(FilterEditDlg&);
    int field;
    int message;
    int caret;
  };
  using D = FilterEditDlg;
  // Each row spoils one field of an otherwise valid form. The caret counts from 0: in "12-13-2024"
  // it is 3, the start of the month; in "1 %AND (1)" it is 6, just behind %AND. The overlong
  // expression has 2 + 118 = 120 characters, one above the limit, with the caret at its end.
  const Case cases[] = {
      {"unknown keyword", [](D& d) { d.keyword[2] = "NO_SUCH_WORD"; }, D::kKeyword3,
       kStrUnknownKeyword, 0},
      {"bang alone", [](D& d) { d.keyword[0] = "!"; }, D::kKeyword1, kStrUnknownKeyword, 0},
      {"bad month", [](D& d) { d.dateFrom = "12-13-2024"; }, D::kDateFrom, kStrBadDate, 3},
      {"bad day", [](D& d) { d.dateTo = "32-01-2024"; }, D::kDateTo, kStrBadDate, 0},
      {"too long a date", [](D& d) { d.dateTo = "01-01-2024 x"; }, D::kDateTo, kStrBadDate, 10},
      {"expression too long", [](D& d) { d.expression = "1+" + std::string(118, '1'); },
       D::kExpression, kStrExprTooLong, 120},
      {"missing parenthesis", [](D& d) { d.expression = "(1"; }, D::kExpression, 90202, 2},
      {"and after a number", [](D& d) { d.expression = "1 %AND (1)"; }, D::kExpression, 90240,
       6},
      {"bad character", [](D& d) { d.expression = "1 # 2"; }, D::kExpression, kStrExprInvalid,
       2},
      {"bad field", [](D& d) { d.expression = "%SC9:0 > 1"; }, D::kExpression, 90204, 6},
  };
  FilterCatalogue cat = Catalogue();
  const std::string before = SetupBytes();
  for (const Case& c : cases) {
    // A new editor for each row keeps the previous row's bad field from causing the refusal.
    FilterEditDlg d(cat, 5);
    FillEverything(d);
    c.edit(d);
    EXPECT_FALSE(d.Ok()) << c.what;
    ASSERT_TRUE(d.Refusal()) << c.what;
    EXPECT_EQ(d.Refusal()->field, c.field) << c.what;
    EXPECT_EQ(d.Refusal()->message, Str(c.message)) << c.what;
    EXPECT_EQ(d.Refusal()->caret, c.caret) << c.what;
    // Compares the whole file, so even a partial write before the refusal would show.
    EXPECT_EQ(SetupBytes(), before) << c.what;
  }
}

TEST_F(FilterDialogTest, FieldChecksOnLeavingAField) {
  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 3);
  d.keyword[1] = "EMAIL";
  // The checks return an optional refusal, so false means the field was accepted.
  EXPECT_FALSE(d.CheckKeyword(1));
  d.keyword[1] = "EMAIL_TYPO";
  EXPECT_TRUE(d.CheckKeyword(1));
  d.dateFrom = " 5 /3 /2024";
  EXPECT_FALSE(d.CheckDate(FilterEditDlg::kDateFrom));
  EXPECT_EQ(d.dateFrom, "05-03-2024");
  d.dateFrom = " ";
  EXPECT_FALSE(d.CheckDate(FilterEditDlg::kDateFrom));
  EXPECT_EQ(d.dateFrom, "*");
  d.expression = "*";
  EXPECT_FALSE(d.CheckExpression());
  d.expression = std::string(119, '1');  // compiles? no: a number of 119 digits
  // 119 characters pass the length limit, so the refusal has to come from compiling the expression
  // and not from kStrExprTooLong.
  EXPECT_EQ(d.CheckExpression()->message, Str(90201));
}

TEST_F(FilterDialogTest, KeywordTextsGiveTheirIds) {
  const CKwList& kw = CKwList::Suite();
  struct Case {
    const char* text;
    // 0 means no condition and an empty optional means an unknown word; the comparison below keeps
    // the two apart.
    std::optional<int> id;
  };
  // The literals with \xE7 and \x0F are split because a hex escape takes in every hex digit that
  // follows, and the next letter, "a" or "A", is one.
  const Case cases[] = {
      {"", 0},           {" * ", 0},          {"ENGLISH", 1},     {"anglais", 1},
      {"!English", -1},  {"FRANCAIS", 2},     {"fran\xE7" "ais", 2}, {"FRAN\x0F" "AIS", 2},
      {"french", 2},     {"FRENC", std::nullopt}, {"EMAIL", 13270}, {"! email ", -13270},
      {"13270", 13270},  {"NOPE", std::nullopt}, {"!", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeywordIdOfText(c.text, kw), c.id) << c.text;
}

TEST_F(FilterDialogTest, LanguageChoiceTakesTheFourthCondition) {
  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 6);
  d.name = "English clients";
  d.keyword[3] = "EMAIL";
  d.SetLanguage(1);
  EXPECT_EQ(d.keyword[3], "ENGLISH");
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d.Record().KeywordId(3), 1);
  // Language 0 clears the fourth keyword and does not bring back the EMAIL that SetLanguage(1)
  // replaced.
  d.SetLanguage(0);
  EXPECT_EQ(d.keyword[3], "");
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d.Record().KeywordId(3), 0);
  // Only the name is left, and a name is not a criterion.
  EXPECT_EQ(d.Record().Flags(), 0u);
}

TEST_F(FilterDialogTest, SixDigitUserIdsAreShownAndStoredInTheirTwoForms) {
  ctx.sixDigitUserIds = true;
  FilterCatalogue cat = Catalogue();
  // The expected value comes from the suite's own conversion, so the test does not depend on how
  // the four characters are formed.
  std::string four = *UserId_6digit_to_4char("123456");
  {
    FilterEditDlg d(cat, 2);
    d.name = "Six";
    d.userId = "123456";
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(d.Record().UserId(), four);
  }
  FilterEditDlg d(cat, 2);
  // The record holds the four-character form, so loading has to convert it back to six digits.
  EXPECT_EQ(d.userId, "123456");
  d.userId = "AB";  // not a number: kept as typed
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d.Record().UserId(), "AB  ");
}

TEST_F(FilterDialogTest, UserIdOfARestrictedUserIsNotEditable) {
  ctx.seesAllUsers = false;
  ctx.userId = "BOB ";
  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 2);
  EXPECT_FALSE(d.UserIdEnabled());
  // The typed "*" would mean any user, but for a restricted user OK stores the id from the context
  // and sets kFltUser.
  d.userId = "*";
  d.name = "Mine";
  ASSERT_TRUE(d.Ok());
  EXPECT_EQ(d.Record().UserId(), "BOB ");
  EXPECT_EQ(d.Record().Flags(), kFltUser);
}

TEST_F(FilterDialogTest, StatusPickerOffersTheItemsOfTheReturnType) {
  struct Case {
    int plan, year, item;
    bool enabled;
  };
  const Case cases[] = {{1, 2024, 28, true},  {2, 2024, 28, false}, {3, 2014, 9, false},
                        {3, 2015, 9, true},   {4, 2013, 15, false}, {4, 2014, 15, true},
                        {3, 2014, 10, true},  {1, 2024, 16, false}, {1, 2024, 24, false}};
  for (const Case& c : cases) {
    FilterStatusPickDlg p(c.plan, c.year, {});
    EXPECT_EQ(p.Enabled(c.item), c.enabled) << c.plan << " " << c.year << " " << c.item;
    // SetTicked reports whether the tick was taken, so it must refuse exactly the disabled items.
    EXPECT_EQ(p.SetTicked(c.item, true), c.enabled);
  }

  FilterCatalogue cat = Catalogue();
  FilterEditDlg d(cat, 2);
  d.statusItems = {12, 3};
  FilterStatusPickDlg p = d.StatusPicker();
  EXPECT_TRUE(p.Ticked(12));
  for (int item : {27, 1, 22, 5}) p.SetTicked(item, true);
  // Six items are ticked by now: 1, 3, 5, 12, 22 and 27. The sixth in ascending order, 27, is
  // dropped.
  d.TakeStatusPick(p);
  EXPECT_EQ(d.statusItems, (std::vector<int>{1, 3, 5, 12, 22}));  // ascending, first five
  p.ClearAll();
  EXPECT_TRUE(p.Ok().empty());
}

TEST_F(FilterDialogTest, SelectionShowsTheCatalogueAndEditsUserEntries) {
  struct Case {
    int plan, year, n;
    bool visible;
  };
  const Case cases[] = {{1, 2024, 11, true}, {3, 2016, 11, false}, {4, 2013, 11, false},
                        {4, 2014, 11, true}, {1, 2014, 12, true},  {1, 2016, 12, false},
                        {2, 2015, 12, false}};
  for (const Case& c : cases) {
    ctx.plan = c.plan;
    ctx.year = c.year;
    FilterCatalogue cat = Catalogue();
    // No editor callback is needed here, since these rows only look at visibility and selection.
    FilterSelectDlg s(cat, 0, nullptr);
    EXPECT_EQ(s.Visible(c.n), c.visible) << c.plan << " " << c.year << " " << c.n;
    EXPECT_EQ(s.Select(c.n), c.visible);
  }

  ctx.plan = 1;
  ctx.year = 2024;
  FilterCatalogue cat = Catalogue();
  int runs = 0;
  FilterSelectDlg s(cat, 10, [&](FilterEditDlg& editor) {
    ++runs;
    EXPECT_EQ(editor.Number(), 7);
    editor.name = "  Renamed";
    // Zero is a real bound, unlike kFilterUnset. The range gives the entry a criterion, without
    // which it would load as SPARE FILTER again and lose its new name.
    editor.daysFrom = "0";
    editor.daysTo = "0";
    return editor.Ok();
  });
  EXPECT_EQ(s.Selected(), 10);
  EXPECT_EQ(s.Label(10), "Print queue");
  EXPECT_EQ(s.Label(7), "SPARE FILTER");
  EXPECT_FALSE(s.EditEnabled());
  // Entry 10 is not user-defined, so the callback must not run; the count of 1 further down
  // confirms it.
  EXPECT_FALSE(s.Edit());
  ASSERT_TRUE(s.Select(7));
  EXPECT_TRUE(s.EditEnabled());
  EXPECT_TRUE(s.Edit());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(s.Edited());
  EXPECT_EQ(s.Label(7), "Renamed");
  EXPECT_EQ(s.Ok(), 7);
}

}  // namespace
}  // namespace kx::clist
