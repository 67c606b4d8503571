/*
 * Checks the field block of a client row, much of it byte for byte, against a summary record and a
 * database record filled by hand. The fixture gives the two records different values, so an
 * expected text tells which record supplied it. A test changes the context, the records or g_codes
 * and calls Fill, which goes through BuildLstRec and its status derivation; there FixedCodes
 * replaces the suite's function and hands back g_codes. The time zone is process-wide, so it is
 * set before and restored after each test.
 */
#include "row_fill.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace kx::clist {
namespace {

using R = CLstRec;

// Takes the full width with its filler, so a check can tell a field filled with zero bytes from
// one padded with spaces.
std::string Raw(const R& r, R::Field f) {
  return std::string(reinterpret_cast<const char*>(r.bytes + f.offset), f.width);
}
std::string Padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
std::string Zeroed(std::string s, size_t n) {
  s.resize(n, '\0');
  return s;
}

// Kept at file level because FixedCodes is a plain function and cannot reach the fixture; SetUp
// resets the codes so that no test sees those of the one before.
int g_codes[4] = {0, 0, 0, 0};
void FixedCodes(int* s1, int* s2, int* s3, int* s4, uint32_t, uint32_t, int, int, int, int,
                int) {
  *s1 = g_codes[0], *s2 = g_codes[1], *s3 = g_codes[2], *s4 = g_codes[3];
}

class RowFillTest : public ::testing::Test {
 protected:
  // Activity dates are local dates: the tests read them in UTC.
  void TearDown() override {
    // A variable that was not set before is removed again, since an empty TZ is not the same as
    // none.
    if (savedTz_) setenv("TZ", savedTz_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  void SetUp() override {
    // The value is copied before setenv runs, as the pointer from getenv may not survive the
    // change.
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
    ctx.plan = 1;
    ctx.listYear = 2023;
    ctx.strings = [this](int id, char lang) -> std::optional<std::string> {
      auto it = strings.find({id, lang});
      if (it == strings.end()) return std::nullopt;
      return it->second;
    };
    ctx.fromBits = &FixedCodes;
    g_codes[0] = 5, g_codes[1] = 0, g_codes[2] = 0, g_codes[3] = 0;

    sum.SetYear(2023);
    // The value is 16440 whole days, so midnight UTC: a zone west of UTC would show 04Jan15, and
    // the expected 05Jan15 needs the fixed TZ.
    sum.SetActivity(1420416000);  // 2015-01-05 UTC
    sum.Set(SumRec_t::kUser, "MARC");
    sum.SetFlagFields(false, 2, false, 6);
    sum.SetKind(1);
    sum.SetLetters(0x2A);  // bits 1, 3, 5: A, C, E
    sum.SetNumber(123456789);
    sum.SetDate(19800517);
    sum.Set(SumRec_t::kSurname, "Tremblay");
    sum.Set(SumRec_t::kGiven, "Marie");
    sum.Set(SumRec_t::kMemo, "Client since 2009");
    sum.Set(SumRec_t::kReference, "REF-1");
    sum.Set(SumRec_t::kPhone1, "514 555-0101");
    sum.Set(SumRec_t::kPhone2, "514 555-0102");
    sum.Set(SumRec_t::kPhone3, "514 555-0103");
    sum.Set(SumRec_t::kContact, "Jean");
    sum.Set(SumRec_t::kStreet, "12 Rue Principale");
    sum.Set(SumRec_t::kApartment, "4");
    // The literal is split because a hex escape takes every hex digit after it, and the a that
    // follows is one.
    sum.Set(SumRec_t::kCity, "Montr\xE9" "al");
    sum.Set(SumRec_t::kPostal, "H2X 1Y4");
    sum.SetAddrProvince(1);
    sum.Set(SumRec_t::kCountry, "CANAD");
    sum.Set(SumRec_t::kEmail, "marie@example.ca");
    sum.Set(SumRec_t::kUser2, "u2");
    sum.Set(SumRec_t::kUser3, "u3");
    sum.Set(SumRec_t::kUser4, "u4");
    sum.Set(SumRec_t::kUser5, "u5");
    sum.Set(SumRec_t::kUser6, "u6");
    sum.Set(SumRec_t::kEfileMessage, "accepted");

    db.SetClient(42);
    db.SetUser("LUC");
    db.SetT1Name("Roy", "Paul");
    db.SetNumber(987654321);
    db.SetDate(19700101);
    db.SetRelationship(3);
    db.SetRestricted(true);
    db.SetStatusVariant(2);
  }
  // The summary year passed stays 2023 even when a test changes the year inside the record, so a
  // mismatch comes from the record alone.
  R Fill(const SumRec_t* s, int client = 42) { return BuildLstRec(ctx, s, 2023, db, client); }

  // Status texts sit at 58500 plus the code: code 5 finds 58505. There is no 58500, and 58505 is
  // the one French text, which lets the tests reach the substitutes for missing strings. 415
  // serves code 0 with variant 2 on T1.
  std::map<std::pair<int, char>, std::string> strings = {
      {{58505, 'E'}, "Calculated"}, {{58505, 'F'}, "Calcul\xE9"}, {{58501, 'E'}, "Started"},
      {{58868, 'E'}, "Original"},   {{415, 'E'}, "Not started (T1)"},
      {{58503, 'E'}, "Third"},      {{58508, 'E'}, "Eighth"},
  };
  RowContext ctx;
  SumRec_t sum;
  KxDbRec_t db;
  std::optional<std::string> savedTz_;
};

TEST_F(RowFillTest, AT1RowWithASummaryByteForByte) {
  R r = Fill(&sum);
  EXPECT_EQ(r.bytes[0], 0);
  EXPECT_EQ(r.bytes[1], 0);
  EXPECT_EQ(r.bytes[2], 'S');
  EXPECT_EQ(Raw(r, R::kClient), Zeroed("42", 12));
  EXPECT_EQ(Raw(r, R::kLetters), Zeroed("ACE", 6));
  EXPECT_EQ(Raw(r, R::kName), Padded("Tremblay, Marie", 40));
  EXPECT_EQ(Raw(r, R::kIdNumber), Zeroed("123-456-789", 12));
  EXPECT_EQ(Raw(r, R::kSecondNumber), Zeroed("", 11));
  EXPECT_EQ(Raw(r, R::kDate), Zeroed("1980-05-17", 12));
  EXPECT_EQ(Raw(r, R::kAge), Zeroed("43", 4));
  EXPECT_EQ(Raw(r, R::kLanguage), Zeroed("Eng", 4));
  EXPECT_EQ(Raw(r, R::kProvince), Zeroed("ON", 3));
  EXPECT_EQ(Raw(r, R::kStatus1), Padded("Calculated", 50));
  EXPECT_EQ(r.bytes[157], 0);
  EXPECT_EQ(Raw(r, R::kStatus2), Zeroed("", 50)) << "second code 0: no text";
  EXPECT_EQ(Raw(r, R::kStatus3), Zeroed("", 50)) << "third and fourth texts are T2's";
  EXPECT_EQ(Raw(r, R::kKind), Zeroed("Original", 20));
  EXPECT_EQ(Raw(r, R::kMemo), Zeroed("Client since 2009", 40));
  EXPECT_EQ(Raw(r, R::kReference), Zeroed("REF-1", 20));
  EXPECT_EQ(r.bytes[390], ' ');
  EXPECT_EQ(r.bytes[391], 0);
  EXPECT_EQ(Raw(r, R::kActivity), Zeroed("05Jan15", 8));
  EXPECT_EQ(Raw(r, R::kPreparer), Zeroed("MARC", 8));
  EXPECT_EQ(r.bytes[408], ' ');
  EXPECT_EQ(r.bytes[409], 0);
  // A prefix of 3, a number of 12 and three spaces make 18 characters; two zero bytes fill the 20.
  EXPECT_EQ(Raw(r, R::kPhone1), Zeroed("H: 514 555-0101   ", 20));
  EXPECT_EQ(Raw(r, R::kPhone2), Zeroed("W: 514 555-0102   ", 20));
  EXPECT_EQ(Raw(r, R::kPhone3), Zeroed("C: 514 555-0103   ", 20));
  EXPECT_EQ(Raw(r, R::kContact), Zeroed("Jean", 30));
  // Apartment 4 goes in front of the street with a hyphen; 4-B, in the next test, goes behind it
  // after APP or APT.
  EXPECT_EQ(Raw(r, R::kAddress), Zeroed("4-12 Rue Principale", 40));
  EXPECT_EQ(Raw(r, R::kCity), Zeroed("Montr\xE9" "al", 20));
  EXPECT_EQ(Raw(r, R::kPostal), Zeroed("H2X 1Y4", 8));
  EXPECT_EQ(Raw(r, R::kAddrProvince), Zeroed("QC", 3));
  EXPECT_EQ(Raw(r, R::kCountry), "CANAD");
  EXPECT_EQ(Raw(r, R::kEmail), Zeroed("marie@example.ca", 40));
  EXPECT_EQ(Raw(r, R::kUser6), Zeroed("u6", 40));
  EXPECT_EQ(Raw(r, R::kEfileMessage), Zeroed("accepted", 40));
}

// The interface picks the wording and the client the language named: French client fr or Fr,
// English client ang here and Eng in the test above.
TEST_F(RowFillTest, FrenchInterfaceAndFrenchClient) {
  ctx.lang = 'F';
  sum.SetFlagFields(false, 1, true, 6);
  sum.Set(SumRec_t::kApartment, "4-B");
  R r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kLanguage), "fr");
  EXPECT_EQ(r.Get(R::kStatus1), Padded("Calcul\xE9", 50));
  EXPECT_EQ(r.Get(R::kPhone1), "M : 514 555-0101   ");
  EXPECT_EQ(r.Get(R::kPhone2), "T: 514 555-0102   ");
  EXPECT_EQ(r.Get(R::kAddress), "12 Rue Principale APP 4-B");
  EXPECT_EQ(r.Get(R::kActivity), "05Jan15") << "the activity month is always English";
  EXPECT_EQ(r.Get(R::kKind), "1") << "no French string: the kind's number";

