/*
 * Checks four small parts of the suite against real files or callbacks: the edition switches, the
 * suite years, the path helpers and the help viewer. The first two write a setup block into a
 * scratch folder, open it again and read the results through the public functions. The help test
 * changes state that outlives it, the installed viewer and the error log folder, so it sets both
 * again as it goes.
 */
#include "editions.h"

#include <gtest/gtest.h>

#include "help.h"
#include "log_error.h"
#include "paths.h"
#include "scratch_dir.h"
#include "setup_file.h"
#include "years.h"

namespace kx {
namespace {

using B = SetupBlock;

TEST(EditionsTest, SwitchesComeFromTheSetupBlock) {
  ScratchDir dir;
  B b;
  b.SetCustomEdition(1, true);
  b.SetCustomEdition(8, true);
  b.SetNumber(B::kFullPdf, 1);
  b.SetNumber(B::kScanDocSupport, 4);
  // The stored list has a space after the comma and another letter case than the queries below, so
  // a match needs trimming and case folding. "KXXFR" must fail although it starts a listed name.
  b.SetText(B::kInternalConfig, "Other, kxxfrexport");
  ASSERT_TRUE(SetupFile::Create(dir.Path(), b, nullptr));
  auto f = SetupFile::Open(dir.Path(), nullptr);
  SuiteEditions e;
  ASSERT_TRUE(ReadSuiteEditions(*f, &e, nullptr));
  EXPECT_TRUE(e.IsCustomVersion(1));
  EXPECT_TRUE(e.IsCustomVersion(8));
  EXPECT_FALSE(e.IsCustomVersion(6));
  // 0 and 32 lie just outside the editions 1-31 and must read as off.
  EXPECT_FALSE(e.IsCustomVersion(0));
  EXPECT_FALSE(e.IsCustomVersion(32));
  EXPECT_FALSE(e.IsQuintrelVersion());
  EXPECT_TRUE(e.UseFullPDF());
  EXPECT_EQ(e.KXScanDoc_Support(), 4);
  EXPECT_FALSE(e.IsFileCabinetIntegrated());
  EXPECT_TRUE(e.GetVorlaInternalConfig("KXXFRExport"));
  EXPECT_TRUE(e.GetVorlaInternalConfig("other"));
  EXPECT_FALSE(e.GetVorlaInternalConfig("KXXFR"));
  EXPECT_FALSE(e.GetVorlaInternalConfig(""));
}

TEST(YearsTest, CurrentLatestAndWhereAYearStands) {
  ScratchDir dir;
  B b;
  b.SetYear(2024);
  ASSERT_TRUE(SetupFile::Create(dir.Path(), b, nullptr));
  auto f = SetupFile::Open(dir.Path(), nullptr);
  SuiteYears y;
  ASSERT_TRUE(GetCurrentLatestYear(*f, &y, nullptr));
  EXPECT_EQ(y.current, 2024);  // the module year when the suite's own years are not set
  EXPECT_EQ(y.latest, 2024);

  b.SetNumber(B::kSuiteCurrentYear, 2025);
  b.SetNumber(B::kSuiteLatestYear, 2026);
  // The file is written anew while `f` stays open, and the next read through `f` must give the new
  // years.
  ASSERT_TRUE(SetupFile::Create(dir.Path(), b, nullptr));
  ASSERT_TRUE(GetCurrentLatestYear(*f, &y, nullptr));
  EXPECT_EQ(y.current, 2025);
  EXPECT_EQ(y.latest, 2026);
  // The sign places the year against the current one, 2025: 2024 is below zero, 2025 zero, 2026
  // above.
  EXPECT_LT(GetPriorCurrentPlanning(y, 1, 2024), 0);
  EXPECT_EQ(GetPriorCurrentPlanning(y, 4, 2025), 0);
  EXPECT_GT(GetPriorCurrentPlanning(y, 2, 2026), 0);
  EXPECT_EQ(GetProgramYear(y, 2026, 1), 2026);
  // 2027 is past the latest year, 2026, so the answer is 0, as it is for 1979.
  EXPECT_EQ(GetProgramYear(y, 2027, 1), 0);
  EXPECT_EQ(GetProgramYear(y, 1979, 1), 0);
}

TEST(PathsTest, FoldersEndWithASlash) {
  EXPECT_EQ(EndSlashPath(""), "");
  EXPECT_EQ(EndSlashPath("/a/b"), "/a/b/");
  EXPECT_EQ(EndSlashPath("/a/b/"), "/a/b/");
  ScratchDir dir;
  // Nothing creates "x", so the path must resolve without that folder existing.
  EXPECT_EQ(GetLongDataPath(dir.Path() + "/./x/..//"), GetLongDataPath(dir.Path()));
  EXPECT_EQ(GetLongDataPath(dir.Path()).front(), '/');
  EXPECT_EQ(GetSupportFilePath("/d", "a.txt"), "/d/Support/a.txt");
}

TEST(HelpTest, TopicsGoToTheInstalledViewer) {
  int shown = 0;
  SetHelpViewer([&](int topic) {
    shown = topic;
    return true;
  });
  EXPECT_TRUE(KorvaxHelp(315));
  EXPECT_EQ(shown, 315);
  SetHelpViewer(nullptr);
  ScratchDir dir;
  SetErrorLogFolder(dir.Path());
  EXPECT_FALSE(KorvaxHelp(205));
  EXPECT_NE(FileBytes(ErrorLogPath()).find("help topic 205"), std::string::npos);
  SetErrorLogFolder("");
}

}  // namespace
}  // namespace kx
