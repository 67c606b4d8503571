// kxclients on a practice whose client database was damaged behind its back (a changed byte in
// a record, a record emptied, an index entry out of date): list and jump still end, show every
// client at most once, pass over what is damaged and say so.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

namespace fs = std::filesystem;

struct DamagedPracticeSuite {
  static constexpr const char* kDemoOptions = "--clients 50 --seed 4";
};
using DamagedPracticeTest = DemoPracticeTest<DamagedPracticeSuite>;

void Exec(const std::string& folder, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(ClientDb::PathInFolder(folder).c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
  sqlite3_free(err);
  sqlite3_close(db);
}

// Runs kxclients, stopped after 20 s should it hang (exit status 124 then).
Outcome Bounded(const ScratchDir& dir, const std::string& args) {
  std::string cmd = "timeout 20 " + std::string(KXCLIENTS_PATH) + " " + args + " >" +
                    dir.File("out.txt") + " 2>" + dir.File("err.txt");
  int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, FileBytes(dir.File("out.txt")),
          FileBytes(dir.File("err.txt"))};
}

// The client numbers of a TSV list, in order.
std::vector<std::string> Clients(const std::string& tsv) {
  std::vector<std::string> out;
  std::istringstream in(tsv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find('\t')));
  return out;
}

TEST_F(DamagedPracticeTest, ListAndJumpEndAndPassOverWhatIsDamaged) {
  const std::string first =
      "(SELECT client FROM rec_1_2025 ORDER BY k1 LIMIT 1)";
  struct Case {
    const char* what;
    std::vector<std::string> sql;
    bool passedOver;  // the damaged client is left out of the name list, the others all shown
  };
  const Case cases[] = {
      {"a changed byte in the first client's name",
       {"UPDATE rec_1_2025 SET rec = substr(rec,1,8) || X'41414141' || substr(rec,13) "
        "WHERE client = " + first},
       true},
      {"the first client's record emptied", {"UPDATE rec_1_2025 SET rec = X'' WHERE client = " + first}, true},
      // The name index keeps the last client's old entry while the row moves to the front.
      {"an index entry out of date",
       {"PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = sql || ' WHERE 0' "
        "WHERE name = 'rec_1_2025_k1'",
        "UPDATE rec_1_2025 SET k1 = X'41', rec = substr(rec,1,8) || X'41' || substr(rec,10) "
        "WHERE client = (SELECT client FROM rec_1_2025 ORDER BY k1 DESC LIMIT 1)",
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
        "replace(sql, ' WHERE 0', '') WHERE name = 'rec_1_2025_k1'"},
       false},
  };
  const size_t whole = Clients(Run("list", "--plan T1 --type 3 --all --tsv").out).size();
  ASSERT_GT(whole, 10u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string folder = scratch.File("practice");
    fs::copy(Data(), folder, fs::copy_options::recursive);
    for (const std::string& sql : c.sql) Exec(folder, sql);
    for (const char* type : {"3", "0"}) {
      SCOPED_TRACE(std::string("list type ") + type);
      Outcome r = Bounded(scratch, "list --data " + folder + " --plan T1 --all --tsv --type " + type);
      ASSERT_EQ(r.status, 0) << r.err;
      std::vector<std::string> shown = Clients(r.out);
      EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), shown.size())
          << "a client shown twice:\n" << r.out;
      // On the name list; the family list still finds a member through its family.
      if (c.passedOver && std::string(type) == "3") {
        EXPECT_EQ(shown.size(), whole - 1) << r.out;
      }
      EXPECT_LE(shown.size(), whole);
      EXPECT_NE(r.err.find("damaged client record"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(ClientDb::PathInFolder(folder)), std::string::npos) << r.err;
    }
    Outcome j = Bounded(scratch, "jump --data " + folder + " --plan T1 --kind name M");
    EXPECT_TRUE(j.status == 0 || j.status == 1) << j.status << j.err;
    EXPECT_NE(FileBytes(folder + "/kxerror.log").find("client "), std::string::npos);
  }
}

}  // namespace
}  // namespace kx::e2e
