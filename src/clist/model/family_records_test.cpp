#include "family_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fam_grp.h"
#include "module_state.h"
#include "test_practice.h"

namespace kx::clist {
namespace {

using testing::Practice;
using testing::Rec;
using testing::RecordOf;
using V = std::vector<int32_t>;

constexpr int kHead = 1, kDep = 3;

V Clients(const FamilyRecords::Family& f) {
  V out;
  for (const auto& r : f.records) out.push_back(r.rec.Client());
  return out;
}

// A family kept from an earlier read is given again only while nothing changed the file: a
// change through the same file object, another program's change, inside a read snapshot or not.
class FamilyRecordsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    p.Add({{101, "", "Brown Head", 100, kHead}, {102, "", "Adams Kid", 100, kDep},
           {201, "", "Baker Bea", 200, kHead}});
  }
  // Another program adds a member to family 100.
  void OtherProgramAdds(int32_t client) {
    std::string error;
    auto other = ClientDb::Open(p.Db().Path(), ClientDb::Mode::kOpenExisting, &error);
    ASSERT_TRUE(other) << error;
    KxDbRec_t r = RecordOf({client, "", "Zed Kid", 100, kDep});
    int32_t pos = 0;
    ASSERT_EQ(other->RecordFile(kPlanT1, testing::kYear)->Insert(r.bytes, &pos), kBtrOk);
  }
  Practice p;
};

TEST_P(FamilyRecordsTest, AFamilyKeptIsReadAgainOnceTheFileChanged) {
  const bool inSnapshot = GetParam();
  FamilyRecords kept;
  auto read = [&](int32_t fileId) {
    std::optional<ClientDb::ReadScope> scope;
    if (inSnapshot) scope.emplace(p.Db());
    return Clients(kept.Read(*p.File(), fileId));
  };
  EXPECT_EQ(read(100), (V{101, 102}));
  EXPECT_EQ(read(200), (V{201}));
  EXPECT_EQ(read(300), V{});

  OtherProgramAdds(103);
  EXPECT_EQ(read(100), (V{101, 102, 103}));

  KxDbRec_t moved = RecordOf({201, "", "Baker Bea", 100, kDep});
  ASSERT_EQ(p.File()->Update(p.Pos(201), moved.bytes), kBtrOk);
  EXPECT_EQ(read(100), (V{101, 102, 103, 201}));
  EXPECT_EQ(read(200), V{});

  kept.Forget(100);
  EXPECT_EQ(read(100), (V{101, 102, 103, 201}));
}

INSTANTIATE_TEST_SUITE_P(Snapshot, FamilyRecordsTest, ::testing::Bool());

// In name order the family of 100 is met at its dependant (and read), then at its head: a
// member another program added in between is shown with it.
TEST_F(FamilyRecordsTest, AWalkShowsAMemberAddedAfterItsFamilyWasFirstMet) {
  Module().Reset();
  CFamGrp c(p.File(), 0, kPlanT1, 1, "");
  V rows;
  const uint8_t* r = c.GetEndRecord(true, nullptr, nullptr);
  ASSERT_TRUE(r);
  rows.push_back(Rec(r).Client());
  OtherProgramAdds(103);
  for (r = c.GetStepRecord(true, nullptr, nullptr); r && rows.size() < 10;
       r = c.GetStepRecord(true, nullptr, nullptr))
    rows.push_back(Rec(r).Client());
  EXPECT_EQ(rows, (V{201, 101, 102, 103}));
  Module().Reset();
}

}  // namespace
}  // namespace kx::clist
