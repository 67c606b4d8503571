// kxclients demo and import from the command line: exit statuses and what they report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "suite/scratch_dir.h"

namespace kx {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

Outcome Kx(const ScratchDir& dir, const std::string& args) {
  std::string cmd = std::string(KXCLIENTS_PATH) + " " + args + " >" + dir.File("out.txt") +
                    " 2>" + dir.File("err.txt");
  int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, FileBytes(dir.File("out.txt")),
          FileBytes(dir.File("err.txt"))};
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(DemoImportCliTest, AnEmptyPracticeTakesAnImportAndReportsRefusedRows) {
  ScratchDir dir;
  std::string data = dir.File("practice");
  Outcome r = Kx(dir, "demo --data " + data + " --clients 0");
  ASSERT_EQ(r.status, 0) << r.err;

  r = Kx(dir, "demo --data " + data);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already holds a practice"), std::string::npos) << r.err;

  Write(dir.File("good.csv"), "surname,given,province\nC\xC3\xB4t\xC3\xA9,Am\xC3\xA9lie,QC\n");
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("good.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 client added"), std::string::npos) << r.out;

  Write(dir.File("mixed.csv"), "client,surname,date\n10,Roy,1980-01-01\n11,Roy,1980-02-30\n");
  r = Kx(dir, "import --data " + data + " --plan t1 --year 2025 " + dir.File("mixed.csv"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("mixed.csv: line 3: date \"1980-02-30\" does not exist"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 client added"), std::string::npos) << r.out;

  Write(dir.File("columns.csv"), "surname,Colour\nRoy,blue\n");
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("columns.csv"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Colour\""), std::string::npos) << r.err;

  r = Kx(dir, "import --data " + data + " --plan T9 --year 2025 " + dir.File("good.csv"));
  EXPECT_EQ(r.status, 2);
  r = Kx(dir, "import --data " + dir.File("nowhere") + " --plan T1 --year 2025 " +
                  dir.File("good.csv"));
  EXPECT_EQ(r.status, 1);
  r = Kx(dir, "demo --data " + dir.File("other") + " --clients 1000001");
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace kx
