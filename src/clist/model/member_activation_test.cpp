#include "member_activation.h"

#include <gtest/gtest.h>

#include <string>

#include "clist/filters/keyword_data.h"
#include "suite/byte_layout.h"
#include "suite/client_db_impl.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/fam_file.h"
#include "suite/test_db.h"

namespace kx::clist {
namespace {

constexpr int kYear = 2025;
constexpr int32_t kFamily = 40, kClient = 41;

class MemberActivationTest : public ScratchDbTest {
 protected:
  // A family with one member whose permanent record has its fixed part and one keyword entry.
  void Opened() override {
    CFamMem m;
    m.client = kClient;
    m.role = 1;
    ASSERT_TRUE(db->Families(kPlanT1)->AddMembers(kYear, {{kFamily, m}}));
    auto f = Family();
    permanent.assign(kPermanentKeywordStart, 'F');
    permanent += std::string("\x10\x27" "Main St\0", 10);
    f->SetClientRec(kClient, 1, reinterpret_cast<const uint8_t*>(permanent.data()),
                    uint32_t(permanent.size()));
    ASSERT_TRUE(f->Commit());
  }
  std::unique_ptr<CFamFile> Family() { return db->Families(kPlanT1)->Open(kFamily, kYear, true); }
  std::string Permanent(CFamFile& f) {
    uint8_t buf[512];
    uint32_t len = 0;
    if (f.GetClientRec(kClient, 1, buf, sizeof buf, &len) != kBtrOk) return "unreadable";
    return std::string(reinterpret_cast<char*>(buf), len);
  }

  // A permanent record as stored with the revision stamp `stamp`.
  static std::string Stamped(std::string rec, int64_t stamp) {
    PutLE32(reinterpret_cast<uint8_t*>(rec.data()) + ClientRecord::Perm::kRevision,
            uint32_t(stamp));
    return rec;
  }

  FixedClock clock{1767100000};
  ScopedClock scoped{clock};
  std::string permanent;
};

TEST_F(MemberActivationTest, InactivatingKeepsEveryOtherEntryAndReactivatingDropsTheYear) {
  auto f = Family();
  ASSERT_TRUE(WriteMemberActivation(*f, kClient, {kMemberInactive, 2023}));
  ASSERT_TRUE(f->Commit());
  f = Family();
  // Each change stamps the record: now, then one more within the same second.
  EXPECT_EQ(Permanent(*f), Stamped(permanent + std::string("\x5F\x38" "2023\0", 7), clock.Now()));
  MemberActivation now;
  ASSERT_TRUE(ReadMemberActivation(*f, kClient, 1999, &now));
  EXPECT_EQ(now.state, kMemberInactive);
  EXPECT_EQ(now.year, 2023);

  ASSERT_TRUE(WriteMemberActivation(*f, kClient, {kMemberActive, 0}));
  ASSERT_TRUE(f->Commit());
  f = Family();
  EXPECT_EQ(Permanent(*f), Stamped(permanent, clock.Now() + 1));
  EXPECT_FALSE(WriteMemberActivation(*f, 99, {kMemberInactive, 2023}));  // not a member
}

// A permanent record the database fails to read is not taken for a missing one: nothing is
// changed, so its entries are not replaced by blanks.
TEST_F(MemberActivationTest, AnUnreadablePermanentRecordChangesNothing) {
  auto f = Family();
  ClientDb::Impl& m = db->impl();
  ASSERT_TRUE(m.Exec("ALTER TABLE famrec_1_2025 RENAME TO kept"));
  // Reading this view fails with an integer overflow at its first row.
  ASSERT_TRUE(m.Exec("CREATE VIEW famrec_1_2025 AS SELECT * FROM kept "
                     "WHERE abs(-9223372036854775807 - 1) > 0"));
  EXPECT_FALSE(WriteMemberActivation(*f, kClient, {kMemberInactive, 2023}));
  f.reset();
  ASSERT_TRUE(m.Exec("DROP VIEW famrec_1_2025"));
  ASSERT_TRUE(m.Exec("ALTER TABLE kept RENAME TO famrec_1_2025"));
  f = Family();
  EXPECT_EQ(Permanent(*f), permanent);
  MemberActivation now;
  ASSERT_TRUE(ReadMemberActivation(*f, kClient, 1999, &now));
  EXPECT_EQ(now.state, kMemberActive);
}

}  // namespace
}  // namespace kx::clist
