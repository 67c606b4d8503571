/*
 * Takes one client through the cabinet in a scratch folder: refused before registration,
 * registered, given an e-mail address and a SIN, then registered again. The steps build on each
 * other, so their order matters.
 */
#include "file_cabinet.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "setup_block.h"

namespace kx {
namespace {

TEST(FileCabinet, ARegistrationKeepsNameEmailAndSinWhereTheCabinetFindsThem) {
  ScratchDir dir;
  SetupBlock setup;
  setup.SetText(SetupBlock::kFileCabinetFolder, dir.File("cab"));
  setup.SetNumber(SetupBlock::kFcabExportEmail, 1);
  FileCabinet cab(setup);
  EXPECT_TRUE(cab.IsFcabExportEmailEnabled());
  EXPECT_FALSE(cab.IsFcabExportSINEnabled());
  const std::string folder = cab.GetFileCabinetDataDirectory(true, false);
  // The configured folder has no final slash; the cabinet adds it.
  EXPECT_EQ(folder, dir.File("cab") + "/");
  EXPECT_FALSE(cab.SetFileCabinetClientEmail(7, "a@b.example", folder));  // not registered
  ASSERT_TRUE(cab.AddClientToFileCabinet(7, "C\xF4t\xE9, Am\xE9lie\nX", folder));
  ASSERT_TRUE(cab.SetFileCabinetClientEmail(7, "a@b.example", folder));
  // Succeeds although the SIN preference reads as off, because the setter does not consult it.
  ASSERT_TRUE(cab.SetFileCabinetClientSIN(7, "046-454-286", folder));
  ASSERT_TRUE(cab.AddClientToFileCabinet(7, "Renamed", folder));  // keeps e-mail and SIN
  auto got = FileCabinet::Find(7, folder);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name, "Renamed");
  EXPECT_EQ(got->email, "a@b.example");
  EXPECT_EQ(got->sin, "046-454-286");
  EXPECT_FALSE(FileCabinet::Find(8, folder));
  // A default setup is enough here, since the empty folder argument alone makes Store refuse.
  EXPECT_FALSE(FileCabinet(SetupBlock()).AddClientToFileCabinet(7, "x", ""));
}

}  // namespace
}  // namespace kx
