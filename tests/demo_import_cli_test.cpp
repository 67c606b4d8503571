// kxclients demo and import from the command line: exit statuses and what they report.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

TEST(DemoImportCliTest, AnEmptyPracticeTakesAnImportAndReportsRefusedRows) {
  ScratchDir dir;
  std::string data = PracticeIn(dir);
  Outcome r = MakeDemo(dir, "--clients 0");
  ASSERT_EQ(r.status, 0) << r.err;

  r = Kx(dir, "demo --data " + data);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already holds a practice"), std::string::npos) << r.err;

  WriteFile(dir.File("good.csv"), "surname,given,province\nC\xC3\xB4t\xC3\xA9,Am\xC3\xA9lie,QC\n");
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("good.csv"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 client added"), std::string::npos) << r.out;

  WriteFile(dir.File("mixed.csv"), "client,surname,date\n10,Roy,1980-01-01\n11,Roy,1980-02-30\n");
  r = Kx(dir, "import --data " + data + " --plan t1 --year 2025 " + dir.File("mixed.csv"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("mixed.csv: line 3: date \"1980-02-30\" does not exist"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 client added"), std::string::npos) << r.out;

  WriteFile(dir.File("columns.csv"), "surname,Colour\nRoy,blue\n");
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + dir.File("columns.csv"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"Colour\""), std::string::npos) << r.err;

  // A file that cannot be read, a folder among them, is refused without a crash.
  for (const std::string& file : {data, dir.File("missing.csv")}) {
    r = Kx(dir, "import --data " + data + " --plan T1 --year 2025 " + file);
    EXPECT_EQ(r.status, 1) << file << "\n" << r.err;
    EXPECT_NE(r.err.find(file + " cannot be read"), std::string::npos) << r.err;
  }
  // The reason is given with it.
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;

  r = Kx(dir, "import --data " + data + " --plan T9 --year 2025 " + dir.File("good.csv"));
  EXPECT_EQ(r.status, 2);
  // Only the years a practice's setup block can name, so that the list can show them.
  r = Kx(dir, "import --data " + data + " --plan T1 --year 2080 " + dir.File("good.csv"));
  EXPECT_EQ(r.status, 2) << r.out;
  r = Kx(dir, "import --data " + dir.File("nowhere") + " --plan T1 --year 2025 " +
                  dir.File("good.csv"));
  EXPECT_EQ(r.status, 1);
  r = Kx(dir, "demo --data " + dir.File("other") + " --clients 1000001");
  EXPECT_EQ(r.status, 2);
}

TEST(DemoImportCliTest, AFolderThatCannotBeUsedIsNamedAsGiven) {
  ScratchDir dir;
  const std::string missing = dir.File("n\xC3\xA9" "ant");  // UTF-8, as typed
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"list --data " + missing + " --plan T1", 1},
      {"jump --data " + missing + " --plan T1 --kind name A", 1},
      {"expr --data " + missing + " --client 1 1", 1},
      {"setup --data " + missing, 1},
      // A practice made there, then a second one refused.
      {"demo --data " + missing + "/x --clients 0", 0},
      {"demo --data " + missing + "/x --clients 0", 1},
  };
  for (const Case& c : cases) {
    Outcome r = Kx(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    if (c.status != 0) {
      EXPECT_NE(r.err.find(missing), std::string::npos) << c.args << "\n" << r.err;
    }
  }
}

}  // namespace
}  // namespace kx::e2e
