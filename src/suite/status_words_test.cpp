/*
 * Pins down the bit helpers, the order of the status ladders and the conditions of the processing
 * steps. The tests are mostly tables: each row gives the status words and codes with the expected
 * result, and a loop runs the rows through StatusFromBits or statbitsIsOkForProcess. A new state
 * needs a row whose bits also hold the earlier states, or its place in the order goes untested.
 */
#include "status_words.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace kx {
namespace {

// Builds a word from bit numbers, so Bits({0, 3}) is 1 + 8 = 9. It relies on SetStatusBit, which
// drops numbers outside 0 to 31 without a sign.
uint32_t Bits(std::initializer_list<int> ns) {
  uint32_t w = 0;
  for (int n : ns) SetStatusBit(&w, n);
  return w;
}

TEST(StatusWordsTest, BitOperationsTouchOnlyTheirBitAndIgnoreBitsOutsideTheWord) {
  uint32_t w = 0;
  SetStatusBit(&w, 31);
  SetStatusBit(&w, 0);
  EXPECT_EQ(w, 0x80000001u);
  EXPECT_TRUE(GetStatusBit(w, 31));
  EXPECT_FALSE(GetStatusBit(w, 30));
  ClearStatusBit(&w, 31);
  EXPECT_EQ(w, 1u);
  // Numbers just outside both ends, and one further off. On a machine that wraps shift counts at
  // 32, an unchecked 32 would reach bit 0 and 40 would reach bit 8. Reading from a word with all
  // bits set means that a false result can come from the range test alone.
  for (int n : {-1, 32, 40}) {
    SetStatusBit(&w, n);
    ClearStatusBit(&w, n);
    EXPECT_FALSE(GetStatusBit(0xFFFFFFFFu, n)) << n;
  }
  // Bit 0 was set before the loop, so a stray clear would show here as well as a stray set.
  EXPECT_EQ(w, 1u);
}

// One row: the inputs in the middle, the expected federal and provincial codes last. The text in
// front names the row when a check fails.
struct Case {
  const char* what;
  uint32_t bits;
  uint32_t second;
  int queue, a, b;
  int s1, s2;
};

TEST(StatusWordsTest, CodesFollowTheLifeOfAReturnLatestStateFirst) {
  // Many rows keep the bits of earlier states, which is what proves the order. "amended" also
  // holds bits 11 and 24, yet must give 22 rather than 17 or 23. The last row sets the year
  // mismatch together with the inactive bit: 3 must win over 10, and the provincial code must be 0
  // despite bit 31 and a marked code.
  const Case cases[] = {
      {"nothing", 0, 0, 0, 0, 0, kScNotStarted, 0},
      {"started", Bits({kStBitStarted}), 0, 0, 0, 0, kScStarted, 0},
      {"in progress", Bits({0, kStBitInProgress}), 0, 0, 0, 0, kScInProgress, 0},
      {"calculated", Bits({0, 1, kStBitCalculated}), 0, 0, 0, 0, kScCalculated, 0},
      {"calculated with errors", Bits({0, kStBitCalculated, kStBitCalcErrors}), 0, 0, 0, 0,
       kScCalcErrors, 0},
      {"complete", Bits({0, 3, kStBitComplete}), 0, 0, 0, 0, kScComplete, 0},
      {"reviewed", Bits({0, 3, 12, kStBitReviewed}), 0, 0, 0, 0, kScReviewed, 0},
      {"printed", Bits({0, 3, 12, 2, kStBitPrinted}), 0, 0, 0, 0, kScPrinted, 0},
      {"marked by code", Bits({0, 3, 7}), 0, 0, kEfMarked, 0, kScEfileMarked, 0},
      {"code rejected", Bits({0, 3}), 0, 0, kEfRejected, kEfMarked, kScResend,
       kScEfileMarked + kScProvOffset},
      {"on the queue", Bits({0, 3, kStBitFedEfileQueue, kStBitProvEfileQueue}), 0, 0, 0, 0,
       kScOnEfileQueue, kScOnEfileQueue + kScProvOffset},
      {"on the queue, queue list", Bits({3, kStBitFedEfileQueue, kStBitProvEfileQueue}), 0, 5,
       0, 0, kScInEfileQueueList, kScInEfileQueueList},
      {"paper", Bits({0, 3, 7, kStBitPaperFiled}), 0, 0, 0, 0, kScPaperFiled, 0},
      {"sent", Bits({3, 14, kStBitFedEfileSent, kStBitProvEfileSent}), 0, 0, 0, 0,
       kScEfileSent, kScEfileSent + kScProvOffset},
      {"rejected", Bits({3, 8, kStBitFedEfileRejected, kStBitProvEfileRejected}), 0, 0, 0, 0,
       kScEfileRejected, kScEfileRejected + kScProvOffset},
      {"accepted", Bits({3, 8, kStBitFedEfiled, kStBitProvEfiled}), 0, 0, 0, 0, kScEfiled,
       kScEfiled + kScProvOffset},
      {"filed online, the notice awaited", Bits({3, kStBitFedEfiled, kStBitFedEfiledOnline}), 0,
       0, 0, 0, kScWaitingForNotice, 0},
      {"filed elsewhere", Bits({3, kStBitFedFiledOther, kStBitProvFiledOther}), 0, 0, 0, 0,
       kScEfiled, kScEfiled + kScProvOffset},
      {"changed after filing", Bits({3, 11, kStBitFedChangedAfterFiling}), 0, 0, 0, 0,
       kScChangedAfterFiling, 0},
      {"amended", Bits({3, 11, 24, kStBitFedAmended, kStBitProvAmended}), 0, 0, 0, 0,
       kScAmended, kScAmended + kScProvOffset},
      {"assessed", Bits({3, 11, kStBitFedAssessed, 31, kStBitProvAssessed}), 0, 0, 0, 0,
       kScAssessed, kScAssessed + kScProvOffset},
      {"reassessed", Bits({11, 17, kStBitFedReassessed, kStBitProvReassessed}), 0, 0, 0, 0,
       kScReassessed, kScReassessed + kScProvOffset},
      {"inactive", Bits({3, 11}), Bits({kSt2Inactive}), 0, 0, 0, kScInactive, 0},
      {"another year's data", Bits({0, 3, 11, 31, kStBitYearMismatch}), Bits({kSt2Inactive}),
       0, kEfMarked, kEfMarked, kScOtherYear, 0},
  };
  for (const Case& c : cases) {
    // StatusFromBits never yields -1, so an output it left unwritten would fail the checks below.
    int s1 = -1, s2 = -1, s3 = -1, s4 = -1;
    StatusFromBits(&s1, &s2, &s3, &s4, c.second, c.bits, c.queue, c.a, c.b, 0, 0);
    EXPECT_EQ(s1, c.s1) << c.what;
    EXPECT_EQ(s2, c.s2) << c.what;
    EXPECT_EQ(s3, 0) << c.what;
    EXPECT_EQ(s4, 0) << c.what;
  }
}

TEST(StatusWordsTest, FurtherJurisdictionsTakeTheirCodesFromTheirInputs) {
  // The code is mapped, not simply added to the base: kEfAccepted is 6 but gives 57 and 77. The
  // input 9 is no EfileCode and must fall back to the bare base.
  const struct {
    int input, third, fourth;
  } cases[] = {{kEfNone, 0, 0},        {kEfResend, 51, 71},   {kEfMarked, 52, 72},
               {kEfSent, 55, 75},      {kEfRejected, 56, 76}, {kEfAccepted, 57, 77},
               {9, 50, 70}};
  for (const auto& c : cases) {
    int s1, s2, s3, s4;
    // The same input goes to both jurisdictions, so their results must differ by 20 wherever there
    // is a code. The first two outputs are filled but not compared.
    StatusFromBits(&s1, &s2, &s3, &s4, 0, Bits({0}), 0, 0, 0, c.input, c.input);
    EXPECT_EQ(s3, c.third) << c.input;
    EXPECT_EQ(s4, c.fourth) << c.input;
  }
}

TEST(StatusWordsTest, ProcessingStepsNeedAnActiveClientAndTheirOwnState) {
  const uint32_t calculated = Bits({0, kStBitCalculated});
  const uint32_t withErrors = Bits({0, kStBitCalculated, kStBitCalcErrors});
  const uint32_t accepted = Bits({0, kStBitCalculated, kStBitFedEfiled});
  const uint32_t inactive = Bits({kSt2Inactive});
  // Rows differ from a passing one by as little as a single bit, so a failure points at one
  // condition. Step 77 is no ProcessStep and shows that an unknown step passes for an active
  // client, even with an empty word.
  const struct {
    int step;
    uint32_t second, bits;
    bool ok;
  } cases[] = {
      {kProcReady, 0, 0, true},
      {kProcReady, inactive, calculated, false},
      {kProcPrint, 0, calculated, true},
      {kProcPrint, 0, withErrors, false},
      {kProcPrint, 0, Bits({0, 1}), false},
      {kProcRecalc, 0, Bits({kStBitStarted}), true},
      {kProcRecalc, 0, 0, false},
      {kProcRecalc, 0, Bits({0, kStBitYearMismatch}), false},
      {kProcEfile, 0, calculated, true},
      {kProcEfile, 0, accepted, false},
      {kProcEfile, 0, calculated | Bits({kStBitFedEfiledOnline}), false},
      {kProcEfile, 0, calculated | Bits({kStBitFedEfiledBefore2010}), false},
      {kProcEfile, 0, calculated | Bits({kStBitFedFiledOther}), false},
      {kProcEfile, 0, withErrors, false},
      {kProcEfile, inactive, calculated, false},
      {77, 0, 0, true},
  };
  // The rows have no name, so a failure prints the step and both words in decimal; 9 stands for
  // bits 0 and 3.
  for (const auto& c : cases)
    EXPECT_EQ(statbitsIsOkForProcess(c.step, c.second, c.bits), c.ok)
        << c.step << " " << c.second << " " << c.bits;
}

}  // namespace
}  // namespace kx
