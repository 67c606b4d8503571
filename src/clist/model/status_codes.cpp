/*
 * Turns a summary record into up to four status codes, an e-file mark and the kind of return, and
 * then turns a single code into a class, a string number or a padded text. DeriveStatus leaves the
 * core decision to a replaceable function and corrects its answers by plan and print queue.
 * StatusText finds its string through StatusStringId and the lookup it is given. Nothing is kept
 * between calls.
 */
#include "status_codes.h"

#include <initializer_list>

#include "suite/status_words.h"

namespace kx::clist {

namespace {

constexpr int kT1 = 1, kT2 = 2, kT3 = 3;
// The code of an accepted return while it waits in the print queue.
constexpr int kScEfiledInPrintQueue = 47;

bool AnyBit(uint32_t bits, std::initializer_list<int> ns) {
  for (int n : ns)
    if (GetStatusBit(bits, n)) return true;
  return false;
}

}  // namespace

StatusCodes DeriveStatus(const SumRec_t* sum, int sumYear, const StatusContext& ctx) {
  StatusCodes out;
  if (!sum) {
    out.a = out.b = 1;
    return out;
  }
  uint32_t bits = sum->Status();
  // Only two known years can clash: a zero on either side skips the test. The bit goes into the
  // local copy, so the record keeps its own status.
  if (sumYear != 0 && sum->Year() != 0 && sum->Year() != sumYear)
    SetStatusBit(&bits, kStBitYearMismatch);
  out.kind = sum->Kind();

  const SumRec_t::EfileCodes e = sum->InputCodes(ctx.plan);
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  StatusFromBitsFn fromBits = ctx.fromBits ? ctx.fromBits : &StatusFromBits;
  fromBits(&s1, &s2, &s3, &s4, sum->Status2(), bits, ctx.queueMode, e.a, e.b, e.c, e.d);

  // List year 2010 itself satisfies neither of the two year-bound bits.
  if (ctx.efileOption &&
      (AnyBit(bits, {kStBitFedFiledOther, kStBitFedEfiled, kStBitProvFiledOther,
                     kStBitProvEfiled}) ||
       (GetStatusBit(bits, kStBitFedEfiledBefore2010) && ctx.listYear < 2010) ||
       (GetStatusBit(bits, kStBitFedEfiledOnline) && ctx.listYear > 2010)))
    out.efileMark = 'E';

  out.a = s1;
  out.b = (ctx.plan != kT1 || sum->Province() == 1) ? s2 : 0;
  if (ctx.plan == kT2) {
    out.c = s3;
    out.d = s4;
  }

  // Bits 0-1 belong to the first code and bits 2-3 to the second, so each is replaced
  // independently of the other.
  uint32_t m = sum->Adjust();
  if (m != 0) {
    if (out.a == kScEfiled && (m & 3) == kPrintQFed) out.a = kScEfiledInPrintQueue;
    if (out.b == kScEfiled + kScProvOffset && (m & 12) == kPrintQProv)
      out.b = kScEfiledInPrintQueue;
  }
  return out;
}

uint8_t StatusClass(int code) {
  switch (code) {
    case 4: case 16: case 34: case 48: case 56: case 76:
      return 8;
    case 10: case 11: case 13: case 15: case 31: case 33: case 55: case 75: case 91:
      return 4;
    default:
      return 0;
  }
}

int StatusStringId(int code, int variant, int plan) {
  if (code == 0) {
    if (variant > 15) variant = 0;
    if (plan == kT1) {
      static constexpr int kT1Ids[] = {417, 415, 416, 418, 431, 432, 435, 433, 434, 436};
      if (variant >= 1 && variant <= 10) return kT1Ids[variant - 1];
    } else if (plan == kT3) {
      if (variant == 10) return 436;
      if (variant == 11) return 434;
      if (variant == 12) return 1050;
    } else {
      if (variant == 9) return 434;
      if (variant == 10) return 436;
      if (variant == 12) return 1051;
    }
    return 58500;
  }
  if (code >= 1 && code <= 9) return 58500 + code;
  if (code == 10) return 713;
  if (code == 11) return 714;
  if (code == 12) return 717;
  if (code == 13 || code == 31) return 715;
  // Each range maps onto a run of consecutive strings: code 27 gives 58510 + 13 = 58523.
  if (code >= 14 && code <= 27) return 58510 + (code - 14);
  if (code >= 32 && code <= 43) return 58524 + (code - 32);
  if (code == 44) return 58327;
  if (code == 47) return 58324;
  if (code == 48) return 58329;
  if (code == 49) return 58586;
  if (code >= 90 && code <= 93) return 58581;
  if (code >= 50 && code <= 62) return code + 34732;
  if (code >= 70 && code <= 82) return code + 34730;
  // Codes in no range above land here, such as 45 (58545) or 94 (58594).
  return code + 58500;
}

std::string StatusText(int code, int variant, int width, int plan, char lang,
                       const StringLookup& strings) {
  std::optional<std::string> s;
  // An empty lookup is allowed and gives the same fallback as a missing string.
  if (strings) s = strings(StatusStringId(code, variant, plan), lang);
  std::string text = s ? *s : " Status " + std::to_string(code);
  // One resize both pads and cuts: "Started" at width 50 gains 43 blanks, and a text of 60
  // characters loses 10.
  if (width > 0) text.resize(size_t(width), ' ');
  return text;
}

}  // namespace kx::clist
