/*
 * Checks the log through its real file in a scratch folder, with a fixed clock so that whole lines
 * can be compared. The fixture points the log at the folder before each test and back to standard
 * error afterwards.
 */
#include "log_error.h"

#include <gtest/gtest.h>

#include "clock.h"
#include "scratch_dir.h"

namespace kx {
namespace {

class LogErrorTest : public ::testing::Test {
 protected:
  void SetUp() override { SetErrorLogFolder(dir.Path()); }
  void TearDown() override { SetErrorLogFolder(""); }
  std::string Log() { return FileBytes(dir.File(kErrorLogFileName)); }

  ScratchDir dir;
  FixedClock clock{1766415986};  // 2025-12-22 15:06:26 UTC
  // Declared after the clock it refers to, so it is destroyed before it.
  ScopedClock scoped{clock};
};

TEST_F(LogErrorTest, EntriesCarryTimeAndLevelOneLineEach) {
  EXPECT_EQ(ErrorLogPath(), dir.File(kErrorLogFileName));
  LogError("Extracted 3 clients", kLogLevelInfo);
  // 15:06:26 plus 61 seconds gives the 15:07:27 expected below.
  clock.Advance(61);
  LogError("first line\nsecond line", kLogLevelError);
  EXPECT_EQ(Log(),
            "2025-12-22 15:06:26Z level 2: Extracted 3 clients\n"
            "2025-12-22 15:07:27Z level 0: first line second line\n");
}

TEST_F(LogErrorTest, RegisteredSecretsNeverReachTheLog) {
  RegisterLogSecret("s3cr3t");
  // The second registration raises the count to 2, so the first Forget leaves 1 and the masking
  // stays on.
  RegisterLogSecret("s3cr3t");
  LogError("login with s3cr3t failed (s3cr3t)", kLogLevelError);
  ForgetLogSecret("s3cr3t");
  LogError("still s3cr3t", kLogLevelError);  // one registration remains
  ForgetLogSecret("s3cr3t");
  LogError("now s3cr3t", kLogLevelError);
  std::string log = Log();
  EXPECT_NE(log.find("login with ******** failed (********)"), std::string::npos) << log;
  EXPECT_NE(log.find("still ********"), std::string::npos) << log;
  EXPECT_NE(log.find("now s3cr3t"), std::string::npos) << log;
}

}  // namespace
}  // namespace kx