  ctx.lang = 'E';
  EXPECT_EQ(Fill(&sum).Get(R::kLanguage), "Fr");
  sum.SetFlagFields(false, 1, false, 6);
  EXPECT_EQ(Fill(&sum).Get(R::kAddress), "12 Rue Principale APT 4-B");
  ctx.lang = 'F';
  EXPECT_EQ(Fill(&sum).Get(R::kLanguage), "ang");
}

TEST_F(RowFillTest, WithoutASummaryTheDatabaseRecordGivesWhatItHas) {
  R r = Fill(nullptr, 42);
  EXPECT_EQ(r.Get(R::kName), Padded("Roy, Paul", 40));
  EXPECT_EQ(r.bytes[2], 'D');
  EXPECT_EQ(r.bytes[408], 'R');
  EXPECT_EQ(r.Get(R::kPreparer), "LUC");
  EXPECT_EQ(r.Get(R::kIdNumber), "987-654-321");
  EXPECT_EQ(r.Get(R::kDate), "1970-01-01");
  EXPECT_EQ(r.Get(R::kAge), "53");
  EXPECT_EQ(r.Get(R::kStatus1), Padded("Started", 50));       // first code 1
  EXPECT_EQ(r.Get(R::kStatus2), Padded("Started", 50));       // second code 1
  EXPECT_EQ(r.bytes[1], 0);
  EXPECT_EQ(r.bytes[390], ' ');
  EXPECT_EQ(r.Get(R::kKind), "");
  // Nothing that only a summary gives.
  for (R::Field f : {R::kLetters, R::kLanguage, R::kProvince, R::kActivity, R::kPhone1,
                     R::kAddress, R::kCity, R::kCountry, R::kMemo, R::kUser6})
    EXPECT_EQ(Raw(r, f), std::string(f.width, '\0')) << f.offset;
}

// Byte 1 is the not-started mark: set here for first codes 0 and 3, clear elsewhere for codes 1
// and 5.
TEST_F(RowFillTest, StatusVariantComesFromEitherRecord) {
  g_codes[0] = 0;
  R r = Fill(&sum);
  EXPECT_EQ(r.bytes[1], 1) << "first code 0: not started";
  EXPECT_EQ(r.Get(R::kStatus1).substr(0, 10), " Status 0 ") << "variant 0: string 58500 missing";
  sum.SetVariant(2);
  EXPECT_EQ(Fill(&sum).Get(R::kStatus1), Padded("Not started (T1)", 50));
  // Without a summary the derivation gives code 1, so the variant only matters with code 0.
  StatusCodes zero;
  // FillLstRec is called directly, past the derivation, to get code 0 together with a null
  // summary; variant 2 then comes from the database record.
  EXPECT_EQ(FillLstRec(ctx, nullptr, db, 42, zero).Get(R::kStatus1),
            Padded("Not started (T1)", 50));
  g_codes[0] = 3;
  EXPECT_EQ(Fill(&sum).bytes[1], 1);
}

// The third text is written even for code 0, while the fourth stays empty for it, so the two must
// not share one rule.
TEST_F(RowFillTest, T2RowsShowFourStatusesAndBusinessNumbers) {
  ctx.plan = 2;
  sum.Set(SumRec_t::kName, "Gagnon Lt\xE9" "e");
  sum.SetDate(20231231);
  sum.Set(SumRec_t::kSecondNumber, "12345678901");
  g_codes[0] = 5, g_codes[1] = 1, g_codes[2] = 0, g_codes[3] = 8;
  R r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kName), "Gagnon Lt\xE9" "e");
  EXPECT_EQ(r.bytes[2], ' ');
  EXPECT_EQ(r.Get(R::kIdNumber), "123456789RC");
  EXPECT_EQ(r.Get(R::kSecondNumber), "12345678901");
  EXPECT_EQ(r.Get(R::kDate), "Dec31");
  EXPECT_EQ(r.Get(R::kAge), "0");
  EXPECT_EQ(r.Get(R::kStatus2), Padded("Started", 50));
  EXPECT_EQ(r.Get(R::kStatus3).substr(0, 10), " Status 0 ") << "third text even for code 0";
  EXPECT_EQ(Raw(r, R::kStatus4), Padded("Eighth", 50));
  EXPECT_EQ(r.bytes[309], 0);
  EXPECT_EQ(r.Get(R::kPhone1), "N: 514 555-0101   ");
  EXPECT_EQ(r.Get(R::kPhone3), "F: 514 555-0103   ");

  ctx.lang = 'F';
  EXPECT_EQ(Fill(&sum).Get(R::kDate), "d\xE9" "c31");

  g_codes[3] = 4;
  // Fourth code 4 sets this byte to 8; codes 8 and 0 leave it 0.
  EXPECT_EQ(Fill(&sum).bytes[309], 8);
  g_codes[3] = 0;
  R none = Fill(&sum);
  EXPECT_EQ(Raw(none, R::kStatus4), std::string(50, '\0'));
  EXPECT_EQ(none.bytes[309], 0);

  ctx.plan = 4;
  EXPECT_EQ(Fill(&sum).Get(R::kIdNumber), "123456789RZ");
  sum.SetNumber(0);
  EXPECT_EQ(Fill(&sum).Get(R::kIdNumber), "");
}

