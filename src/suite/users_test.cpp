/*
 * Tests the conversion between the two user id forms, then permission requests without and with an
 * installed service. The permission test depends on its order: the first request needs no service
 * to be installed yet.
 */
#include "users.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(UsersTest, SixDigitFormRoundTrips) {
  const struct {
    const char* id4;
    const char* digits;
  } cases[] = {{"0000", "000000"}, {"0001", "000001"}, {"000Z", "000035"}, {"0010", "000036"},
               {"LFLR", "999999"}, {"00A0", "000360"}};
  for (const auto& c : cases) {
    EXPECT_EQ(UserId_4char_to_6digit(c.id4).value_or("?"), c.digits) << c.id4;
    EXPECT_EQ(UserId_6digit_to_4char(c.digits).value_or("?"), c.id4) << c.digits;
  }
  // Short input counts as a number with leading zeros: 42 is 1 * 36 + 6, hence 0016.
  EXPECT_EQ(UserId_6digit_to_4char("42").value_or("?"), "0016");
}

TEST(UsersTest, TextsWithoutASixDigitFormAreRefused) {
  // LFLR is 999999, so LFLS is the first id too large for six digits.
  for (const char* id : {"JD  ", "ab12", "LFLS", "ZZZZ", "ABC", "ABCDE", ""})
    EXPECT_FALSE(UserId_4char_to_6digit(id)) << id;
  for (const char* digits : {"", "1234567", "12a", " 12", "-1"})
    EXPECT_FALSE(UserId_6digit_to_4char(digits)) << digits;
}

TEST(UsersTest, PermissionIsGrantedUnlessTheServiceRefuses) {
  // Stale values show that a granted request overwrites both outputs.
  int denied = 7;
  std::string reason = "old";
  EventHandlerRequestPermission(1, 2, 1, "Roy", "123", 40, denied, &reason);
  EXPECT_EQ(denied, 0);
  EXPECT_EQ(reason, "");

  PermissionRequest seen;
  SetPermissionService([&](const PermissionRequest& r, std::string* why) {
    seen = r;
    *why = "locked by the reviewer";
    return r.action == 70;
  });
  EventHandlerRequestPermission(10, 11, 3, "Roy", "123456789", 70, denied, &reason);
  EXPECT_EQ(denied, 1);
  EXPECT_EQ(reason, "locked by the reviewer");
  EXPECT_EQ(seen.fileId, 10);
  EXPECT_EQ(seen.client, 11);
  EXPECT_EQ(seen.sin, "123456789");
  // The service writes a reason even when it grants; the caller must still get an empty one.
  EventHandlerRequestPermission(10, 11, 3, "Roy", "", 60, denied, &reason);
  EXPECT_EQ(denied, 0);
  EXPECT_EQ(reason, "");
  // The lambda holds references to this test's locals, so it must not stay installed after they
  // go.
  SetPermissionService(nullptr);
}

}  // namespace
}  // namespace kx
