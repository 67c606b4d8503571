/*
 * Checks a policy object's defaults, bit words and copying, the masking of its SDK password in the
 * error log, and the small enum and reader types. The password test also redirects the error log
 * to a scratch directory, reads that log back and scans the files written beside it.
 */
#include "korvax_policy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "enum_items.h"
#include "pq_simple_rdr.h"
#include "clist/common/settings.h"
#include "suite/log_error.h"
#include "suite/practice_setup.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"

namespace kx::clist {
namespace {

TEST(KorvaxPolicyTest, NewPolicyAnswersZeroAndEmptyAndIsRestricted) {
  cKorvaxPolicy p;
  // Words 0 and 1 are the ones that exist; the next test shows that other indexes read as 0 too.
  for (int i : {0, 1}) {
    EXPECT_EQ(p.RetrieveFeatureBits(i), 0);
    EXPECT_EQ(p.RetrievePreferenceBits(i), 0);
  }
  EXPECT_EQ(p.GetDBLocation(), "");
  EXPECT_EQ(p.GetDomain(), "");
  EXPECT_EQ(p.GetSDKPwd(), "");
  EXPECT_FALSE(p.EncryptKX_COMP() || p.EncryptKX_WORK() || p.EncryptKX_GBL());
  EXPECT_EQ(p.Restricted(), 1);
  // Denying permission on a new policy changes nothing, since it starts out restricted; after that
  // the answer follows the last call.
  p.SetUserPermission(false);
  EXPECT_EQ(p.Restricted(), 1);
  p.SetUserPermission(true);
  EXPECT_EQ(p.Restricted(), 0);
  p.SetUserPermission(false);
  EXPECT_EQ(p.Restricted(), 1);
}

TEST(KorvaxPolicyTest, WordsBitsAndCopies) {
  cKorvaxPolicy p;
  p.ReplaceFeatureBits(0, 4 | 512);
  p.ReplaceFeatureBits(1, 7);
  p.ReplacePreferenceBits(0, 0x4000);
  p.ReplaceFeatureBits(2, 99);  // no such word
  // The write to word 2 was dropped, and reads below and above the valid indexes answer 0 instead
  // of failing.
  EXPECT_EQ(p.RetrieveFeatureBits(2), 0);
  EXPECT_EQ(p.RetrieveFeatureBits(-1), 0);
  EXPECT_TRUE(p.GetFeatureBit(4));
  EXPECT_TRUE(p.GetFeatureBit(512));
  EXPECT_FALSE(p.GetFeatureBit(8));
  // The second argument picks the word and is 0 when left out: word 1 holds 7, so bit 2 is set
  // there.
  EXPECT_TRUE(p.GetFeatureBit(2, 1));
  EXPECT_TRUE(p.GetPreferenceBit(0x4000));
  EXPECT_FALSE(p.GetPreferenceBit(0x4000, 1));
  p.SetDBLocation("/srv/db");
  p.SetDomain("firm");
  p.SetSDKPwd("pw");
  p.SetEncryptKX_WORK(true);
  p.SetUserPermission(true);

  cKorvaxPolicy copy(p);
  cKorvaxPolicy assigned;
  assigned = p;
  for (const cKorvaxPolicy* c : {&copy, &assigned}) {
    EXPECT_EQ(c->RetrieveFeatureBits(1), 7);
    EXPECT_EQ(c->RetrievePreferenceBits(0), 0x4000);
    EXPECT_EQ(c->GetDBLocation(), "/srv/db");
    EXPECT_EQ(c->GetDomain(), "firm");
    EXPECT_EQ(c->GetSDKPwd(), "pw");
    EXPECT_TRUE(c->EncryptKX_WORK());
    EXPECT_EQ(c->Restricted(), 0);
  }
  p.SetDomain("changed");
  EXPECT_EQ(copy.GetDomain(), "firm");  // texts are copied by value
}

TEST(KorvaxPolicyTest, IntegrationPasswordNeverReachesTheLogOrAFile) {
  ScratchDir dir;
  SetErrorLogFolder(dir.Path());
  const std::string pwd = "Xq7-integration-secret";
  {
    // On the heap, so that the original can be destroyed while its copy lives on: masking must
    // last while the copy holds the password.
    auto p = std::make_unique<cKorvaxPolicy>();
    p->SetSDKPwd(pwd);
    cKorvaxPolicy copy(*p);
    p.reset();  // the copy still holds it
    LogError("practice link refused the password " + copy.GetSDKPwd(), kLogLevelError);

    // Writing and reading a practice setup gives the file scan below something besides the log to
    // look at.
    NewPracticeSetup np;
    np.year = 2025;
    ASSERT_TRUE(WriteNewPracticeSetup(dir.Path(), np, nullptr));
    Settings s;
    ASSERT_TRUE(ReadSettings(*SetupFile::Open(dir.Path(), nullptr), &s, nullptr));
    copy.SetSDKPwd("other");
    LogError("old " + pwd, kLogLevelError);  // not held any more: logged as given
  }
  std::string log = FileBytes(ErrorLogPath());
  EXPECT_NE(log.find("refused the password ********"), std::string::npos) << log;
  EXPECT_NE(log.find("old " + pwd), std::string::npos) << log;
  // Equal first and last positions mean a single occurrence, so the refused entry did not contain
  // it as well.
  EXPECT_EQ(log.find(pwd), log.rfind(pwd));  // only that last entry
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
    if (entry.path().filename() == kErrorLogFileName) continue;
    EXPECT_EQ(FileBytes(entry.path().string()).find(pwd), std::string::npos) << entry.path();
  }
  SetErrorLogFolder("");
}

TEST(EnumItemsTest, AccessorsAndValidity) {
  EnumItem item(77, 3, EnumItem::kOtherText);
  EXPECT_EQ(item.GetHandle(), 77u);
  EXPECT_EQ(item.GetAccelCol(), 3);
  EXPECT_TRUE(item.IsOtherText());
  EXPECT_FALSE(item.IsRestrictOnePerKwPerGrp());
  EXPECT_TRUE(EnumItem(1, 0, 1).IsRestrictOnePerKwPerGrp());

  // Set 0 is refused whatever the number of sets.
  for (int sets : {0, 1, 5}) EXPECT_FALSE(EnumMgr(sets, 5).IsValidSet(0)) << sets;
  // With 5 sets the valid numbers are 1 to 4, while text indexes count from 0: 3 texts give 0 to
  // 2.
  EnumMgr mgr(5, 3);
  EXPECT_TRUE(mgr.IsValidSet(1));
  EXPECT_TRUE(mgr.IsValidSet(4));
  EXPECT_FALSE(mgr.IsValidSet(5));
  EXPECT_TRUE(mgr.IsValidTextIdx(2));
  EXPECT_FALSE(mgr.IsValidTextIdx(3));
  EXPECT_FALSE(mgr.IsValidTextIdx(-1));

  EnumSet set;
  set.SetSubSetFilter('Q');
  set.SetYearFilter(2024);
  set.SetJurFilter(9);
  EnumSet copy = set;
  set.ClearFilter();
  EXPECT_EQ(set.SubSetFilter(), 0);
  EXPECT_EQ(set.YearFilter(), 0);
  EXPECT_EQ(set.JurFilter(), 0);
  EXPECT_EQ(copy.YearFilter(), 2024);

  PQSimpleRdr rdr;
  char buf[8] = "x";
  EXPECT_FALSE(rdr.InitClient(1));
  EXPECT_FALSE(rdr.GetData("NAME", 0, buf, sizeof buf));
  // A refused read leaves the caller's buffer as it was.
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(rdr.First(), 0);
}

}  // namespace
}  // namespace kx::clist
