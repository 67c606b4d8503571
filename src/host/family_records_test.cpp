#include "host/family_records.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "suite/client_db.h"

namespace kx::host {
namespace {

using Entries = std::vector<std::pair<int, std::string>>;

// A summary with every address line and telephone filled, each value telling its field.
SumRec_t AddressedSummary() {
  SumRec_t s;
  s.Set(SumRec_t::kStreet, "12 Main");
  s.Set(SumRec_t::kApartment, "Apt 4");
  s.Set(SumRec_t::kCity, "Laval");
  s.SetAddrProvince(5);
  s.Set(SumRec_t::kPostal, "H7N1A1");
  s.Set(SumRec_t::kPhone1, "450 555-0101");
  return s;
}

// The entries of `ids`, in the record's order.
Entries Only(const ClientRecord& record, const std::vector<int>& ids) {
  Entries out;
  for (const auto& entry : record.EntryList())
    for (int id : ids)
      if (entry.first == id) out.push_back(entry);
  return out;
}

TEST(FamilyRecordsTest, TheAddressGoesUnderEachPlansOwnKeywordsInOrder) {
  struct Case {
    int plan;
    std::vector<int> ids;  // street, apartment, city, province, postal code, telephone
  };
  const Case cases[] = {
      {kPlanT1, {1016, 14622, 1017, 7001, 1019, 1020}},
      {kPlanT2, {20180, 20185, 20190, 20200, 20220, 20250}},
      {kPlanT3, {30013, 30035, 30014, 30015, 30017, 30031}},
      {kPlanT5013, {20180, 20185, 20190, 20200, 20220, 20250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    const ClientRecord perm = MakePermanentRecord(c.plan, KxDbRec_t{}, AddressedSummary());
    const Entries want = {{c.ids[0], "12 Main"}, {c.ids[1], "Apt 4"},    {c.ids[2], "Laval"},
                          {c.ids[3], "5"},       {c.ids[4], "H7N1A1"}, {c.ids[5], "450 555-0101"}};
    EXPECT_EQ(Only(perm, c.ids), want);
  }
}

TEST(FamilyRecordsTest, EmptyAddressLinesAreLeftOut) {
  SumRec_t s = AddressedSummary();
  s.Set(SumRec_t::kApartment, "");
  s.Set(SumRec_t::kPostal, "");
  const ClientRecord perm = MakePermanentRecord(kPlanT3, KxDbRec_t{}, s);
  EXPECT_FALSE(perm.Value(30035));
  EXPECT_FALSE(perm.Value(30017));
  EXPECT_EQ(perm.Value(30014), "Laval");
}

// A client without a province of its address gets no province entry (0 is no province).
TEST(FamilyRecordsTest, NoAddressProvinceGivesNoProvinceEntry) {
  SumRec_t s = AddressedSummary();
  s.SetAddrProvince(0);
  for (auto [plan, id] : {std::pair{kPlanT1, 7001}, {kPlanT2, 20200}, {kPlanT3, 30015}}) {
    const ClientRecord perm = MakePermanentRecord(plan, KxDbRec_t{}, s);
    EXPECT_FALSE(perm.Value(id)) << plan;
  }
}

}  // namespace
}  // namespace kx::host