// Numbers of any size, a damaged record's too, are written as printf writes them.
TEST_F(RowFillTest, IdentificationNumbersOfAnySizeAsPrintfWritesThem) {
  // On T1, -1 gives 000-000--001, since the sign stays on the last remainder. INT32_MIN gives
  // -2147--483--648, cut to the field's 12 bytes as -2147--483--. On T2 it gives -2147483648RC, 13
  // characters, and loses the C.
  for (int plan : {1, 2, 4})
    for (int32_t n : {1, 46454286, 999999999, 1000000000, -1, INT32_MAX, INT32_MIN}) {
      ctx.plan = plan;
      sum.SetNumber(n);
      char buf[48];
      if (plan == 1)
        std::snprintf(buf, sizeof buf, "%3.3d-%3.3d-%3.3d", n / 1000000, n / 1000 % 1000,
                      n % 1000);
      else
        std::snprintf(buf, sizeof buf, "%9.9d%s", n, plan == 2 ? "RC" : "RZ");
      EXPECT_EQ(Fill(&sum).Get(R::kIdNumber), std::string(buf).substr(0, 12)) << plan << " " << n;
    }
}

TEST_F(RowFillTest, T3RowsFallBackOnTheTrustNumberText) {
  ctx.plan = 3;
  sum.Set(SumRec_t::kName, "Fiducie Roy");
  sum.Set(SumRec_t::kTrustNumber, "T12345678");
  // Province 17 has no letters and shows as two spaces, not as an empty field.
  sum.SetFlagFields(false, 0, false, 17);
  sum.SetAddrProvince(17);
  R r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kIdNumber), "123-456-789") << "a number wins over the text";
  EXPECT_EQ(Raw(r, R::kProvince), Zeroed("  ", 3));
  EXPECT_EQ(Raw(r, R::kAddrProvince), Zeroed("  ", 3));
  EXPECT_EQ(r.Get(R::kSecondNumber), "");
  sum.SetNumber(0);
  EXPECT_EQ(Fill(&sum).Get(R::kIdNumber), "T12345678");
  db.SetNumber(0);
  EXPECT_EQ(Fill(nullptr).Get(R::kIdNumber), "");
}

