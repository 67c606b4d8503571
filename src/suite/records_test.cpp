/*
 * Pins down the byte layout of the database and summary records by setting fields and looking at
 * the raw bytes or packed words, so that a moved offset or bit shows up here.
 */
#include <gtest/gtest.h>

#include "kx_db_rec.h"
#include "sum_rec.h"

namespace kx {
namespace {

TEST(RecordsTest, DatabaseRecordFieldsSitAtTheirOffsets) {
  KxDbRec_t r;
  r.SetClient(0x01020304);
  r.SetT1Name("Roy", "Marie");
  r.SetRelationship(3);
  r.SetRestricted(true);
  r.SetStatusVariant(9);
  EXPECT_EQ(r.bytes[0], 0x04);
  EXPECT_EQ(r.bytes[3], 0x01);
  // The first name is padded to 10 characters, which puts the second at byte 18.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 8), 15), "Roy       Marie");
  EXPECT_EQ(r.Relationship(), 3);
  EXPECT_EQ(r.bytes[75] >> 4, 3);
  EXPECT_TRUE(r.Restricted());
  EXPECT_EQ(r.StatusVariant(), 9);
  r.SetRestricted(false);
  // Clearing the restriction must leave the status variant as it was.
  EXPECT_EQ(r.StatusVariant(), 9);
}

TEST(RecordsTest, SummaryFlagFieldsPackIntoOneWord) {
  SumRec_t s;
  s.SetFlagFields(true, 2, true, 6);
  // The parts are 1, 4, 16 and 192, together 213.
  EXPECT_EQ(s.Flags(), 1u | 2u << 1 | 1u << 4 | 6u << 5);
  EXPECT_EQ(s.Province(), 6);
  EXPECT_EQ(s.Relationship(), 2);
  s.Set(SumRec_t::kCity, "Trois-Rivi\xE8res et plus encore");
  EXPECT_EQ(s.Get(SumRec_t::kCity).size(), 20u);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(RecordsTest, AddressProvinceIsKeptAsDecimalText) {
  SumRec_t s;
  s.SetAddrProvince(18);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.bytes + 322), 3), std::string("18\0", 3));
  EXPECT_EQ(s.AddrProvince(), 18);
  s.SetAddrProvince(0);
  EXPECT_EQ(s.AddrProvince(), 0);
  // Text that does not start with a digit reads as province 0.
  s.Set({322, 3}, "x1");
  EXPECT_EQ(s.AddrProvince(), 0);
}

}  // namespace
}  // namespace kx
