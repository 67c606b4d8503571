#include "update_region.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

UpdateRegion Region(Size client) {
  UpdateRegion r;
  r.SetClientSize(client);
  return r;
}

TEST(UpdateRegionTest, KeepsOnlyWhatLiesInsideTheClientArea) {
  UpdateRegion r = Region({200, 100});
  r.Add({-10, 90, 50, 130}, false);
  r.Add({300, 0, 400, 10}, true);  // wholly outside: nothing, not even the erase
  ASSERT_EQ(r.Rects().size(), 1u);
  EXPECT_EQ(r.Rects()[0], (Rect{0, 90, 50, 100}));
  EXPECT_FALSE(r.Erase());
  r.Add({0, 0, 10, 10}, true);
  EXPECT_EQ(r.Bounds(), (Rect{0, 0, 50, 100}));
  EXPECT_TRUE(r.Erase());
  r.Clear();
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_FALSE(r.Erase());
}

TEST(UpdateRegionTest, ARectangleAlreadyWaitingIsNotAddedAgain) {
  UpdateRegion r = Region({200, 100});
  r.Add({0, 0, 200, 100}, false);
  r.Add({0, 16, 200, 32}, false);
  EXPECT_EQ(r.Rects().size(), 1u);
}

struct ScrollCase {
  int32_t dx, dy;
  Rect waiting;  // {0, 16, 200, 32} after the scroll
  Rect strip;    // the uncovered strip
};

class UpdateRegionScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(UpdateRegionScroll, MovesWaitingRectanglesAndAddsTheUncoveredStrip) {
  const ScrollCase& c = GetParam();
  UpdateRegion r = Region({200, 100});
  r.Add({0, 16, 200, 32}, false);
  r.Scroll(c.dx, c.dy);
  std::vector<Rect> want;
  if (!c.waiting.IsEmpty()) want.push_back(c.waiting);
  want.push_back(c.strip);
  EXPECT_EQ(r.Rects(), want);
}

INSTANTIATE_TEST_SUITE_P(
    All, UpdateRegionScroll,
    ::testing::Values(ScrollCase{0, -16, {0, 0, 200, 16}, {0, 84, 200, 100}},  // rows up
                      ScrollCase{0, 32, {0, 48, 200, 64}, {0, 0, 200, 32}},     // rows down
                      ScrollCase{0, -40, {}, {0, 60, 200, 100}},  // moved out of the window
                      ScrollCase{-50, 0, {0, 16, 150, 32}, {150, 0, 200, 100}},
                      // a move of the whole height or more leaves nothing to keep
                      ScrollCase{0, -100, {}, {0, 0, 200, 100}}));

}  // namespace
}  // namespace kx
