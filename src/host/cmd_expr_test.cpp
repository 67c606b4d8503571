#include <gtest/gtest.h>

#include <string>

#include "host/commands.h"

namespace kx::host {
namespace {

struct Output {
  int rc;
  std::string out, err;
};

Output RunCmd(const Words& words) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int rc = RunExpr(words);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {rc, out, ::testing::internal::GetCapturedStderr()};
}

TEST(CmdExprTest, PlainPrintsOneLineForValuesAndErrors) {
  struct Case {
    Words words;
    const char* line;
  } cases[] = {
      {{"1 + 2"}, "ok 3\n"},
      {{"10 / 4"}, "ok 2.5\n"},
      {{"2 / 3"}, "ok 0.666667\n"},
      {{"-1 / 3"}, "ok -0.333333\n"},
      {{"-0.0000001"}, "ok 0\n"},
      {{"1500000 * 1000000"}, "ok 1500000000000\n"},
      {{""}, "ok 0\n"},
      {{"1 < 2 < 3"}, "error 5 at 7\n"},
      {{"10 / 0"}, "error 7 at 6\n"},
      {{"(1"}, "error 2 at 2\n"},
      {{"(%A42:2044 > 0)"}, "ok 0\n"},
      {{"(%A42:2044 > 0)", "--field", "%A42:2044=5"}, "ok 1\n"},
      {{"%a42:2044 + %12 * 2", "--field", "%A42:2044=-1.5", "--field", "%12=0.25"}, "ok -1\n"},
      {{"%SC9:12", "--field=%SC9:12=7", "--field", "%SC9:12=8"}, "ok 8\n"},  // the last wins
      {{"10 / %A42:2044"}, "error 7 at 14\n"},
      {{"%SC9:0"}, "error 4 at 6\n"},
      {{"1 + \xC3\xA9"}, "error 35 at 4\n"},   // é is one character
      {{"\xE2\x82\xAC"}, "error 35 at 0\n"},   // so is €
  };
  for (const auto& c : cases) {
    Words words = c.words;
    words.push_back("--plain");
    Output o = RunCmd(words);
    EXPECT_EQ(o.rc, 0) << c.line;
    EXPECT_EQ(o.out, c.line);
  }
}

TEST(CmdExprTest, ErrorsShowTheirMeaningAndACaret) {
  Output o = RunCmd({"1 < 2 < 3"});
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "kxclients expr: error 5 (operator expected) at position 7\n"
            "  1 < 2 < 3\n"
            "         ^\n");
  o = RunCmd({"(\xC3\xA9l\xC3\xA8ve) %AND 1"});  // accented letters in, accented letters out
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.err,
            "kxclients expr: error 35 (character not allowed) at position 1\n"
            "  (\xC3\xA9l\xC3\xA8ve) %AND 1\n"
            "   ^\n");
}

TEST(CmdExprTest, ValuesAndMissingFields) {
  Output o = RunCmd({"%A42:2044 + %S03:360", "--field", "%S03:360=2"});
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.out, "2\n");
  EXPECT_EQ(o.err, "kxclients expr: note: no value for %A42:2044, 0 used\n");
}

TEST(CmdExprTest, UnusableArguments) {
  const Words cases[] = {
      {},
      {"1", "2"},
      {"1", "--field", "%A42=5"},
      {"1", "--field", "%A42:2044"},
      {"1", "--field", "%A42:2044=abc"},
      {"1", "--field", "%A42:2044="},
      {"1", "--bogus", "x"},
      {"1", "--plan", "T1"},
      {"1", "--data", "/tmp/nowhere", "--plan", "T1", "--client", "5"},
      {"1", "--plain", "--field"},
  };
  for (const auto& words : cases) {
    Output o = RunCmd(words);
    EXPECT_EQ(o.rc, 2) << ::testing::PrintToString(words);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err, "");
  }
  EXPECT_NE(RunCmd({"1", "--data", "/tmp/x"}).err.find("not available yet"), std::string::npos);
}

}  // namespace
}  // namespace kx::host
