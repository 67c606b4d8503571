// The conditions of the processing lists: which clients a list kind takes, the plan mask of
// e-file lists, and the entry code written for a client.
#pragma once

#include <cstdint>

#include "suite/sum_rec.h"

namespace kx::clist {

// List kinds of the batch header.
enum ProcListKind : int {
  kListPrint = 10,
  kListRecalc = 11,
  kListEfileResend = 12,  // e-file, resends allowed
  kListEfile = 13,        // e-file, resends not allowed
  kListEfileReady = 14,
  kListCalculatedT1 = 27,
  kListEveryone = 99,
};

// Bits of the e-file plan mask.
constexpr int kMaskFederal = 1, kMaskProvincial = 2, kMaskJurisdiction3 = 4,
              kMaskJurisdiction4 = 8, kMaskT2Amended = 128;

// What the rules read of the setup.
struct ProcListSetup {
  int processingBits = 0;  // the processing digit minus 1 (setup offset 1010)
};

// The plan mask of a return for an e-file list; 0 when it cannot be e-filed.
int EfilePlanMask(int plan, const SumRec_t& sum, bool resends, const ProcListSetup& setup);

// Whether a client with this summary (null: none) qualifies for a list kind; kinds 14 and 99
// also need the processing permission, asked by the caller.
bool ProcListKindPasses(int kind, int plan, const SumRec_t* sum, const ProcListSetup& setup);
// Whether the kind asks the permission service for processing (action 60).
inline bool KindNeedsProcessingPermission(int kind) {
  return kind == kListEfileReady || kind == kListEveryone;
}

// The member role letter of a summary: 'A' head, 'S' spouse, 'D' dependant, blank other; every
// client of another plan than T1 is 'A'. Null: blank.
char RoleCode(int plan, const SumRec_t* sum);

}  // namespace kx::clist
