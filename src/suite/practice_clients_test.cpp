/*
 * Checks stored practice clients against a scratch database: that records survive a reopening,
 * stay apart by return type, can be replaced and deleted, and that a batch which cannot get its
 * transaction leaves nothing behind.
 */
#include "practice_clients.h"

#include <gtest/gtest.h>

#include "test_db.h"

namespace kx {
namespace {

class PracticeClientsTest : public ScratchDbTest {};

PracticeClientInfo Info(int32_t client, std::string_view id, bool exported) {
  PracticeClientInfo info;
  info.SetClient(client);
  info.SetId(id);
  info.SetExported(exported);
  return info;
}

TEST_F(PracticeClientsTest, RecordsAreKeptPerReturnTypeAndSurviveReopening) {
  PracticeClientInfo got;
  {
    PracticeClients t1(*db, 1);
    EXPECT_FALSE(t1.GetPracticeClientInfo(&got, 123));  // nothing stored yet, no table
    ASSERT_TRUE(t1.AddOrUpdateAll({Info(123, "P123", true), Info(7, "", false)}));
    // Replaces the record just stored for client 7; the 26 letters are one more than the ID field
    // holds.
    ASSERT_TRUE(t1.AddOrUpdatePracticeClientInfo(Info(7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false)));
  }
  Reopen(ClientDb::Mode::kOpenExisting);
  PracticeClients t1(*db, 1), t2(*db, 2);
  ASSERT_TRUE(t1.GetPracticeClientInfo(&got, 123));
  EXPECT_EQ(got.Id(), "P123");
  EXPECT_TRUE(got.Exported());
  ASSERT_TRUE(t1.GetPracticeClientInfo(&got, 7));
  EXPECT_EQ(got.Id(), "ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters kept
  EXPECT_FALSE(got.Exported());
  // Client 123 was stored under plan 1 only, so the same number under plan 2 must find nothing.
  EXPECT_FALSE(t2.GetPracticeClientInfo(&got, 123));
  ASSERT_TRUE(t1.DeletePracticeClient(123));
  EXPECT_FALSE(t1.GetPracticeClientInfo(&got, 123));
}

TEST_F(PracticeClientsTest, ALockedDatabaseStoresNoneOfTheRecords) {
  PracticeClients t1(*db, 1);
  {
    LockedOutTransaction outer(*db);
    ASSERT_FALSE(outer.ok());
    EXPECT_FALSE(t1.AddOrUpdateAll({Info(1, "A", true), Info(2, "B", true)}));
  }
  PracticeClientInfo got;
  // Read after the outer transaction has gone, so that the check sees what the refused batch left.
  EXPECT_FALSE(t1.GetPracticeClientInfo(&got, 1));
  EXPECT_FALSE(t1.GetPracticeClientInfo(&got, 2));
}

}  // namespace
}  // namespace kx