TEST_F(RowFillTest, RelationshipLettersOnT1Only) {
  // Indexed by the relationship: 3 and 4 share D, while 0 and 5 to 7 give a space.
  const char letters[] = {' ', 'H', 'S', 'D', 'D', ' ', ' ', ' '};
  for (int rel = 0; rel <= 7; ++rel) {
    sum.SetFlagFields(false, rel, false, 6);
    EXPECT_EQ(Fill(&sum).bytes[2], letters[rel]) << rel;
  }
  ctx.plan = 2;
  sum.SetFlagFields(false, 1, false, 6);
  EXPECT_EQ(Fill(&sum).bytes[2], ' ');
}

TEST_F(RowFillTest, PreparerInItsSixDigitFormInEdition8) {
  ctx.userIdTo6 = [](std::string_view id) -> std::optional<std::string> {
    if (id == "MARC") return "001234";
    return std::nullopt;
  };
  EXPECT_EQ(Fill(&sum).Get(R::kPreparer), "MARC") << "not edition 8";
  ctx.edition8 = true;
  EXPECT_EQ(Fill(&sum).Get(R::kPreparer), "001234");
  sum.Set(SumRec_t::kUser, "ZZZZ");
  EXPECT_EQ(Fill(&sum).Get(R::kPreparer), "ZZZZ") << "a failed conversion keeps the id";
}

