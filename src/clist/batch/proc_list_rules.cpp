/*
 * Turns the two status words and the packed e-file codes of a summary into answers for the batch
 * lists. ProcListKindPasses picks the test by list kind and, for the two e-file kinds, relies on
 * EfilePlanMask, where 0 means the return is not taken. RoleCode stands apart and reads just the
 * plan and the relationship.
 */
#include "clist/batch/proc_list_rules.h"

#include "suite/client_db.h"
#include "suite/status_words.h"

namespace kx::clist {
namespace {

bool Counts(int code, bool resends) { return code == kEfMarked || (resends && code == kEfResend); }

}  // namespace

int EfilePlanMask(int plan, const SumRec_t& sum, bool resends, const ProcListSetup& setup) {
  const uint32_t bits = sum.Status(), second = sum.Status2();
  const int digit = setup.processingBits + 1;  // "1" to "8"
  if (GetStatusBit(second, kSt2Inactive)) return 0;
  // With these digits a calculated return is held back until it is printed; one that is not
  // calculated goes on to the code tests.
  if ((digit == 3 || digit == 4 || digit == 7 || digit == 8) && GetStatusBit(bits, kStBitCalculated) &&
      !GetStatusBit(bits, kStBitPrinted))
    return 0;
  const uint16_t w = sum.Inputs();
  if (plan == kPlanT1) {
    const bool signedRule = digit >= 5 && digit <= 8;
    const int fed = w >> 8, prov = w & 0xFF;
    // For T1 a rejected code counts even when resends is false.
    auto t1Counts = [&](int code) { return Counts(code, resends) || code == kEfRejected; };
    const bool federal = t1Counts(fed) && !GetStatusBit(bits, kStBitFedEfiled) &&
                         (!signedRule || GetStatusBit(second, kSt2FedSigned));
    const bool provincial = t1Counts(prov) && !GetStatusBit(bits, kStBitProvEfiled) &&
                            (!signedRule || GetStatusBit(second, kSt2ProvSigned));
    // 3 is kMaskFederal | kMaskProvincial. With both parts marked, no signature rule and the
    // federal part already e-filed, the result is 2.
    if (provincial) return federal ? 3 : 2;
    return federal ? 1 : 0;
  }
  int mask = 0;
  if (plan == kPlanT2) {
    if (Counts((w >> 8) & 0xF, resends)) mask |= kMaskJurisdiction3;
    if (Counts((w >> 4) & 0xF, resends)) mask |= kMaskJurisdiction4;
    // An amended T2 gives 1 | 128 = 129 for its federal part.
    if (Counts((w >> 12) & 0xF, resends))
      mask |= GetStatusBit(second, kSt2T2Amended) ? kMaskFederal | kMaskT2Amended : kMaskFederal;
    if (Counts(w & 0xF, resends)) mask |= kMaskProvincial;
    return mask;
  }
  if (Counts((w >> 12) & 0xF, resends)) mask |= kMaskFederal;
  if (Counts(w & 0xF, resends)) mask |= kMaskProvincial;
  return mask;
}

bool ProcListKindPasses(int kind, int plan, const SumRec_t* sum, const ProcListSetup& setup) {
  switch (kind) {
    case kListPrint:
      return sum && statbitsIsOkForProcess(kProcPrint, sum->Status2(), sum->Status());
    case kListRecalc:
      return sum && statbitsIsOkForProcess(kProcRecalc, sum->Status2(), sum->Status());
    case kListEfileResend:
    case kListEfile:
      return sum && EfilePlanMask(plan, *sum, kind == kListEfileResend, setup) != 0;
    case kListEfileReady:
      return sum && statbitsIsOkForProcess(kProcEfile, sum->Status2(), sum->Status());
    case kListCalculatedT1:
      return plan == kPlanT1 && sum && GetStatusBit(sum->Status(), kStBitCalculated) &&
             GetStatusBit(sum->Status2(), kStBitCalculated);
    // An unlisted kind, kListEveryone among them, takes a client even without a summary.
    default:
      return true;
  }
}

char RoleCode(int plan, const SumRec_t* sum) {
  // Tested before the null summary, so a T2 client without one is still 'A'.
  if (plan != kPlanT1) return 'A';
  if (!sum) return ' ';
  switch (sum->Relationship()) {
    case 1: return 'A';
    case 2: return 'S';
    case 3:
    case 4: return 'D';
    default: return ' ';
  }
}

}  // namespace kx::clist
