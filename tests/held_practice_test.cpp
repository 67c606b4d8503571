// The commands that change clients, run while another program holds the practice's database
// past the wait (KX_BUSY_WAIT_MS shortens it): each says so on its standard error, naming the
// file, exits 1, and changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e_support.h"
#include "suite/test_db.h"

namespace kx::e2e {
namespace {

struct HeldPractice {
  static constexpr const char* kDemoOptions = "--clients 40 --seed 3";
};

class HeldPracticeTest : public DemoPracticeTest<HeldPractice> {
 protected:
  void SetUp() override { ::setenv("KX_BUSY_WAIT_MS", "100", 1); }
  void TearDown() override { ::unsetenv("KX_BUSY_WAIT_MS"); }
};

TEST_F(HeldPracticeTest, ChangesSayTheDatabaseIsHeldAndChangeNothing) {
  Outcome l = Run("list", "--plan T1 --tsv --rows 3");
  ASSERT_EQ(l.status, 0) << l.err;
  // The first client of the list: the first cell of the line after the header.
  const size_t row = l.out.find('\n') + 1;
  const std::string first = l.out.substr(row, l.out.find('\t', row) - row);
  ASSERT_FALSE(first.empty()) << l.out;
  ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set practice-folder=" + Dir().Path() +
                          " --set practice-id-mode=2")
                .status,
            0);
  struct Case {
    const char* command;
    std::string args;
  };
  const Case cases[] = {
      {"batch run", "--plan T1 --command 32928 --reserve 1=1 --clients " + first},
      {"batch run", "--plan T1 --command 33454 --clients " + first},
      {"clone", "--plan T1 --client " + first},
      {"export", "--plan T1 --mode 4 --clients " + first},
  };
  const std::string before = Run("show-client", "--plan T1 --json --client " + first).out;
  const std::string audit = Run("audit", "--tsv").out;
  const std::string held = "Another program is changing the practice's clients in " + Data() +
                           "/clients.db: nothing was changed.";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args);
    Outcome r;
    {
      HeldByOtherProgram other(Data() + "/clients.db");
      ASSERT_TRUE(other.holding());
      r = Run(c.command, c.args);
    }
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Has(r.err, held)) << r.err;
    EXPECT_FALSE(Has(r.out, "SUCCESS")) << r.out;
    EXPECT_FALSE(Has(r.out, "export finished")) << r.out;
    EXPECT_EQ(Run("show-client", "--plan T1 --json --client " + first).out, before);
    EXPECT_EQ(Run("audit", "--tsv").out, audit);
  }
}

// An extraction only reads the clients: its file is written whole, and the audit events it could
// not record are named in its log, in the practice's language, with the file that held them.
TEST_F(HeldPracticeTest, AnExtractionSaysItsAuditEventsWereNotRecorded) {
  Outcome l = Run("list", "--plan T1 --tsv --rows 3");
  ASSERT_EQ(l.status, 0) << l.err;
  const size_t row = l.out.find('\n') + 1;
  const std::string first = l.out.substr(row, l.out.find('\t', row) - row);
  const std::string audit = Run("audit", "--tsv").out;
  struct Case {
    const char* lang;
    std::string said;
  } cases[] = {
      {"E", "Audit events not recorded in " + Data() + "/clients.db: "},
      {"F", "\xC3\x89v\xC3\xA9nements d'audit non enregistr\xC3\xA9s dans " + Data() + "/clients.db : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=" + c.lang).status, 0);
    const std::string file = Dir().File(std::string("x") + c.lang + ".kxt");
    Outcome r;
    {
      HeldByOtherProgram other(Data() + "/clients.db");
      ASSERT_TRUE(other.holding());
      r = Run("extract", "--plan T1 --clients " + first + " --out " + file);
    }
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.err + r.out, c.said)) << r.out << r.err;
    EXPECT_EQ(Run("audit", "--tsv").out, audit);
    EXPECT_EQ(Kx(Dir(), "transfer show " + file).status, 0);
  }
  ASSERT_EQ(Kx(Dir(), "setup --data " + Data() + " --set language=E").status, 0);
}

}  // namespace
}  // namespace kx::e2e
