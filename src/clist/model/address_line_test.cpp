/*
 * Checks the choice of address form with a table of short inputs, and the length limits with a
 * street and an apartment of 30 characters.
 */
#include "address_line.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

// "4-5", "4 5" and "4,5" each hold one character that rules out the hyphen form. The empty street
// shows that the blank before the label stays.
TEST(AddressLineTest, StreetAndApartmentCombine) {
  struct {
    const char* street;
    const char* apt;
    const char* label;
    const char* line;
  } cases[] = {
      {"123 Main St", "", "APT", "123 Main St"},
      {"123 Main St", "4", "APT", "4-123 Main St"},
      {"123 Main St", "12B", "APT", "12B-123 Main St"},
      {"123 Main St", "4-5", "APT", "123 Main St APT 4-5"},
      {"123 Main St", "4-5", "APP", "123 Main St APP 4-5"},
      {"123 Main St", "4 5", "APT", "123 Main St APT 4 5"},
      {"123 Main St", "4,5", "APT", "123 Main St APT 4,5"},
      {"Main St", "4", "APT", "Main St APT 4"},
      {"", "4", "APT", " APT 4"},
  };
  for (auto c : cases)
    EXPECT_EQ(AddressLine(c.street, c.apt, c.label), c.line) << c.street << "|" << c.apt;
  EXPECT_EQ(ApartmentLabel(true), "APP");
  EXPECT_EQ(ApartmentLabel(false), "APT");
}

TEST(AddressLineTest, TheLabelledFormMustStayUnder40Characters) {
  std::string street30(30, 's');
  // 30 + " APT 123" = 38, and 30 + " APT 1234" = 39: both fit.
  EXPECT_EQ(AddressLine(street30, "1234", "APT"), street30 + " APT 1234");
  // 30 + " APT 12345" = 40: the street alone.
  EXPECT_EQ(AddressLine(street30, "12345", "APT"), street30);
  // A long apartment before a digit street is cut to 39.
  std::string longApt(30, '9');
  // 30 nines, a hyphen and the 16 characters of the street make 47, so the cut leaves eight
  // characters of the street.
  std::string line = AddressLine("1 Rue Principale", longApt, "APT");
  EXPECT_EQ(line.size(), kAddressLineMax);
  EXPECT_EQ(line.substr(0, 31), longApt + "-");
}

}  // namespace
}  // namespace kx::clist
