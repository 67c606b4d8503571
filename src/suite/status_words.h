// Status words of a return: 32-bit words in which bit n has the value 1 << n, and the status
// codes the list shows, derived from them. Every bit and code meaning lives here.
//
// A client has up to two returns: the federal one and a provincial one (T1: the Quebec return,
// present when bit 5 is set on a calculated return; other plans: bit 13). Bits named "Fed" and
// "Prov" are the two returns' halves of one state.
#pragma once

#include <cstdint>

namespace kx {

// Bits of the first status word (summary offset 34; the client data record keeps the same word).
enum StatusBit : int {
  kStBitStarted = 0,            // data entered
  kStBitInProgress = 1,         // the preparer is working on it
  kStBitReviewed = 2,           // reviewed by a second preparer
  kStBitCalculated = 3,         // calculated since the last change
  kStBitCalcErrors = 4,         // the last calculation found errors that must be fixed
  kStBitT1Quebec = 5,           // T1: a Quebec return is prepared (with kStBitCalculated)
  kStBitFedFiledOther = 6,      // federal return filed electronically outside the suite
  kStBitPrinted = 7,            // printed
  kStBitFedEfileSent = 8,       // federal e-file transmitted, acknowledgement awaited
  kStBitFedEfileRejected = 9,   // federal e-file rejected
  kStBitFedEfiledBefore2010 = 10,  // federal e-file accepted under the service used to 2009
  kStBitFedEfiled = 11,         // federal e-file accepted
  kStBitComplete = 12,          // complete, ready for review
  kStBitProvReturn = 13,        // T2, T3, T5013: a provincial return is prepared
  kStBitFedEfileQueue = 14,     // federal return on the e-file queue
  kStBitProvEfileQueue = 15,    // provincial return on the e-file queue
  kStBitFedAssessed = 17,       // federal notice of assessment received
  kStBitProvAssessed = 18,      // provincial notice of assessment received
  kStBitFedReassessed = 19,     // federal notice of reassessment received
  kStBitProvReassessed = 20,    // provincial notice of reassessment received
  kStBitFedAmended = 21,        // federal amended return filed
  kStBitProvAmended = 22,       // provincial amended return filed
  kStBitPaperFiled = 23,        // filed on paper (both returns)
  kStBitFedChangedAfterFiling = 24,  // changed after the federal return was accepted
  kStBitProvFiledOther = 25,    // provincial return filed electronically outside the suite
  kStBitProvEfileSent = 26,     // provincial e-file transmitted, acknowledgement awaited
  kStBitProvEfileRejected = 27,  // provincial e-file rejected
  kStBitYearMismatch = 28,      // the data is another year's (carried forward or copied): the
                                // return of this year is not started
  kStBitFedEfiledOnline = 30,   // federal return filed through the online service (from 2011)
  kStBitProvEfiled = 31,        // provincial e-file accepted
};

// Bits of the second status word (summary offset 38).
enum StatusBit2 : int {
  kSt2Inactive = 0,         // the client is inactive: no processing, no e-filing
  kSt2Recalculated = 3,     // recalculated by a batch since the last change
  kSt2FedSigned = 8,        // the federal e-file authorisation is signed
  kSt2ProvSigned = 9,       // the provincial e-file authorisation is signed
  kSt2T2Amended = 11,       // T2: the federal return is an amended return
};

// E-file codes: the status inputs of the summary record (offset 46: T1 byte 47 federal, byte 46
// provincial; other plans 4-bit codes, federal bits 12-15, provincial bits 0-3, T2's two
// further jurisdictions bits 8-11 and 4-7).
enum EfileCode : int {
  kEfNone = 0,
  kEfResend = 1,     // sent before; may be sent again
  kEfMarked = 2,     // marked for e-filing
  kEfSent = 3,       // transmitted
  kEfRejected = 4,   // rejected; to be sent again
  kEfAccepted = 6,   // accepted
};

// The print-queue word (summary offset 42, "status adjustments"): non-zero while the return
// is in the print queue; bits 0-1 the federal return (1 = queued), bits 2-3 the provincial one.
constexpr uint32_t kPrintQFed = 1, kPrintQProv = 4;

bool GetStatusBit(uint32_t word, int n);
void SetStatusBit(uint32_t* word, int n);
void ClearStatusBit(uint32_t* word, int n);

// Status codes. s1 is the federal return's (or the only return's); s2 the provincial return's
// (federal code + 18 for the e-file states: 31..40), 0 when it has nothing of its own to show;
// s3 and s4 T2's two further jurisdictions: 51 resend, 52 marked, 55 transmitted, 56 rejected,
// 57 accepted, 50 any other code (70 + the same for the fourth), 0 without a code.
enum StatusCode : int {
  kScNotStarted = 0,       // nothing done (its text depends on the status variant)
  kScStarted = 1,          // data entered; also the code of a client without a summary
  kScComplete = 2,         // complete, ready for review
  kScOtherYear = 3,        // not started this year: the data is another year's
  kScCalcErrors = 4,       // calculated with errors
  kScCalculated = 5,       // calculated
  kScInProgress = 6,       // in progress
  kScReviewed = 8,         // reviewed
  kScInactive = 10,        // inactive client
  kScResend = 13,          // e-file rejected, to be sent again (provincial 31)
  kScEfileMarked = 14,     // marked for e-filing (provincial 32)
  kScEfileSent = 15,       // transmitted, acknowledgement awaited (provincial 33)
  kScEfileRejected = 16,   // e-file rejected (provincial 34)
  kScEfiled = 17,          // filed electronically, accepted (provincial 35)
  kScPrinted = 18,         // printed
  kScOnEfileQueue = 19,    // on the e-file queue (provincial 37)
  kScAssessed = 20,        // notice of assessment received (provincial 38)
  kScReassessed = 21,      // notice of reassessment received (provincial 39)
  kScAmended = 22,         // amended return filed (provincial 40)
  kScChangedAfterFiling = 23,  // changed after it was accepted: an amendment is due
  kScPaperFiled = 43,      // filed on paper
  kScEfiledCopyInPrintQueue = 47,  // accepted, its copy waiting in the print queue: the list
                                   // turns 17 (or 35) into it from the print-queue word
  kScWaitingForNotice = 49,  // filed through the online service and accepted: the notice of
                             // assessment comes back through it and is awaited
  kScInEfileQueueList = 91,  // on the e-file queue, while the list shows that queue
};
constexpr int kScProvOffset = 18;     // provincial code = federal code + 18
constexpr int kScJurisdiction3 = 50;  // T2 third jurisdiction's codes start here
constexpr int kScJurisdiction4 = 70;  // T2 fourth jurisdiction's codes start here

// The four status codes of a return from its status words and inputs:
// second word (offset 38), status bits (offset 34), the list's queue filter (0, 1 or 5) and the
// four e-file codes a (federal), b (provincial), c, d (T2's further jurisdictions).
// s1 is the first of these that holds: no bit and no code: 0; bit 28: 3; inactive: 10;
// reassessed 21; assessed 20; amended 22; accepted and changed since 23; filed through the
// online service 49; accepted 17;
// rejected 16; transmitted 15; paper 43; e-file queue 19 (91 with queue filter 5);
// code "rejected" 13; code "marked" 14; printed 18; reviewed 8; complete 2;
// calculated with errors 4; calculated 5; in progress 6; otherwise 1.
void StatusFromBits(int* s1, int* s2, int* s3, int* s4, uint32_t second, uint32_t bits,
                    int queue, int a, int b, int c, int d);

// Processing steps asked about by statbitsIsOkForProcess.
enum ProcessStep : int {
  kProcReady = 1,     // may be processed at all (an active client)
  kProcPrint = 2,     // may be printed: calculated without errors
  kProcRecalc = 3,    // may be recalculated: has data of this year
  kProcEfile = 4,     // may be e-filed: calculated without errors, not yet accepted
};

// Whether a return with these status words may go through a processing step. Any other step
// number asks only that the client be active.
bool statbitsIsOkForProcess(int process, uint32_t second, uint32_t bits);

// Whether the second status word marks the client inactive.
bool IsInactive(uint32_t second);

}  // namespace kx
