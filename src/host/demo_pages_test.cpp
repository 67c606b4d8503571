/*
 * Checks that the demo returns add up, vary between clients, repeat for a seed and can be read
 * back from a database. The first two tests work on pages in memory, through Fields and HasPage;
 * the last one stores a return and compares it field by field with a freshly made one, which works
 * because equal arguments give equal pages.
 */
#include "host/demo_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "suite/client_db.h"
#include "suite/scratch_dir.h"

namespace kx::host {
namespace {

// Amounts by field number. atof gives 0 for a text without a number, so a settlement line without
// an amount reads as zero.
std::map<int32_t, double> Fields(const ClientPages& p, const char* code) {
  std::map<int32_t, double> out;
  for (const ComputedPage& page : p.pages)
    if (page.code == code)
      for (const auto& [field, text] : page.fields) out[field] = std::atof(text.c_str());
  return out;
}

bool HasPage(const ClientPages& p, const char* code) {
  for (const ComputedPage& page : p.pages)
    if (page.code == code) return true;
  return false;
}

TEST(DemoPagesTest, ReturnsAddUpAndVary) {
  int refunds = 0, owing = 0, gains = 0, family = 0, contribution = 0;
  for (int32_t client = 1; client <= 300; ++client) {
    ClientPages p = DemoT1Pages(client, 7, 2025);
    auto t1 = Fields(p, "T1G");
    auto sum = Fields(p, "L03");
    double income = 0;
    for (int32_t line : {kLineEmployment, kLineOldAgeSecurity, kLineCpp, kLinePensions, kLineEi,
                         kLineInterest, kLineTaxableGains})
      income += t1[line];
    // A line left out for being zero reads as 0, since operator[] adds a missing key with that
    // value. The margin is just over one cent, for amounts rounded separately.
    EXPECT_NEAR(t1[kLineTotalIncome], income, 0.011) << client;
    EXPECT_NEAR(t1[kLineNetIncome], t1[kLineTotalIncome] - t1[kLineRrsp], 0.011) << client;
    EXPECT_NEAR(t1[kLineTotalPayable], t1[kLineFederalTax] + t1[kLineProvincialTax], 0.011);
    // Positive for a refund, negative for a balance owing: 9000 deducted against 8200 payable
    // settles as a refund of 800.
    double settle = t1[kLineTaxDeducted] - t1[kLineTotalPayable];
    EXPECT_NEAR(t1[kLineRefund] - t1[kLineBalanceOwing], settle, 0.011) << client;
    EXPECT_TRUE(t1[kLineRefund] == 0 || t1[kLineBalanceOwing] == 0) << client;
    EXPECT_EQ(sum[kSumRefund], t1[kLineRefund]);
    EXPECT_EQ(sum[kSumBalanceOwing], t1[kLineBalanceOwing]);
    EXPECT_EQ(sum[kSumTotalIncome], t1[kLineTotalIncome]);
    refunds += t1[kLineRefund] > 0;
    owing += t1[kLineBalanceOwing] > 0;
    gains += HasPage(p, "S03");
    family += HasPage(p, "SC9");
    contribution += HasPage(p, "A42");
  }
  // Enough of each kind for a filter to find some and leave out others.
  for (int n : {refunds, owing, gains, family, contribution}) {
    // Out of 300 clients. A change to the draws or their odds can push a count out of these
    // bounds.
    EXPECT_GT(n, 10);
    EXPECT_LT(n, 290);
  }
}

TEST(DemoPagesTest, TheSameSeedGivesTheSamePages) {
  ClientPages a = DemoT1Pages(42, 3, 2025, "a@example.ca");
  ClientPages b = DemoT1Pages(42, 3, 2025, "a@example.ca");
  ClientPages c = DemoT1Pages(42, 4, 2025, "a@example.ca");
  EXPECT_EQ(Fields(a, "T1G"), Fields(b, "T1G"));
  EXPECT_NE(Fields(a, "T1G"), Fields(c, "T1G"));
  EXPECT_EQ(a.keywords, b.keywords);
}

TEST(DemoPagesTest, StoredPagesReadBackThroughThePageReader) {
  ScratchDir dir;
  std::string error;
  auto db = ClientDb::Open(dir.File("clients.db"), ClientDb::Mode::kCreateIfMissing, &error);
  ASSERT_TRUE(db) << error;
  ASSERT_TRUE(AddDemoT1Pages(*db, 2025, 12, 12, 9, "jean.roy@example.ca"));
  // Made again with the arguments used for storing; another seed here would make the comparison
  // below fail.
  ClientPages want = DemoT1Pages(12, 9, 2025, "jean.roy@example.ca");

  PQPageRdr rdr(*db, kPlanT1);
  int status;
  ASSERT_TRUE(rdr.StartClient(12, 12, 2025, &status));
  for (const ComputedPage& page : want.pages) {
    ASSERT_TRUE(rdr.SeekPage(page.code, 0, 0, &status)) << page.code;
    for (const auto& [field, text] : page.fields) {
      std::string got;
      ASSERT_TRUE(rdr.GetField(field, &got)) << page.code << ":" << field;
      EXPECT_EQ(got, text);
    }
  }
  std::string email;
  ASSERT_TRUE(rdr.GetKeywordDataFirst(13270, &email));
  EXPECT_EQ(email, "jean.roy@example.ca");
}

}  // namespace
}  // namespace kx::host
