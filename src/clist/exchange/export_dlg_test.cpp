/*
 * Checks that the dialog refuses incomplete choices and that accepted ones reach the option block
 * unchanged.
 */
#include "clist/exchange/export_dlg.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(ExportDlg, ChoicesBecomeTheBatchsOptionBlock) {
  ExportDlg dlg(1, 'F');
  ASSERT_EQ(dlg.Columns().size(), 32u);
  EXPECT_EQ(dlg.Columns()[2], (std::pair<int, std::string>{3, "Pr\xE9nom"}));
  std::string error;
  // A new dialog starts in mode 2 with an empty path, so it is refused before anything is chosen.
  EXPECT_FALSE(dlg.Accept(&error));  // a CSV file needs its path
  EXPECT_NE(error.find("fichier"), std::string::npos);
  dlg.mode = 4;
  EXPECT_TRUE(dlg.Accept(&error));  // the practice export writes into its own folder
  dlg.mode = 2;
  dlg.path = "/tmp/x.csv";
  dlg.tags = {1, 19};
  dlg.append = true;
  ASSERT_TRUE(dlg.Accept(&error));
  const ExportOptionBlock o = dlg.Options();
  EXPECT_EQ(o.Mode(), 2);
  // Tag 2 was not chosen, so its bit must stay clear beside tag 1.
  EXPECT_TRUE(o.Selected(1) && o.Selected(19) && !o.Selected(2));
  EXPECT_TRUE(o.Append());
  EXPECT_EQ(o.Path(), "/tmp/x.csv");
  // 300 characters exceed the 259 that the path field can hold.
  dlg.path = std::string(300, 'x');
  EXPECT_FALSE(dlg.Accept(&error));
}

}  // namespace
}  // namespace kx::clist
