// What every command says of a data folder it cannot use: no such folder, a file given as the
// folder, no setup file, a setup file of the wrong size; and an import into a practice whose
// client database is empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

TEST(PracticeErrorsCliTest, EachUnusableFolderHasItsOwnMessageInEveryCommand) {
  ScratchDir dir;
  ASSERT_EQ(MakeDemo(dir, "--clients 5").status, 0);
  const std::string good = PracticeIn(dir);
  WriteFile(dir.File("in.csv"), "surname\nRoy\n");
  auto practiceWithSetupOf = [&](const std::string& name, size_t size) {
    const std::string folder = dir.File(name);
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(good + "/setup.bin", folder + "/setup.bin");
    std::filesystem::resize_file(folder + "/setup.bin", size);
    return folder;
  };
  const std::string shortSetup = practiceWithSetupOf("short", 2000);
  const std::string longSetup = practiceWithSetupOf("long", 21504 + 1);
  const std::string empty = dir.File("empty");
  std::filesystem::create_directory(empty);
  WriteFile(dir.File("plain"), "not a folder");

  const struct {
    std::string folder, message;
  } folders[] = {
      {dir.File("nowhere"), "data folder " + dir.File("nowhere") + " does not exist"},
      {dir.File("plain"), "data folder " + dir.File("plain") + " is a file, not a folder"},
      {empty, "setup file " + empty + "/setup.bin is missing"},
      {shortSetup, shortSetup + "/setup.bin holds 2000 bytes where a setup block has 21504"},
      {longSetup, longSetup + "/setup.bin holds 21505 bytes where a setup block has 21504"},
  };
  // Each command: its words before --data DIR and after.
  const std::pair<std::string, std::string> commands[] = {
      {"list", "--plan T1"},
      {"jump", "--plan T1 --kind name A"},
      {"expr", "--client 1 1"},
      {"setup", ""},
      {"filter list", ""},
      {"status-summary", "--plan T1"},
      {"import", "--plan T1 --year 2025 " + dir.File("in.csv")},
  };
  for (const auto& f : folders) {
    for (const auto& [command, rest] : commands) {
      const std::string line = command + " --data " + f.folder + " " + rest;
      SCOPED_TRACE(line);
      Outcome r = Kx(dir, line);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find(f.message), std::string::npos) << r.err;
    }
  }
  // Without a practice the import names the command that makes one, for this folder.
  Outcome r = Kx(dir, "import --data " + empty + " --plan T1 --year 2025 " + dir.File("in.csv"));
  EXPECT_NE(r.err.find("kxclients demo --data " + empty + " --clients 0"), std::string::npos)
      << r.err;
  ASSERT_EQ(Kx(dir, "demo --data " + empty + " --clients 0").status, 0);
}

// A practice whose client database is empty takes an import; a year other than the
// practice's is told in the summary.
TEST(PracticeErrorsCliTest, AnEmptyClientDatabaseTakesAnImport) {
  ScratchDir dir;
  ASSERT_EQ(MakeDemo(dir, "--clients 0").status, 0);
  const std::string data = PracticeIn(dir);
  for (const char* extra : {"/clients.db-wal", "/clients.db-shm"})
    std::filesystem::remove(data + extra);
  std::ofstream(data + "/clients.db", std::ios::trunc).close();
  WriteFile(dir.File("in.csv"), "surname\nRoy\n");
  Outcome r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("in.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 client added to T1 2025; 0 rows refused.\n");
  EXPECT_NE(r.err.find("held no client database; an empty one was made"), std::string::npos)
      << r.err;
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2024 " + dir.File("in.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("not the practice's tax year, 2025"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace kx::e2e
