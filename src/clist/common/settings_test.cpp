/*
 * Writes setup blocks into a scratch folder, reads them back through ReadSettings and checks the
 * resulting Settings. The cases cover the conversion of each value, the plan that stays T2 on
 * later reads, and a setup file cut short after it was opened. The fixture also sends the error
 * log to the scratch folder, which lets the last case look for the logged reason.
 */
#include "clist/common/settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "suite/log_error.h"
#include "suite/paths.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"

namespace kx::clist {
namespace {

using B = SetupBlock;

class SettingsTest : public ::testing::Test {
 protected:
  // Must come before any read, since a failing ReadSettings writes to the log.
  void SetUp() override { SetErrorLogFolder(dir.Path()); }
  void TearDown() override { SetErrorLogFolder(""); }
  // ASSERT_TRUE in a helper leaves only the helper, so a failed write marks the test as failed but
  // the caller continues.
  void Write(const SetupBlock& b) { ASSERT_TRUE(SetupFile::Create(dir.Path(), b, nullptr)); }
  std::unique_ptr<SetupFile> Open() { return SetupFile::Open(dir.Path(), nullptr); }

  ScratchDir dir;
};

TEST_F(SettingsTest, ReadsEveryValueAtItsOffset) {
  B b;
  b.SetPlan(3);
  b.SetText(B::kChooserCode, "09");
  b.SetNumber(B::kConversionOption, 5);
  b.SetNumber(B::kProcessingOption, 6);
  b.SetNumber(B::kSummaryYearsBack, 2);
  b.SetNumber(B::kNewClientLow, 1000);
  b.SetNumber(B::kNewClientHigh, 5000);
  // Stored without padding to show that the id comes back four characters wide, as "JD  ".
  b.SetUserId("JD");
  b.SetNumber(B::kUserNumber, -3);
  // These two bits grant activating and deleting, while the checks below expect the all-users and
  // all-verified rights to stay off.
  b.SetNumber(B::kUserRights, 0x4010);
  b.SetText(B::kBatchOption, "1");
  b.SetNumber(B::kTaxListByte, 9);
  // The digit is stored as text and comes back less one, so "4" is expected as 3.
  b.SetText(B::kProcessingDigit, "4");
  b.SetNumber(B::kEfileOptions, 0x81);
  b.SetNumber(B::kCurrentClient, 42);
  b.SetNumber(B::kCurrentFileId, 40);
  b.SetLanguage('F');
  b.SetDataFolder("/elsewhere/");
  b.SetNumber(B::kClientFileHandle, 3);
  b.SetText(B::kUserList, "JD,AB");
  b.SetNumber(B::kConversionYear, 2024);
  b.SetText(B::kOfficeNumber, "123456");
  b.SetNumber(B::kTaxesIncluded, 1);
  // The year is stored in short form: 124 is expected back as 2024.
  b.SetNumber(B::kYear, 124);
  b.SetCustomEdition(8, true);
  Write(b);

  Settings s;
  std::string error;
  ASSERT_TRUE(ReadSettings(*Open(), &s, &error)) << error;
  EXPECT_EQ(s.plan, 3);
  EXPECT_EQ(s.planPrefix, "KX3");
  EXPECT_EQ(s.chooserCode, 9);
  EXPECT_EQ(s.conversionOption, 5);
  EXPECT_EQ(s.processingOption, 6);
  EXPECT_EQ(s.summaryYearsBack, 2);
  EXPECT_EQ(s.newClientLow, 1000);
  EXPECT_EQ(s.newClientHigh, 5000);
  EXPECT_EQ(s.userId, "JD  ");
  EXPECT_EQ(s.userNumber, -3);
  EXPECT_EQ(s.userNumberText, "-3");
  EXPECT_FALSE(s.SeesAllUsers());
  EXPECT_TRUE(s.MayActivate());
  EXPECT_TRUE(s.MayDelete());
  EXPECT_FALSE(s.AllVerifiedCommand());
  EXPECT_TRUE(s.batchOption);
  EXPECT_EQ(s.taxListByte, 9);
  EXPECT_EQ(s.processingBits, 3);
  EXPECT_TRUE(s.EfileMarks());
  EXPECT_EQ(s.currentClient, 42);
  EXPECT_EQ(s.currentFileId, 40);
  EXPECT_TRUE(s.French());
  EXPECT_EQ(s.setupDataFolder, "/elsewhere/");
  EXPECT_EQ(s.dataPath, GetLongDataPath(dir.Path()));  // the folder actually opened
  EXPECT_EQ(s.clientFileHandle, 3u);
  EXPECT_EQ(s.userList, "JD,AB");
  EXPECT_EQ(s.conversionYear, 2024);
  EXPECT_EQ(s.officeNumber, "123456");
  EXPECT_EQ(s.taxesIncluded, 1);
  EXPECT_EQ(s.year, 2024);
  EXPECT_TRUE(s.sixDigitUserIds);
}

TEST_F(SettingsTest, PlanT2IsKeptOnLaterReads) {
  B b;
  b.SetPlan(2);
  Write(b);
  Settings s;
  ASSERT_TRUE(ReadSettings(*Open(), &s, nullptr));
  EXPECT_EQ(s.planPrefix, "KX2");
  // The same Settings object is read again after the block changes to plan 4. It must keep both
  // its plan and its prefix.
  b.SetPlan(4);
  Write(b);
  ASSERT_TRUE(ReadSettings(*Open(), &s, nullptr));
  EXPECT_EQ(s.plan, 2);
  EXPECT_EQ(s.planPrefix, "KX2");

  // A fresh object starts at plan 1 and so takes plan 4 from the same file, which shows that the
  // plan is held by the object and not by the setup.
  Settings other;
  ASSERT_TRUE(ReadSettings(*Open(), &other, nullptr));
  EXPECT_EQ(other.plan, 4);
  EXPECT_EQ(other.planPrefix, "KX5013");
}

TEST_F(SettingsTest, ShortOrVanishedSetupLeavesTheCopyAndSaysWhy) {
  NewPracticeSetup np;
  np.year = 2025;
  ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), np, nullptr));
  auto f = Open();
  Settings s;
  ASSERT_TRUE(ReadSettings(*f, &s, nullptr));
  EXPECT_EQ(s.year, 2025);
  EXPECT_EQ(s.userId, "ADM ");
  EXPECT_TRUE(s.SeesAllUsers());

  // The file is cut while its SetupFile is still open, so the next read fails on a field at offset
  // 8625, beyond the 8000 bytes left.
  ASSERT_EQ(::truncate(f->Path().c_str(), 8000), 0);  // ends before the user list
  std::string error;
  // A value the file never held shows afterwards that the failed read left the settings alone.
  s.year = 1999;
  EXPECT_FALSE(ReadSettings(*f, &s, &error));
  EXPECT_NE(error.find("offset 8625"), std::string::npos) << error;
  EXPECT_EQ(s.year, 1999);
  EXPECT_NE(FileBytes(ErrorLogPath()).find("offset 8625"), std::string::npos);
}

}  // namespace
}  // namespace kx::clist
