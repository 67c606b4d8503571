#include <gtest/gtest.h>
#include <sqlite3.h>

#include "batch_practice.h"
#include "batch_test_support.h"
#include "status_action.h"
#include "suite/test_db.h"

namespace kx::clist {
namespace {

using testing::BatchFile;
using testing::BatchPractice;
using testing::Bits;

TEST(StatusBatchTest, ReserveValueOneIndexesTheCommandsCodes) {
  const unsigned codes32928[] = {2, 8, 18, 44, 17, 19, 20, 21, 22, 43};
  const unsigned codes32929[] = {6, 5, 1, 45, 46, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StatusBatchCode(32928, i, false), codes32928[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(StatusBatchCode(32929, i, false), codes32929[i]);
  EXPECT_EQ(StatusBatchCode(32928, 10, false), 999u);
  EXPECT_EQ(StatusBatchCode(32928, -1, false), 999u);
  EXPECT_EQ(StatusBatchCode(32928, 12, true), 19u);
  EXPECT_EQ(StatusBatchCode(32928, 3, true), 44u);
  EXPECT_EQ(StatusBatchCode(32929, 6, false), 0u);
}

class StatusBatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int32_t c : {1, 2, 3}) practice.AddClient(c, {.dataBits = Bits({3, 5}), .sumAdjust = 1});
    doc = practice.Open();
  }
  BatchPractice practice;
  std::unique_ptr<CClDoc> doc;
  BatchFile batch;
};

// Index 3 of 32928 gives code 44 to every client: both e-file states with selection 2.
TEST_F(StatusBatchRun, AppliesTheCodeToEveryClient) {
  ASSERT_TRUE(doc->BatchProc(batch.Write(32928, {{'P', 1, 1}, {'P', 2, 2}, {'P', 3, 3}},
                                         {{0, 2}, {1, 3}})));
  for (int32_t c : {1, 2, 3}) {
    EXPECT_EQ(practice.Read(c).fedState, 2) << c;
    EXPECT_EQ(practice.Read(c).provState, 2) << c;
  }
  EXPECT_EQ(batch.progress.TitleId(), 58745);
  EXPECT_EQ(batch.progress.Count(), 3);
  EXPECT_EQ(batch.progress.Transactions(), 3);
  EXPECT_EQ(batch.progress.Log(),
            (std::vector<std::string>{"Changing the status of client 1",
                                      "Changing the status of client 2",
                                      "Changing the status of client 3", "Status change finished."}));
  EXPECT_EQ(batch.progress.StatusLine(1), "Status change finished.");
}

// An index out of range with the print-queue flag puts the clients on the e-file queue
// (code 19) and takes them off the print queue.
TEST_F(StatusBatchRun, PrintQueueFlagMakesCodeNineteen) {
  ASSERT_TRUE(doc->BatchProc(batch.Write(32928, {{'P', 2, 2}}, {{0, 0}, {1, 12}, {2, 0x101}})));
  auto s = practice.Read(2);
  EXPECT_EQ(s.dataBits, Bits({3, 5, 14}));
  EXPECT_EQ(s.sumAdjust, 0u);
  EXPECT_EQ(practice.Read(1).sumAdjust, 1u);
}

// A cancel stops at the next client; what was done stays done.
TEST_F(StatusBatchRun, CancelStopsAtTheNextClient) {
  batch.progress.CancelAfter(1);
  EXPECT_FALSE(doc->BatchProc(batch.Write(32929, {{'P', 1, 1}, {'P', 2, 2}, {'P', 3, 3}},
                                          {{1, 2}})));  // code 1: clear every bit
  EXPECT_EQ(practice.Read(1).dataBits, 0u);
  EXPECT_EQ(practice.Read(2).dataBits, Bits({3, 5}));
  EXPECT_EQ(practice.Read(3).dataBits, Bits({3, 5}));
  EXPECT_EQ(batch.progress.StatusLine(1), "Status change cancelled.");
}

// Another program holding a write transaction for the whole batch: each client's line says
// that another program is changing the clients, naming the file, and no client is changed or
// deleted (the host's deletion waits as the module's changes do).
TEST(BatchBusyTest, ClientsHeldByAnotherProgramAreLeftAsTheyWereAndTheLogSaysWhy) {
  struct Case {
    int command;
    char code;
    std::vector<uint8_t> option;
    std::vector<std::string> start;   // the action's lines before the first client
    std::vector<std::string> before;  // the action's own line before each client's change
    std::vector<std::string> finish;
  };
  const std::vector<uint8_t> pattern = {0, 0, 0, 0, 0, 'b', '*', 0, 0, 0};
  const Case cases[] = {
      {32929, 'P', {}, {},
       {"Changing the status of client 1", "Changing the status of client 2"},
       {"Status change finished."}},
      {32802, 3, {}, {}, {"", ""}, {"E-file marks set."}},
      {32922, 'P', pattern, {"Changing the accountant of the clients"}, {"", ""},
       {"Accountant change finished.", "0 clients changed."}},
      {33454, 'P', {}, {}, {"Deleting client #1 -- FAILED", "Deleting client #2 -- FAILED"}, {}},
  };
  for (const Case& c : cases) {
    ShortBusyWait wait;
    BatchPractice practice;
    for (int32_t n : {1, 2}) practice.AddClient(n, {.dataBits = Bits({3, 5})});
    auto doc = practice.Open();
    practice.host.window.OnMessage(32791, [&](const Message&) {
      ClientDb::Transaction tx(practice.Db());  // as the host deletes
      return LResult(tx.ok() && tx.Commit() ? 1 : 0);
    });
    const std::string path = ClientDb::PathInFolder(practice.Folder());
    BatchFile batch;
    {
      HeldByOtherProgram other(path);
      ASSERT_TRUE(other.holding());
      doc->BatchProc(batch.Write(c.command, {{c.code, 1, 1}, {c.code, 2, 2}}, {{1, 2}}, c.option));
    }
    const std::string held = "Another program is changing the practice's clients in " + path +
                             ": nothing was changed. Try again when it has finished.";
    std::vector<std::string> expected = c.start;
    for (const std::string& line : c.before) {
      if (!line.empty()) expected.push_back(line);
      expected.push_back(held);
    }
    expected.insert(expected.end(), c.finish.begin(), c.finish.end());
    EXPECT_EQ(batch.progress.Log(), expected) << c.command;
    for (int32_t n : {1, 2}) {
      EXPECT_TRUE(practice.Read(n).hasData) << c.command;
      EXPECT_EQ(practice.Read(n).dataBits, Bits({3, 5})) << c.command;
      EXPECT_EQ(practice.Read(n).sumUser, "ADM") << c.command;
    }
  }
}

}  // namespace
}  // namespace kx::clist
