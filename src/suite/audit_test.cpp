/*
 * Checks that events come back in order with their context, follow the transaction around them,
 * and are refused without a context or on a read-only database. The fixture fixes the clock, so
 * stored times can be compared exactly.
 */
#include "audit.h"

#include <gtest/gtest.h>

#include "clock.h"
#include "fam_file.h"
#include "test_db.h"

namespace kx {
namespace {

class AuditTest : public ScratchDbTest {
 protected:
  // The context outlives the fixture, so its pointer to this test's database is cleared.
  void TearDown() override { KXAudit_SetContext(nullptr, 0, 0, ""); }
  FixedClock clock{1766620800};
  ScopedClock useClock{clock};
};

// Both kinds of event keep who, when, what and on whom, newest last; the lists by plan and by
// client take only theirs.
TEST_F(AuditTest, EventsAreKeptInOrderWithTheirContext) {
  KXAudit_SetContext(db.get(), kPlanT1, 2025, "ANNA");
  ASSERT_TRUE(KXAudit_RecordEvent(16, 100, 101, 0, 0x1004, ""));
  clock.Advance(60);
  // The first event keeps its own plan and user, because the context is copied into an event when
  // it is recorded.
  KXAudit_SetContext(db.get(), kPlanT2, 2025, "BOBBY");
  ASSERT_TRUE(KXAudit_RecordSysEvent(116, 101, 0, 0, "ADM "));
  ASSERT_TRUE(KXAudit_RecordEvent(16, 200, 202, 0, 7, "C\xF4t\xE9"));

  auto all = ListAuditEvents(*db);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].event, 16);
  EXPECT_EQ(all[0].user, "ANNA");
  EXPECT_EQ(all[0].time, 1766620800);
  EXPECT_EQ(all[0].fileId, 100);
  EXPECT_EQ(all[0].client, 101);
  EXPECT_EQ(all[0].value2, 0x1004);
  EXPECT_FALSE(all[0].system);
  EXPECT_EQ(all[1].event, 116);
  EXPECT_EQ(all[1].user, "BOBB");
  EXPECT_EQ(all[1].plan, kPlanT2);
  EXPECT_EQ(all[1].text, "ADM ");
  EXPECT_TRUE(all[1].system);
  EXPECT_EQ(all[1].time, 1766620860);
  EXPECT_EQ(all[2].text, "C\xF4t\xE9");
  EXPECT_LT(all[0].seq, all[1].seq);

  EXPECT_EQ(ListAuditEvents(*db, kPlanT2).size(), 2u);
  // Client 101 has an event under each plan, while 202 has one only under kPlanT2, so asking for
  // it with kPlanT1 finds none.
  EXPECT_EQ(ListAuditEvents(*db, 0, 101).size(), 2u);
  EXPECT_EQ(ListAuditEvents(*db, kPlanT1, 202).size(), 0u);
}

// An event recorded with a change is stored or lost with it.
TEST_F(AuditTest, EventGoesWithItsTransaction) {
  KXAudit_SetContext(db.get(), kPlanT1, 2025, "ADM");
  {
    ClientDb::Transaction tx(*db);
    // True here means stored within the open transaction; the outer rollback still takes it away.
    ASSERT_TRUE(KXAudit_RecordEvent(16, 1, 1, 0, 1, ""));
    // no commit: rolled back
  }
  EXPECT_TRUE(ListAuditEvents(*db).empty());
  {
    ClientDb::Transaction tx(*db);
    ASSERT_TRUE(KXAudit_RecordEvent(16, 1, 1, 0, 1, ""));
    auto fam = db->Families(kPlanT1)->Open(1, 2025, true);
    CFamMem m;
    m.client = 1;
    m.role = 1;
    fam->SetMember(m);
    ASSERT_TRUE(fam->Commit());
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(ListAuditEvents(*db).size(), 1u);

  KXAudit_SetContext(nullptr, 0, 0, "");
  EXPECT_FALSE(KXAudit_RecordEvent(16, 1, 1, 0, 1, ""));
  Reopen(ClientDb::Mode::kReadOnly);
  // Called directly, since without a context KXAudit_RecordEvent would fail before reaching the
  // read-only check.
  EXPECT_FALSE(RecordAuditEvent(*db, AuditEvent{}));
  EXPECT_EQ(ListAuditEvents(*db).size(), 1u);
}

}  // namespace
}  // namespace kx
