/*
 * Checks the name formatting end to end: each test fills a summary or database record, takes its
 * name source and compares the display text. Plan 1 results must be exactly 60 characters, while
 * other plans keep the name's own length.
 */
#include "display_name.h"

#include <gtest/gtest.h>

namespace kx::clist {
namespace {

std::string Padded(std::string s) {
  s.resize(60, ' ');
  return s;
}

TEST(DisplayNameTest, T1SurnameCommaGivenName) {
  SumRec_t s;
  s.Set(SumRec_t::kSurname, "Tremblay");
  s.Set(SumRec_t::kGiven, "H\xE9l\xE8ne");
  EXPECT_EQ(DisplayName(1, NameSourceFromSummary(1, s)), Padded("Tremblay, H\xE9l\xE8ne"));

  s.Set(SumRec_t::kSurname, "Van Der Berg   ");  // inner blanks stay, trailing ones go
  s.Set(SumRec_t::kGiven, "Anna");
  EXPECT_EQ(DisplayName(1, NameSourceFromSummary(1, s)), Padded("Van Der Berg, Anna"));

  // The empty surname still occupies one blank before the comma.
  s.Set(SumRec_t::kSurname, "");
  EXPECT_EQ(DisplayName(1, NameSourceFromSummary(1, s)), Padded(" , Anna"));

  s.Set(SumRec_t::kSurname, "Roy");
  s.Set(SumRec_t::kGiven, "");
  EXPECT_EQ(DisplayName(1, NameSourceFromSummary(1, s)), Padded("Roy, "));
}

TEST(DisplayNameTest, LongT1NamesKeepTheGivenNameAndStopAt60) {
  SumRec_t s;
  std::string surname(30, 'S'), given(30, 'G');
  s.Set(SumRec_t::kSurname, surname);
  s.Set(SumRec_t::kGiven, given);
  std::string name = DisplayName(1, NameSourceFromSummary(1, s));
  // 30 surname characters and the two of ", " leave 28 of the 60 for the given name.
  EXPECT_EQ(name, surname + ", " + std::string(28, 'G'));

  s.Set(SumRec_t::kSurname, std::string(25, 'S'));
  s.Set(SumRec_t::kGiven, "Marc");
  EXPECT_EQ(DisplayName(1, NameSourceFromSummary(1, s)), Padded(std::string(25, 'S') + ", Marc"));
}

TEST(DisplayNameTest, FromTheDatabaseRecord) {
  KxDbRec_t r;
  r.SetT1Name("Roy", "Marie");
  EXPECT_EQ(DisplayName(1, NameSourceFromDb(1, r)), Padded("Roy, Marie"));
  r.SetT1Name("Bouchardeau", "Jean-Franc");  // surname cut to its 10 characters
  EXPECT_EQ(DisplayName(1, NameSourceFromDb(1, r)), Padded("Bouchardea, Jean-Franc"));
  // Plan 2 reads the field as one name, so nothing is split or padded.
  r.SetName("Acme Inc.");
  EXPECT_EQ(DisplayName(2, NameSourceFromDb(2, r)), "Acme Inc.");
}

TEST(DisplayNameTest, OtherPlansShowTheNameUnchanged) {
  SumRec_t s;
  // The literal is split after \xE9 because the following "e" would otherwise be read as another
  // hex digit.
  s.Set(SumRec_t::kName, "  Les Entreprises  Gagnon Lt\xE9" "e  ");
  EXPECT_EQ(DisplayName(3, NameSourceFromSummary(3, s)), "  Les Entreprises  Gagnon Lt\xE9" "e  ");
}

}  // namespace
}  // namespace kx::clist
