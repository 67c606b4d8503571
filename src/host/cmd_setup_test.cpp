/*
 * Tests the setup command by calling RunSetup on a newly written practice in a scratch folder. The
 * fixture captures both output streams, and results are checked in three ways: by the printed
 * lines, by the settings read back as the client list reads them, and by comparing the raw bytes
 * of the setup file. The last of these shows that refused commands leave the file untouched.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "clist/common/settings.h"
#include "host/commands.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

class CmdSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewPracticeSetup np;
    np.userId = "ADM";
    np.year = 2025;
    ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), np, nullptr));
  }
  // The whole setup file, for before-and-after comparison; a missing file gives an empty string.
  std::string Bytes() { return FileBytes(SetupFile::PathInFolder(dir.Path())); }
  // Runs "setup --data DIR" with the words after it; gives the exit status and stdout.
  int Run(const Words& more, std::string* out = nullptr) {
    Words words = {"--data", dir.Path()};
    words.insert(words.end(), more.begin(), more.end());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int rc = RunSetup(words);
    std::string o = ::testing::internal::GetCapturedStdout();
    // Kept in the fixture so that a failed status check can print what the command complained
    // about.
    err = ::testing::internal::GetCapturedStderr();
    if (out) *out = o;
    return rc;
  }
  clist::Settings Read() {
    // Opens the file again on each call, so the values come from disk and not from anything the
    // command held in memory.
    clist::Settings s;
    EXPECT_TRUE(clist::ReadSettings(*SetupFile::Open(dir.Path(), nullptr), &s, nullptr));
    return s;
  }

  ScratchDir dir;
  std::string err;
};

TEST_F(CmdSetupTest, ShowsValuesByNameAndOffset) {
  std::string out;
  ASSERT_EQ(Run({}, &out), 0) << err;
  // The lines include the exact column padding and the line end, so a value with extra text after
  // it would not match. The empty user-list leaves just the two blanks that follow the offset.
  for (const char* line : {"plan                     776  T1\n", "year                    2130  2025\n",
                           "user                     980  ADM\n", "rights                   986  0x4411\n",
                           "language                1062  E\n", "new-client-high          906  99999999\n",
                           "user-list               8625  \n", "client-file             5106  0\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

TEST_F(CmdSetupTest, ChangesValuesSoTheModuleActsAsAnotherUser) {
  ASSERT_EQ(Run({"--set", "user-list=JD, AB", "--set", "user=JD", "--set", "rights=16", "--set",
                 "language=f", "--set", "plan=T5013", "--set", "year=2024", "--set",
                 "efile-options=0x0081", "--set", "new-client-low=500", "--set",
                 "current-client=42", "--set", "current-fileid=40", "--set", "user-number=-7"}),
            0)
      << err;
  clist::Settings s = Read();
  // The user id comes back padded with blanks to four characters, while the user list comes back
  // as typed.
  EXPECT_EQ(s.userId, "JD  ");
  EXPECT_EQ(s.userList, "JD, AB");
  EXPECT_FALSE(s.SeesAllUsers());
  EXPECT_TRUE(s.MayActivate());
  EXPECT_TRUE(s.French());
  // Plans are stored as numbers, and T5013 is 4.
  EXPECT_EQ(s.plan, 4);
  EXPECT_EQ(s.year, 2024);
  EXPECT_TRUE(s.EfileMarks());
  EXPECT_EQ(s.newClientLow, 500);
  EXPECT_EQ(s.currentClient, 42);
  EXPECT_EQ(s.currentFileId, 40);
  EXPECT_EQ(s.userNumber, -7);

  // An empty value after "=" is a valid change here and clears the list, whereas "user=" is
  // refused.
  ASSERT_EQ(Run({"--set", "user-list="}), 0) << err;
  EXPECT_EQ(Read().userList, "");
  EXPECT_EQ(Read().userId, "JD  ");  // nothing else changed
}

// Read as a signed byte, 200 would appear as -56, which is what this guards against.
TEST_F(CmdSetupTest, OneByteValuesAboveOneHundredTwentySevenAreShownAsSetAndSetAgain) {
  for (const char* name :
       {"conversion-option", "processing-option", "tax-list-byte", "portal-lock", "scan-doc-support"}) {
    SCOPED_TRACE(name);
    std::string set = std::string(name) + "=200", out;
    ASSERT_EQ(Run({"--set", set}, &out), 0) << err;
    // Cuts out the line of this value; the text after its last blank is the value shown.
    std::string line = out.substr(out.find(name));
    line = line.substr(0, line.find('\n'));
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), "200") << out;
    ASSERT_EQ(Run({"--set", set}), 0) << err;  // what is shown is accepted back
    ASSERT_EQ(Run({"--set", std::string(name) + "=255"}, &out), 0) << err;
    EXPECT_NE(out.find(" 255\n"), std::string::npos) << out;
  }
}

TEST_F(CmdSetupTest, RefusedChangesWriteNothing) {
  // Status 1 is expected where a name or value is refused, and 2 where the words themselves can't
  // be used: no "=", no name before it, or an unknown option.
  const struct {
    Words words;
    int rc;
  } cases[] = {
      {{"--set", "colour=red"}, 1},
      {{"--set", "plan=T4"}, 1},
      {{"--set", "year=1979"}, 1},
      {{"--set", "year=2080"}, 1},
      {{"--set", "year=20x5"}, 1},
      {{"--set", "user=TOOLONG"}, 1},
      {{"--set", "user="}, 1},
      {{"--set", "user=A B"}, 1},
      {{"--set", "user=A*"}, 1},
      {{"--set", "rights=0x10000"}, 1},
      {{"--set", "rights=-1"}, 1},
      {{"--set", "user-number=40000"}, 1},
      {{"--set", "user-list=" + std::string(53, 'A')}, 1},
      {{"--set", "user-list=A\tB"}, 1},
      {{"--set", "language=G"}, 1},
      {{"--set", "new-client-low=0"}, 1},
      {{"--set", "new-client-high=100000000"}, 1},
      {{"--set", "new-client-low=200", "--set", "new-client-high=100"}, 1},
      {{"--set", "current-client=-1"}, 1},
      {{"--set", "efile-options=0x"}, 1},
      {{"--set", "data-folder=/x/"}, 1},
      {{"--set", "client-file=3"}, 1},
      {{"--set", "custom-editions=8,40"}, 1},
      {{"--set", "user=BOB", "--set", "year=1900"}, 1},  // one bad value: the good one is not kept
      {{"--set", "plan"}, 2},
      {{"--set", "=T1"}, 2},
      {{"--colour", "red"}, 2},
  };
  const std::string before = Bytes();
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.words), c.rc) << c.words.back();
    EXPECT_FALSE(err.empty()) << c.words.back();
    // An ASSERT, because the cases share one file and one saved copy: after a stray write all
    // later comparisons would fail too.
    ASSERT_EQ(Bytes(), before) << c.words.back();
  }
}

TEST_F(CmdSetupTest, MissingOrShortSetupIsReported) {
  // The file is cut to 2000 bytes and later removed; the fixture writes a new one for each test,
  // so this harms no other.
  ASSERT_EQ(::truncate(SetupFile::PathInFolder(dir.Path()).c_str(), 2000), 0);
  EXPECT_EQ(Run({}), 1);
  EXPECT_NE(err.find("holds 2000 bytes where a setup block has 21504"), std::string::npos) << err;
  std::remove(SetupFile::PathInFolder(dir.Path()).c_str());
  EXPECT_EQ(Run({"--set", "user=JD"}), 1);
  EXPECT_NE(err.find("missing"), std::string::npos) << err;
  // Still empty, so the refused change did not create a setup file.
  EXPECT_EQ(Bytes(), "");
  ::testing::internal::CaptureStderr();
  // Called directly because Run always supplies --data. The capture around it keeps the usage text
  // out of the test output.
  EXPECT_EQ(RunSetup({}), 2);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace kx::host
