#include <gtest/gtest.h>
#include <sqlite3.h>

#include "batch_practice.h"
#include "batch_test_support.h"
#include "status_action.h"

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

// Databases opened while it lives wait only briefly for another program's change.
struct ShortBusyWait {
  ShortBusyWait() { ClientDb::SetBusyWait(50); }
  ~ShortBusyWait() { ClientDb::SetBusyWait(30000); }
};

// Another program holding a write transaction for the whole batch: each client's line says
// that another program is changing the clients, naming the file, and no client is changed.
TEST(StatusBatchBusyTest, ClientsHeldByAnotherProgramAreLeftAsTheyWereAndTheLogSaysWhy) {
  ShortBusyWait wait;
  BatchPractice practice;
  for (int32_t c : {1, 2}) practice.AddClient(c, {.dataBits = Bits({3, 5})});
  auto doc = practice.Open();
  const std::string path = ClientDb::PathInFolder(practice.Folder());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  BatchFile batch;
  doc->BatchProc(batch.Write(32929, {{'P', 1, 1}, {'P', 2, 2}}, {{1, 2}}));  // clear every bit
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  const std::string held = "Another program is changing the practice's clients in " + path +
                           ": nothing was changed. Try again when it has finished.";
  EXPECT_EQ(batch.progress.Log(),
            (std::vector<std::string>{"Changing the status of client 1", held,
                                      "Changing the status of client 2", held,
                                      "Status change finished."}));
  for (int32_t c : {1, 2}) EXPECT_EQ(practice.Read(c).dataBits, Bits({3, 5})) << c;
}

}  // namespace
}  // namespace kx::clist
