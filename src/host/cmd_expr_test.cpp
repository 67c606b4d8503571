#include <gtest/gtest.h>

#include <string>

#include "host/commands.h"
#include "host/demo_practice.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"
#include "suite/pages.h"
#include "suite/scratch_dir.h"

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
      {"1", "--client", "5"},
      {"1", "--data", "/tmp/nowhere"},
      {"1", "--data", "/tmp/nowhere", "--client", "0"},
      {"1", "--data", "/tmp/nowhere", "--client", "5", "--plan", "T4"},
      {"1", "--plain", "--field"},
  };
  for (const auto& words : cases) {
    Output o = RunCmd(words);
    EXPECT_EQ(o.rc, 2) << ::testing::PrintToString(words);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err, "");
  }
}

// A small demo practice in which one T1 client has known page values.
class CmdExprDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoOptions options;
    options.folder = dir.Path();
    options.clients = 4;
    options.year = 2025;
    ASSERT_TRUE(CreateDemoPractice(options).ok);
    std::string error;
    auto db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), ClientDb::Mode::kOpenExisting,
                             &error);
    ASSERT_TRUE(db) << error;
    CKxDb kx(*db, kPlanT1, 2025);
    int32_t file_id = 0;
    kx.WalkPhysical([&](const KxDbRec_t& rec, int32_t) {
      client = rec.Client();
      file_id = rec.FileId();
      return false;
    });
    ASSERT_NE(client, 0);
    ClientPages pages;
    pages.pages.push_back({"A42", 0, {{2044, "12.5"}, {2045, "n/a"}}});
    pages.pages.push_back({"S03", 0, {{360, " 3 "}}});
    ASSERT_TRUE(StoreClientPages(*db, kPlanT1, 2025, file_id, client, pages));
  }
  Words For(const char* text) {
    return {"--data", dir.Path(), "--plan", "T1", "--client", std::to_string(client), text};
  }

  ScratchDir dir;
  int32_t client = 0;
};

TEST_F(CmdExprDataTest, ValuesComeFromTheClientsPagesUnlessGiven) {
  struct Case {
    Words extra;
    const char* text;
    const char* line;
  } cases[] = {
      {{}, "%A42:2044 * 2 + %s03:360", "ok 28\n"},
      {{}, "%A42:2045 + %A42:1 + %XYZ:1", "ok 0\n"},  // no number, no field, no page: 0
      {{"--field", "%A42:2044=1"}, "%A42:2044 * 2 + %S03:360", "ok 5\n"},
      {{}, "10 / %A42:2045", "error 7 at 14\n"},
  };
  for (const auto& c : cases) {
    Words words = For(c.text);
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    words.push_back("--plain");
    Output o = RunCmd(words);
    EXPECT_EQ(o.rc, 0) << c.text << o.err;
    EXPECT_EQ(o.out, c.line) << c.text;
  }
}

TEST_F(CmdExprDataTest, UnknownClientsAndPractices) {
  Output o = RunCmd({"--data", dir.Path(), "--client", "99999998", "1", "--plain"});
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("no T1 client 99999998"), std::string::npos) << o.err;
  ScratchDir empty;
  o = RunCmd({"--data", empty.Path(), "--client", "1", "1"});
  EXPECT_EQ(o.rc, 1);
  EXPECT_NE(o.err, "");
}

}  // namespace
}  // namespace kx::host
