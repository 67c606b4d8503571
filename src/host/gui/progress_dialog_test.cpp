/*
 * Takes the dialog through one counted walk, a cancel and a reset without a parent window,
 * checking the widget's own state after each step.
 */
#include "progress_dialog.h"

#include <gtest/gtest.h>

namespace kx::host {
namespace {

TEST(QtProgressDlg, CountsTheWalkAndTakesTheUsersCancel) {
  // \xE0 is "à" in Windows-1252; ids other than 7 have no text.
  QtProgressDlg p(nullptr, [](int id) { return id == 7 ? std::string("Tri \xE0 faire") : ""; });
  p.Reset();
  p.Init(7, 3);
  EXPECT_EQ(p.Dialog().windowTitle(), QString::fromUtf8("Tri à faire"));
  EXPECT_EQ(p.Dialog().maximum(), 3);
  for (int i = 0; i < 4; ++i) p.NextBatchTransaction();  // one more than counted
  EXPECT_EQ(p.Dialog().value(), 3);
  p.PostToLog("C\xF4t\xE9, Anne");
  EXPECT_EQ(p.Dialog().labelText(), QString::fromUtf8("Côté, Anne"));
  EXPECT_FALSE(p.GetCancelled());

  p.Dialog().cancel();  // the Cancel button
  p.CheckForMessages();
  EXPECT_TRUE(p.GetCancelled());
  // Reset must clear the button's cancel too, or the next walk would stop at once.
  p.Reset();
  EXPECT_FALSE(p.GetCancelled());
  p.Init(8, 0);
  EXPECT_EQ(p.Dialog().windowTitle(), QStringLiteral("8"));  // no text for the number
}

}  // namespace
}  // namespace kx::host
