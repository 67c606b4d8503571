/*
 * Checks the field chooser's model without a window: which boxes each variant has, how ticks are
 * refused for missing boxes, what Defaults leaves ticked, and which topic Help asks for. The
 * dialogs are built from plain Settings, changed before construction where a default depends on
 * them.
 */
#include "clist/window/field_chooser_dlg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clist/common/settings.h"
#include "suite/help.h"

namespace kx::clist {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reads through Tags(), so the result is in ascending tag order.
std::vector<int> CheckedTags(const CCListFieldDlg& dlg) {
  std::vector<int> out;
  for (int tag : dlg.Tags())
    if (dlg.Checked(tag)) out.push_back(tag);
  return out;
}

TEST(FieldChooserDlgTest, EachReturnTypeHasItsVariantTemplateAndBoxes) {
  struct Case {
    int plan, templateId;
    int box4, box12, box30, box31;
    size_t boxes;
  } cases[] = {
      {1, 208, 1212, 1230, 0, 0, 29},
      {2, 218, 1246, 1230, 2363, 2365, 31},
      {3, 406, 1246, 0, 0, 0, 28},
      {4, 2039, 2777, 0, 2363, 0, 28},
  };
  Settings s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    auto dlg = MakeFieldChooser(c.plan, s);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Plan(), c.plan);
    EXPECT_EQ(dlg->TemplateId(), c.templateId);
    EXPECT_EQ(dlg->BoxId(4), c.box4);
    EXPECT_EQ(dlg->BoxId(12), c.box12);
    EXPECT_EQ(dlg->BoxId(30), c.box30);
    EXPECT_EQ(dlg->BoxId(31), c.box31);
    // The number counts boxes that also have a column, which is why T5013 has 28 although 29 of
    // its ids are nonzero.
    EXPECT_EQ(dlg->Tags().size(), c.boxes);
    // Common boxes, and the tags that never have one.
    EXPECT_EQ(dlg->BoxId(1), 1210);
    EXPECT_EQ(dlg->BoxId(20), 1236);
    EXPECT_EQ(dlg->BoxId(35), 2691);
    for (int tag : {3, 17, 25, 26, 27}) EXPECT_FALSE(dlg->HasBox(tag)) << tag;
    // Every box shown names a column of the return type's catalogue.
    for (int tag : dlg->Tags()) EXPECT_FALSE(dlg->Label(tag, 'E').empty()) << tag;
    // The id exists in the four variants, though T2 and T5013 have no such column and leave it out
    // of Tags().
    EXPECT_EQ(dlg->BoxId(16), 1219);
  }
  EXPECT_EQ(MakeFieldChooser(0, s), nullptr);
  EXPECT_THAT(CCListFieldDlg(s).HiddenControls(), ElementsAre(2131, 2135, 2136));
  EXPECT_TRUE(CCListFieldDlgT2(s).HiddenControls().empty());
}

TEST(FieldChooserDlgTest, BoxesOnlyForTagsTheVariantHas) {
  CCListFieldDlgT3 dlg{Settings{}};
  EXPECT_TRUE(dlg.SetChecked(16, true));
  EXPECT_FALSE(dlg.SetChecked(12, true));
  EXPECT_FALSE(dlg.Checked(12));
  // A tag beyond the array must be refused before it is used as an index.
  EXPECT_FALSE(dlg.SetChecked(99, true));
  EXPECT_THAT(CheckedTags(dlg), ElementsAre(16));
  EXPECT_EQ(dlg.Label(2, 'E'), "Trust name");
}

TEST(FieldChooserDlgTest, DefaultsClearEveryBoxAndTickTheVariantsOwn) {
  Settings s;
  s.chooserCode = 9;
  CCListFieldDlgT2 dlg(s);
  // Tag 4 is not among T2's defaults, so its absence below proves that Defaults clears earlier
  // ticks.
  dlg.SetChecked(4, true);
  EXPECT_FALSE(dlg.DefaultsAsked());
  dlg.Defaults();
  EXPECT_TRUE(dlg.DefaultsAsked());
  // Tag 31 comes after 15 here, although the defaults list names it before 13, because the boxes
  // are read by ascending tag.
  EXPECT_THAT(CheckedTags(dlg), ElementsAreArray({1, 2, 5, 10, 13, 14, 15, 31, 37}));

  s.efileOptions = 0x80;
  CCListFieldDlg t1(s);
  t1.Defaults();
  EXPECT_THAT(CheckedTags(t1), ElementsAreArray({1, 2, 5, 6, 10, 11, 12, 13, 14, 15, 37}));
}

TEST(FieldChooserDlgTest, HelpShowsTheTemplatesTopic) {
  int shown = 0;
  SetHelpViewer([&shown](int topic) {
    shown = topic;
    return true;
  });
  EXPECT_TRUE(CCListFieldDlgT5013(Settings{}).Help());
  EXPECT_EQ(shown, 2039);
  // The viewer is shared beyond this test and its lambda refers to a local variable, so it must be
  // removed before the test ends.
  SetHelpViewer(nullptr);
  EXPECT_FALSE(CCListFieldDlg(Settings{}).Help());
}

}  // namespace
}  // namespace kx::clist
