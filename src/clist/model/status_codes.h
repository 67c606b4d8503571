// The status codes a list row shows for a client's return: derived once from the best summary
// record, then turned into a class (for colouring) and a text.
#pragma once

#include <cstdint>
#include <string>

#include "clist/common/string_lookup.h"
#include "suite/sum_rec.h"

namespace kx::clist {

// The suite's derivation of four codes from the status words (see suite/status_words.h).
using StatusFromBitsFn = void (*)(int* s1, int* s2, int* s3, int* s4, uint32_t second,
                                  uint32_t bits, int queue, int a, int b, int c, int d);

// What the derivation needs to know of the list.
struct StatusContext {
  int plan = 1;              // 1 T1, 2 T2, 3 T3, 4 T5013
  int listYear = 0;          // decides which bits give the e-file mark
  int queueMode = 0;         // 0, or 1 / 5 while the print / e-file queue filter is active
  bool efileOption = false;  // the suite shows e-file marks (setup offset 1012, bit 0)
  StatusFromBitsFn fromBits = nullptr;  // null: the suite's StatusFromBits
};

struct StatusCodes {
  int a = 0, b = 0, c = 0, d = 0;  // first to fourth code
  char efileMark = ' ';            // 'E' or blank
  uint32_t kind = 0;               // kind of return
};

// Codes of a client's return. `sum` is the best summary record (null when the client has
// none) and `sumYear` the year it was read for; a summary whose own year differs from it counts
// as out of date (status bit 28). Without a summary the first two codes are 1.
StatusCodes DeriveStatus(const SumRec_t* sum, int sumYear, const StatusContext& ctx);

// 8, 4 or 0: how strongly the list marks a status.
uint8_t StatusClass(int code);

// The number of the string that names a status code; code 0 depends on the plan and the status
// variant (0 to 15, larger counts as 0).
int StatusStringId(int code, int variant, int plan);

// The text of a status code, left-justified and blank-padded or cut to exactly `width`
// characters (width 0: the whole string). A missing string gives " Status <code>".
std::string StatusText(int code, int variant, int width, int plan, char lang,
                       const StringLookup& strings);

}  // namespace kx::clist
