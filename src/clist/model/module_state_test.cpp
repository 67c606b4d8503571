/*
 * Checks that the year and user id reach the state, with the id's trailing blanks kept.
 */
#include "module_state.h"

#include <gtest/gtest.h>

#include "clist/common/settings.h"

namespace kx::clist {
namespace {

TEST(ModuleStateTest, FilledFromTheSettingsForTheCursors) {
  Settings s;
  s.year = 2023;
  s.userId = "JD  ";
  ModuleState m;
  FillModuleState(s, &m);
  EXPECT_EQ(m.year, 2023);
  EXPECT_EQ(m.UserId(), "JD  ");
}

}  // namespace
}  // namespace kx::clist
