/*
 * Checks the text of a return's kind with a small stand-alone lookup: language choice, the cut to
 * 19 characters and the fallback to the number.
 */
#include "return_kind.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

TEST(ReturnKindTest, KindsNameTheirStringsOrShowTheirNumber) {
  StringLookup strings = [](int id, char lang) -> std::optional<std::string> {
    if (id == 58868) return std::string(lang == 'F' ? "Initiale" : "Original");
    // Longer than the limit, so kind 4 must come back with 19 of these 25 characters.
    if (id == 58870) return std::string(25, 'x');
    return std::nullopt;
  };
  EXPECT_EQ(ReturnKindText(0, 'E', strings), "");
  EXPECT_EQ(ReturnKindText(1, 'E', strings), "Original");
  EXPECT_EQ(ReturnKindText(8, 'F', strings), "Initiale");
  EXPECT_EQ(ReturnKindText(4, 'E', strings), std::string(19, 'x'));
  EXPECT_EQ(ReturnKindText(3, 'E', strings), "3");  // known kind, missing string
  EXPECT_EQ(ReturnKindText(2, 'E', strings), "2");  // no string for this kind
  // With no lookup at all, even a known kind shows its number.
  EXPECT_EQ(ReturnKindText(7, 'E', nullptr), "7");
}

}  // namespace
}  // namespace kx::clist
