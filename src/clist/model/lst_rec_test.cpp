/*
 * Pins the byte layout of the client row record and the way its texts are stored. One test walks a
 * table of expected offsets and widths, carrying the end of each field to the start of the next,
 * so a moved, missing or overlapping field fails. The other writes a five-byte field in a buffer
 * full of other data and checks where the zeroes go, where a long text is cut and that the
 * neighbouring field keeps its bytes.
 */
#include "lst_rec.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kx::clist {
namespace {

using R = CLstRec;

struct FieldCase {
  const char* name;
  R::Field field;
  // Literal numbers, kept apart from the constants in `field`, so a changed constant is caught
  // instead of being compared with itself.
  size_t offset, width;
};

// The interface of the record: every field, its offset and width, in order.
const FieldCase kFields[] = {
    {"lead zero", R::kLead, 0, 1},          {"not started", R::kNotStarted, 1, 1},
    {"relationship", R::kRelation, 2, 1},   {"client", R::kClient, 3, 12},
    {"letters", R::kLetters, 15, 6},        {"name", R::kName, 21, 40},
    {"id number", R::kIdNumber, 61, 12},    {"second number", R::kSecondNumber, 73, 11},
    {"date", R::kDate, 84, 12},             {"age", R::kAge, 96, 4},
    {"language", R::kLanguage, 100, 4},     {"province", R::kProvince, 104, 3},
    {"status 1", R::kStatus1, 107, 50},     {"class 1", R::kClass1, 157, 1},
    {"status 2", R::kStatus2, 158, 50},     {"class 2", R::kClass2, 208, 1},
    {"status 3", R::kStatus3, 209, 50},     {"status 4", R::kStatus4, 259, 50},
    {"class 4", R::kClass4, 309, 1},        {"kind", R::kKind, 310, 20},
    {"memo", R::kMemo, 330, 40},         {"reference", R::kReference, 370, 20},
    {"e-file mark", R::kEfile, 390, 1},     {"zero 391", R::kGap391, 391, 1},
    {"activity", R::kActivity, 392, 8},     {"preparer", R::kPreparer, 400, 8},
    {"restricted", R::kRestricted, 408, 1}, {"zero 409", R::kGap409, 409, 1},
    {"phone 1", R::kPhone1, 410, 20},       {"phone 2", R::kPhone2, 430, 20},
    {"phone 3", R::kPhone3, 450, 20},       {"contact", R::kContact, 470, 30},
    {"address", R::kAddress, 500, 40},      {"city", R::kCity, 540, 20},
    {"postal", R::kPostal, 560, 8},         {"addr province", R::kAddrProvince, 568, 3},
    {"country", R::kCountry, 571, 5},       {"e-mail", R::kEmail, 576, 40},
    {"user 2", R::kUser2, 616, 40},         {"user 3", R::kUser3, 656, 40},
    {"user 4", R::kUser4, 696, 40},         {"user 5", R::kUser5, 736, 40},
    {"user 6", R::kUser6, 776, 40},         {"e-file message", R::kEfileMessage, 816, 40},
};

TEST(LstRecTest, EveryFieldSitsAtItsOffsetAndTheFieldsTileTheRecord) {
  size_t next = 0;
  for (const auto& c : kFields) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.field.offset, c.offset);
    EXPECT_EQ(c.field.width, c.width);
    // Works only while kFields stays in offset order: client ends at 3 + 12 = 15, where letters
    // must start.
    EXPECT_EQ(c.field.offset, next) << "gap or overlap before this field";
    next = c.field.offset + c.field.width;
  }
  EXPECT_EQ(next, R::kSize);
  EXPECT_EQ(sizeof(R), 856u);
}

TEST(LstRecTest, TextsAreTerminatedOnlyWhenShorterThanTheField) {
  R r;
  // Non-zero filling, so any zero found later was written by Set.
  std::memset(r.bytes, 'x', sizeof r.bytes);
  r.Set(R::kCountry, "CAN");  // 5 wide
  // The length is given because a plain C string would end at the first NUL and lose the zeroed
  // rest.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 571), 5), std::string("CAN\0\0", 5));
  EXPECT_EQ(r.bytes[576], 'x');  // the next field is untouched
  // Six characters into five bytes: the last one is dropped and no NUL is stored, so Get has to
  // stop at the width.
  r.Set(R::kCountry, "CANADA");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.bytes + 571), 5), "CANAD");
  EXPECT_EQ(r.Get(R::kCountry), "CANAD");
  EXPECT_EQ(r.bytes[576], 'x');
  r.Clear();
  for (uint8_t b : r.bytes) ASSERT_EQ(b, 0);
}

}  // namespace
}  // namespace kx::clist
