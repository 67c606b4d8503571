// kxclients filter clear on the filters the program keeps itself: refused with their name.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

TEST(FilterCliTest, AFilterThatCannotBeClearedIsRefusedByName) {
  ScratchDir dir;
  ASSERT_EQ(MakeDemo(dir, "--clients 5").status, 0);
  const std::string data = PracticeIn(dir);
  // Taken before any clear, so the comparison after the loop shows that the three refusals
  // together left the listing unchanged.
  const Outcome before = Kx(dir, "filter list --data " + data);
  for (const char* id : {"0", "10", "11"}) {
    SCOPED_TRACE(id);
    Outcome r = Kx(dir, "filter clear --data " + data + " --id " + id);
    EXPECT_EQ(r.status, 1);
    // The blank and parenthesis after the id make it match whole: "filter 1 (" would not be found
    // in "filter 10 (".
    EXPECT_NE(r.err.find("filter " + std::string(id) + " ("), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be cleared"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Kx(dir, "filter list --data " + data).out, before.out);
  // Filter 3 does clear, so the refusals above depend on the id and not on the command line's
  // form.
  Outcome r = Kx(dir, "filter clear --data " + data + " --id 3");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace kx::e2e
