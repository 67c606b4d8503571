/*
 * Turns a return's two status words and its e-file codes into the status codes of the list, and
 * tells whether a processing step may run. The federal and the provincial code each come from a
 * ladder of tests in which the first that holds wins, so the order of the lines is itself the
 * rule. The two further jurisdictions depend on their e-file code alone. Nothing is kept between
 * calls.
 */
#include "status_words.h"

#include <initializer_list>

namespace kx {

// The range is tested before the shift, since shifting a 32-bit word by a negative count or by 32
// and more is undefined. A bit outside the word reads as not set.
bool GetStatusBit(uint32_t word, int n) { return n >= 0 && n < 32 && ((word >> n) & 1u); }

void SetStatusBit(uint32_t* word, int n) {
  if (n >= 0 && n < 32) *word |= 1u << n;
}

void ClearStatusBit(uint32_t* word, int n) {
  if (n >= 0 && n < 32) *word &= ~(1u << n);
}

namespace {

bool Any(uint32_t w, std::initializer_list<int> bits) {
  for (int n : bits)
    if (GetStatusBit(w, n)) return true;
  return false;
}

// The federal return was accepted or filed, by whatever means.
bool FederalFiled(uint32_t bits) {
  return Any(bits, {kStBitFedEfiled, kStBitFedEfiledBefore2010, kStBitFedEfiledOnline,
                    kStBitFedFiledOther});
}

// The federal return's code.
int FederalCode(uint32_t second, uint32_t bits, int queue, int a) {
  // Both must be empty: with no bits but code kEfMarked the ladder runs on to 14. An inactive
  // client without bits or code still gets 0, as this comes before the inactive test.
  if (bits == 0 && a == kEfNone) return kScNotStarted;
  if (GetStatusBit(bits, kStBitYearMismatch)) return kScOtherYear;
  if (GetStatusBit(second, kSt2Inactive)) return kScInactive;
  if (GetStatusBit(bits, kStBitFedReassessed)) return kScReassessed;
  if (GetStatusBit(bits, kStBitFedAssessed)) return kScAssessed;
  if (GetStatusBit(bits, kStBitFedAmended)) return kScAmended;
  // Tested after the amended bit, so an amended return that keeps its accepted bit shows 22 and
  // not 17 or 23.
  if (FederalFiled(bits)) {
    if (GetStatusBit(bits, kStBitFedChangedAfterFiling)) return kScChangedAfterFiling;
    return GetStatusBit(bits, kStBitFedEfiledOnline) ? kScWaitingForNotice : kScEfiled;
  }
  if (GetStatusBit(bits, kStBitFedEfileRejected)) return kScEfileRejected;
  if (GetStatusBit(bits, kStBitFedEfileSent)) return kScEfileSent;
  if (GetStatusBit(bits, kStBitPaperFiled)) return kScPaperFiled;
  if (GetStatusBit(bits, kStBitFedEfileQueue))
    return queue == 5 ? kScInEfileQueueList : kScOnEfileQueue;
  if (a == kEfRejected) return kScResend;
  if (a == kEfMarked) return kScEfileMarked;
  if (GetStatusBit(bits, kStBitPrinted)) return kScPrinted;
  if (GetStatusBit(bits, kStBitReviewed)) return kScReviewed;
  if (GetStatusBit(bits, kStBitComplete)) return kScComplete;
  if (GetStatusBit(bits, kStBitCalculated))
    return GetStatusBit(bits, kStBitCalcErrors) ? kScCalcErrors : kScCalculated;
  if (GetStatusBit(bits, kStBitInProgress)) return kScInProgress;
  return kScStarted;
}

// The provincial return's code: only its own e-file and assessment states.
int ProvincialCode(uint32_t second, uint32_t bits, int queue, int b) {
  if (GetStatusBit(bits, kStBitYearMismatch) || GetStatusBit(second, kSt2Inactive)) return 0;
  int federalLike;
  if (GetStatusBit(bits, kStBitProvReassessed)) federalLike = kScReassessed;
  else if (GetStatusBit(bits, kStBitProvAssessed)) federalLike = kScAssessed;
  else if (GetStatusBit(bits, kStBitProvAmended)) federalLike = kScAmended;
  else if (Any(bits, {kStBitProvEfiled, kStBitProvFiledOther})) federalLike = kScEfiled;
  else if (GetStatusBit(bits, kStBitProvEfileRejected)) federalLike = kScEfileRejected;
  else if (GetStatusBit(bits, kStBitProvEfileSent)) federalLike = kScEfileSent;
  else if (GetStatusBit(bits, kStBitProvEfileQueue)) {
    // Returned at once because 91 serves both returns; the offset below would make it 109.
    if (queue == 5) return kScInEfileQueueList;
    federalLike = kScOnEfileQueue;
  } else if (b == kEfRejected) federalLike = kScResend;
  else if (b == kEfMarked) federalLike = kScEfileMarked;
  else return 0;
  // For example, an accepted provincial return gives 17 + 18 = 35.
  return federalLike + kScProvOffset;
}

int JurisdictionCode(int base, int code) {
  switch (code) {
    case kEfNone: return 0;
    case kEfResend: return base + 1;
    case kEfMarked: return base + 2;
    case kEfSent: return base + 5;
    case kEfRejected: return base + 6;
    case kEfAccepted: return base + 7;
    // A code without a case of its own, such as 9, still shows as present: 50 or 70, not 0.
    default: return base;
  }
}

}  // namespace

void StatusFromBits(int* s1, int* s2, int* s3, int* s4, uint32_t second, uint32_t bits,
                    int queue, int a, int b, int c, int d) {
  // A caller passes null for a code it doesn't need.
  if (s1) *s1 = FederalCode(second, bits, queue, a);
  if (s2) *s2 = ProvincialCode(second, bits, queue, b);
  if (s3) *s3 = JurisdictionCode(kScJurisdiction3, c);
  if (s4) *s4 = JurisdictionCode(kScJurisdiction4, d);
}

bool IsInactive(uint32_t second) { return GetStatusBit(second, kSt2Inactive); }

bool statbitsIsOkForProcess(int process, uint32_t second, uint32_t bits) {
  if (IsInactive(second)) return false;
  bool calculatedClean =
      GetStatusBit(bits, kStBitCalculated) && !GetStatusBit(bits, kStBitCalcErrors);
  switch (process) {
    case kProcPrint:
      return calculatedClean;
    case kProcRecalc:
      return Any(bits, {kStBitStarted, kStBitInProgress, kStBitCalculated, kStBitComplete}) &&
             !GetStatusBit(bits, kStBitYearMismatch);
    case kProcEfile:
      // The four federal filed bits close this step; a rejected e-file leaves it open.
      return calculatedClean && !FederalFiled(bits);
    default:
      return true;
  }
}

}  // namespace kx
