// kxclients clone on a demo practice: a head copied into a new family, a refusal with its
// numbered message, checked against the practice's database.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"

namespace kx::e2e {
namespace {

constexpr int kYear = 2025;

// A family of the demo with a head and a spouse: the head's number.
int32_t FamilyWithSpouse(ClientDb& db) {
  int32_t found = 0;
  db.Clients(kPlanT1, kYear)->WalkPhysical([&](const KxDbRec_t& rec, int32_t) {
    if (rec.Relationship() != 2) return true;
    found = db.Clients(kPlanT1, kYear)->GetHouseHeadForFileId(rec.FileId());
    return found == 0;
  });
  return found;
}

TEST(CloneCli, HeadIntoANewFamilyAndARefusalWithItsNumber) {
  ScratchDir dir;
  ASSERT_EQ(MakeDemo(dir, "--clients 60 --seed 3").status, 0);
  int32_t head = 0;
  {
    auto db = OpenPractice(PracticeIn(dir));
    ASSERT_TRUE(db);
    head = FamilyWithSpouse(*db);
  }
  ASSERT_GT(head, 0);
  const std::string base = "clone --data " + PracticeIn(dir) + " --plan T1 --client " + std::to_string(head);
  Outcome r = Kx(dir, base);
  ASSERT_EQ(r.status, 0) << r.err;
  int copy = 0, family = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "copy\t%d\tfileid\t%d", &copy, &family), 2) << r.out;
  EXPECT_EQ(copy, family);
  {
    auto db = OpenPractice(PracticeIn(dir));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Clients(kPlanT1, kYear)->GetHouseHeadForFileId(family), copy);
  }

  // The head cannot join its own family.
  r = Kx(dir, base + " --to " + std::to_string(head));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kxclients clone: 656: "), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Kx(dir, base + " --members some").status, 2);
}

}  // namespace
}  // namespace kx::e2e