// A birth in 1850 keeps its date but gets no age; one in 2024, after the list year, gives 0 and
// not -1.
TEST_F(RowFillTest, DatesAndAgesAtTheirLimits) {
  sum.SetDate(18500615);
  R r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kDate), "1850-06-15");
  EXPECT_EQ(Raw(r, R::kAge), std::string(4, '\0'));
  sum.SetDate(20240101);
  EXPECT_EQ(Fill(&sum).Get(R::kAge), "0");
  sum.SetDate(0);
  r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kDate), "");
  EXPECT_EQ(r.Get(R::kAge), "");
  sum.SetActivity(0);
  // No activity gives seven spaces and a zero byte, whereas a date of 0 leaves its field empty.
  EXPECT_EQ(Raw(Fill(&sum), R::kActivity), Zeroed("       ", 8));
}

TEST_F(RowFillTest, TheEfileMarkAndTheYearMismatchReachTheRow) {
  ctx.fromBits = nullptr;  // the suite's own derivation
  ctx.efileOption = true;
  // Bit 11 gives the E only while the list's e-file option is on; the record is the same in both
  // checks.
  sum.SetStatus(1u << 11);
  EXPECT_EQ(Fill(&sum).bytes[390], 'E');
  ctx.efileOption = false;
  EXPECT_EQ(Fill(&sum).bytes[390], ' ');

  // A summary carried over from another year: the return of this year is not started.
  sum.SetStatus(1u << 3);
  // Between the two checks only the record's year changes: 2022 against list year 2023 gives the
  // text of code 3 and the not-started mark, and 2023 with the same status bit clears the mark.
  sum.SetYear(2022);
  R r = Fill(&sum);
  EXPECT_EQ(r.Get(R::kStatus1), Padded("Third", 50));
  EXPECT_EQ(r.bytes[1], 1);
  sum.SetYear(2023);
  EXPECT_EQ(Fill(&sum).bytes[1], 0);
}

}  // namespace
}  // namespace kx::clist
