/*
 * Pins the byte layout of the transfer records. Values go in through the setters or From and are
 * mostly read back at literal offsets rather than through the named constants, so a moved constant
 * fails here even when the setter and getter still agree. The member test also makes the return
 * trip into an empty database record.
 */
#include "clist/transfer/xfer_records.h"

#include <gtest/gtest.h>

#include "suite/kx_db_rec.h"

namespace kx::clist {
namespace {

TEST(XferRecordsTest, SignaturesByReturnType) {
  EXPECT_EQ(XferSignature(1), 0xAEAEAEBEu);
  EXPECT_EQ(XferSignature(4), 0xAEAEAEC1u);
  EXPECT_EQ(XferPlanOfSignature(0xAEAEAEC0u), 3);
  // One past the last signature, 0xAEAEAEC1, so it maps to no return type.
  EXPECT_EQ(XferPlanOfSignature(0xAEAEAEC2u), 0);
}

TEST(XferRecordsTest, TagsAreThreeLettersAndANul) {
  for (XferTag t : {XferTag::kFamily, XferTag::kYear, XferTag::kMember, XferTag::kPlan,
                    XferTag::kRecord, XferTag::kFamilyRecord, XferTag::kEnd, XferTag::kStop}) {
    // Left uninitialised, so the zero expected in byte 7 has to come from Put.
    uint8_t rec[8];
    XferRecHead::Put(rec, 8, t);
    EXPECT_EQ(rec[7], 0);
    EXPECT_EQ(XferTagOf(rec + 4), t) << XferTagText(t);
  }
  // The first has known letters but no closing NUL, the second a NUL but unknown letters; each
  // must fail on its own.
  const uint8_t noNul[4] = {'E', 'X', 'F', 'X'}, other[4] = {'E', 'X', 'Z', 0};
  EXPECT_EQ(XferTagOf(noNul), XferTag::kUnknown);
  EXPECT_EQ(XferTagOf(other), XferTag::kUnknown);
}

TEST(XferRecordsTest, MemberRecordCarriesTheDatabaseFieldsAtTheirOffsets) {
  KxDbRec_t rec;
  rec.SetClient(1234);
  rec.SetFileId(1200);
  rec.SetUser("JQ");
  // Exactly 20 characters, filling the field: 16 end at "JULIE1" and the last four are "2345".
  rec.SetName("TREMBLAY  JULIE12345");
  rec.SetNumber(46454286);
  rec.SetDate(19800229);
  rec.SetRelationship(2);
  // Written by raw offset with a nonzero value, so that a dropped copy would show.
  PutLE32(rec.bytes + 52, 77);
  XferMemberRec m = XferMemberRec::From(rec.bytes, true);
  EXPECT_EQ(GetLE32(m.bytes), 58u);
  // Building the string without a length relies on the NUL at offset 7.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.bytes + 4)), "EXC");
  EXPECT_EQ(GetLE32(m.bytes + 8), 1200u);
  EXPECT_EQ(GetLE32(m.bytes + 12), 1234u);
  EXPECT_EQ(m.bytes[16], 1);
  EXPECT_EQ(m.bytes[17], 1);
  EXPECT_EQ(GetLE32(m.bytes + 18), 77u);
  EXPECT_EQ(GetLE32(m.bytes + 22), 2u);
  EXPECT_EQ(GetFixedText(m.bytes + 26, 4), "JQ");
  EXPECT_EQ(GetLE32(m.bytes + 30), 46454286u);
  EXPECT_EQ(GetLE32(m.bytes + 34), 19800229u);
  EXPECT_EQ(GetFixedText(m.bytes + 38, 16), "TREMBLAY  JULIE1");
  EXPECT_EQ(GetLE32(m.bytes + 54), GetLE32(rec.bytes + 24));

  KxDbRec_t back;
  m.FillDbRec(back.bytes);
  EXPECT_EQ(back.Client(), 1234);
  EXPECT_EQ(back.FileId(), 1200);
  EXPECT_EQ(back.Name(), rec.Name());
  EXPECT_EQ(back.Relationship(), 2);
  EXPECT_EQ(back.User(), "JQ");
  EXPECT_EQ(back.Number(), rec.Number());
  EXPECT_EQ(back.Date(), rec.Date());
}

TEST(XferRecordsTest, DataHeadSplitsTheLengthAcrossItsFields) {
  XferDataHead h;
  // Needs more than 16 bits: 0x2345 goes to offset 14 and the remaining 0x01 to offset 19.
  h.SetRawLength(0x12345);
  EXPECT_EQ(GetLE16(h.bytes + 14), 0x2345);
  EXPECT_EQ(h.bytes[19], 0x01);
  EXPECT_EQ(h.RawLength(), 0x12345u);
  h.SetCrc(0xCBF43926u);
  EXPECT_EQ(GetLE32(h.bytes + 24), 0xCBF43926u);
}

TEST(XferRecordsTest, VolumeHeaderFields) {
  XferVolumeHeader h;
  h.SetSignature(XferSignature(2));
  h.SetCreated(1767000000u);
  h.SetVolume(3);
  h.SetContinues(true);
  h.SetUser("ADM");
  h.SetFormat('-');
  // 513 is 0x0201, so both bytes are nonzero and differ; a lost or swapped byte would change the
  // result.
  h.SetClients(513);
  EXPECT_EQ(GetLE32(h.bytes), 0xAEAEAEBFu);
  EXPECT_EQ(GetLE32(h.bytes + 4), 1767000000u);
  EXPECT_EQ(GetLE16(h.bytes + 8), 3);
  // Byte 10 lies between the two-byte volume number and the continuation flag, and neither setter
  // may touch it.
  EXPECT_EQ(h.bytes[10], 0);
  EXPECT_EQ(h.bytes[11], 1);
  EXPECT_EQ(h.bytes[32], '-');
  EXPECT_EQ(GetLE16(h.bytes + 54), 513);
}

}  // namespace
}  // namespace kx::clist
