/*
 * Runs the same checks against the in-memory and the file-backed profile, then tests the file form
 * alone. The shared tests cover case folding, the reading of numbers from text and the refusal of
 * names or values that would break the line format. Two of the file tests open a second profile on
 * the same path, which shows what was really written and not just what the first one remembers.
 */
#include "ini_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../suite/scratch_dir.h"

namespace kx {
namespace {


// Both forms keep values the same way.
class ProfileKinds : public ::testing::TestWithParam<bool> {
 protected:
  // Nothing here creates the cfg folder; the profile does so at its first change.
  std::unique_ptr<Profile> Make() {
    if (GetParam()) return std::make_unique<IniProfile>(dir_.Path() + "/cfg/kxclients.ini");
    return std::make_unique<MemoryProfile>();
  }
  ScratchDir dir_;
};

TEST_P(ProfileKinds, SectionsAndKeysIgnoreCase) {
  auto p = Make();
  EXPECT_TRUE(p->SetInt("ClientList_T1_/data/", "LastFilter", 3));
  EXPECT_EQ(p->GetInt("clientlist_t1_/DATA/", "lastfilter", 0), 3);
  EXPECT_TRUE(p->SetInt("CLIENTLIST_T1_/data/", "LASTFILTER", 4));  // the same entry
  EXPECT_EQ(p->GetInt("ClientList_T1_/data/", "LastFilter", 0), 4);
  EXPECT_EQ(p->GetInt("ClientList_T2_/data/", "LastFilter", -1), -1);
}

TEST_P(ProfileKinds, IntegersReadFromTexts) {
  auto p = Make();
  EXPECT_EQ(p->GetInt("Client list", "Zoom", 7), 7);
  p->SetString("Client list", "Zoom", "12 px");
  EXPECT_EQ(p->GetInt("Client list", "Zoom", 7), 12);
  p->SetString("Client list", "Zoom", "big");
  EXPECT_EQ(p->GetInt("Client list", "Zoom", 7), 7);
  // Too large for an int, so the fallback is returned and not a clipped number.
  p->SetString("Client list", "Zoom", "99999999999");
  EXPECT_EQ(p->GetInt("Client list", "Zoom", 7), 7);
  p->SetInt("Client list", "Zoom", -5);
  EXPECT_EQ(p->GetInt("Client list", "Zoom", 7), -5);
  EXPECT_EQ(p->GetString("Client list", "Zoom", ""), "-5");
}

TEST_P(ProfileKinds, LineBreaksAndEqualsInNamesAreRefused) {
  auto p = Make();
  // Written as it stands, this value would add a section and a key to the file; the last check
  // looks for that key.
  EXPECT_FALSE(p->SetString("Client list", "SearchString", "a\n[Velna]\nEnableOrrin=1"));
  EXPECT_FALSE(p->SetString("Client\nlist", "x", "1"));
  EXPECT_FALSE(p->SetString("Client list", "a=b", "1"));
  EXPECT_FALSE(p->SetString("Client list", "", "1"));
  EXPECT_EQ(p->GetString("Client list", "SearchString", "none"), "none");
  EXPECT_EQ(p->GetInt("Velna", "EnableOrrin", 0), 0);
}

// false makes the memory profile, true the file one.
INSTANTIATE_TEST_SUITE_P(MemoryAndFile, ProfileKinds, ::testing::Bool());

TEST(IniProfile, ValuesSurviveReopeningAndOddSectionNames) {
  ScratchDir dir;
  std::string path = dir.Path() + "/kxclients.ini";
  {
    IniProfile p(path);
    EXPECT_TRUE(p.SetInt("ClientList_T5013_/home/a]b/", "LastFilter", 2));
    EXPECT_TRUE(p.SetString("Client list", "SearchString", "  Tremblay  "));
    EXPECT_TRUE(p.SetInt("Client list", "UseLastFilter", 1));
  }
  IniProfile again(path);
  EXPECT_EQ(again.GetInt("clientlist_t5013_/home/a]b/", "LastFilter", 0), 2);
  EXPECT_EQ(again.GetString("Client list", "SearchString", ""), "Tremblay");
  EXPECT_EQ(again.GetInt("Client list", "UseLastFilter", 0), 1);
  // The temporary file was renamed into place and not left behind.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(IniProfile, ReadsHandWrittenFiles) {
  ScratchDir dir;
  std::string path = dir.Path() + "/p.ini";
  // The unnamed stream closes at the end of the statement, before the profile reads the file. The
  // text has a line without "=" and one with an empty key, both to be skipped.
  std::ofstream(path) << "; preferences\r\n[Client List]\r\n  Zoom = 3 \r\nnot a line\r\n"
                      << "=5\r\n[Velna]\r\nEnableOrrin=1\r\n";
  IniProfile p(path);
  EXPECT_EQ(p.GetInt("client list", "zoom", 0), 3);
  EXPECT_EQ(p.GetInt("VELNA", "enableorrin", 0), 1);
  EXPECT_TRUE(p.SetInt("Velna", "EnableOrrin", 0));
  IniProfile again(path);
  EXPECT_EQ(again.GetInt("Client list", "Zoom", 0), 3);
  EXPECT_EQ(again.GetInt("Velna", "EnableOrrin", 1), 0);
  EXPECT_EQ(FileBytes(path).find("not a line"), std::string::npos);
}

TEST(IniProfile, UnwritableFileKeepsNothing) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path() + "/locked.ini");  // a folder in its place
  IniProfile p(dir.Path() + "/locked.ini");
  // The new file cannot be renamed over a folder, so the change is undone.
  EXPECT_FALSE(p.SetInt("Client list", "Zoom", 3));
  EXPECT_EQ(p.GetInt("Client list", "Zoom", -1), -1);
}

}  // namespace
}  // namespace kx
