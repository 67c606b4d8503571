/*
 * Builds the two records in memory, without a family file, and checks in one table which of them
 * answers for each keyword id.
 */
#include "suite/client_keywords.h"

#include <gtest/gtest.h>

#include "suite/client_db.h"

namespace kx {
namespace {

using P = ClientRecord::Perm;

TEST(ClientKeywords, FixedFieldsAnswerForTheirKeywordsAndTheDataRecordComesFirst) {
  ClientKeywords t1(kPlanT1);
  t1.perm.Set(P::kSurname, "Roy");
  t1.perm.Set(P::kGiven, "Luc");
  t1.perm.Set(P::kSin, std::string(11, ' '));  // blanked, as a copy's is
  t1.perm.Set(P::kRelation, "2");
  // A stored "0" is expected to give no value for 706, while the "1" in t2 is returned.
  t1.perm.Set(P::kRestricted, "0");
  t1.perm.Add(1017, "Laval");
  t1.data.Add(1017, "Montreal");
  t1.data.Add(15037, "Cash");

  ClientKeywords t2(kPlanT2);
  // Under this plan the 60-byte name is one field: 102 gives it whole and 103 gives nothing.
  t2.perm.Set(P::kName, "Roy et Fils inc.");
  t2.perm.Set(P::kRestricted, "1");

  struct Case {
    const ClientKeywords& records;
    int id;
    std::optional<std::string> value;
  } cases[] = {
      {t1, 102, "Roy"},     {t1, 103, "Luc"},      {t1, 705, "2"},
      {t1, 107, {}},        {t1, 706, {}},         {t1, 1017, "Montreal"},
      {t1, 15037, "Cash"},  {t1, 1020, {}},        {t2, 102, "Roy et Fils inc."},
      {t2, 103, {}},        {t2, 706, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.records.Value(c.id), c.value) << c.id;
}

}  // namespace
}  // namespace kx
