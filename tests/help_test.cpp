// kxclients COMMAND --help and kxclients help COMMAND: each command's own usage on standard
// output, whatever else is on the line.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

TEST(HelpCliTest, EveryCommandAnswersHelpWithItsOwnUsage) {
  ScratchDir dir;
  for (const char* command : {"demo", "import", "setup", "expr", "jump", "list", "columns", "gui",
                              "status-summary", "extract", "merge", "transfer", "export", "batch",
                              "print", "show-client", "audit", "clone", "processing-list",
                              "calc-list"}) {
    SCOPED_TRACE(command);
    const std::string usage = std::string("usage: kxclients ") + command;
    for (const std::string& line :
         {std::string(command) + " --help", std::string(command) + " --plan T1 --help",
          "help " + std::string(command)}) {
      SCOPED_TRACE(line);
      Outcome r = Kx(dir, line);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out.rfind(usage, 0), 0u) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
  // The word the command list points at ("batch help") answers as --help does.
  Outcome b = Kx(dir, "batch help");
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out.rfind("usage: kxclients batch", 0), 0u) << b.out;
  Outcome r = Kx(dir, "help nosuch");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown command"), std::string::npos);
}

// The filter's help names every status item and shows the expression syntax with examples.
TEST(HelpCliTest, FilterHelpListsTheStatusItemsAndTheExpressionSyntax) {
  ScratchDir dir;
  for (const char* line : {"filter help", "filter set --help", "help filter"}) {
    SCOPED_TRACE(line);
    Outcome r = Kx(dir, line);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("usage: kxclients filter", 0), 0u);
    EXPECT_NE(r.out.find("   1  "), std::string::npos);
    EXPECT_NE(r.out.find("  28  E-file rejected"), std::string::npos);
    EXPECT_NE(r.out.find("%SC9:12 > 0"), std::string::npos);
    EXPECT_EQ(r.out.find("::"), std::string::npos);
  }
}

}  // namespace
}  // namespace kx::e2e
