// The text and date helpers on any bytes: folding, wildcard match, date texts, day numbers and
// the Windows-1252 conversions.
#include <cstring>
#include <string>

#include "clist/filters/date_text.h"
#include "clist/filters/day_numbers.h"
#include "clist/filters/text_match.h"
#include "fuzz_entries.h"
#include "suite/cp1252.h"
#include "suite/fold.h"

namespace kx::fuzz {

int TextDate(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string all(bytes, size);

  std::string folded = FoldKey(all);
  Expect(folded == FoldKey(folded), "folding twice changes the key");

  // Two texts of the same length: match and compare exactly that many characters.
  int half = int(size / 2);
  std::string text(bytes, size_t(half)), pattern(bytes + half, size_t(half));
  int c = clist::FoldCompare(text.data(), pattern.data(), half);
  Expect(c >= -1 && c <= 1, "a comparison outside -1..1");
  Expect(clist::FoldCompare(pattern.data(), text.data(), half) == -c, "comparison not symmetric");
  Expect(clist::WildcardMatch(text.data(), text.data(), half), "a text does not match itself");
  clist::WildcardMatch(text.data(), pattern.data(), half);

  // A date text as typed, in the buffer the callers give it.
  char date[clist::kDateTextSize] = {};
  std::memcpy(date, bytes, std::min(size, sizeof date - 1));
  clist::TextToDayNumber(date);
  int year = size > 0 ? 1990 + data[0] % 90 : 2025;
  for (int flags = 0; flags < 4; ++flags) {
    char work[clist::kDateTextSize];
    std::memcpy(work, date, sizeof work);
    clist::NormaliseDateText(work, flags & 1, flags & 2, year);
    Expect(std::memchr(work, 0, sizeof work) != nullptr, "a date text left unterminated");
  }

  if (size >= 4) {
    int32_t n;
    std::memcpy(&n, data, 4);
    clist::Date d = clist::DayNumberToDate(n);
    if (n >= 1) {
      Expect(d.month >= 1 && d.month <= 12 && d.day >= 1 &&
                 d.day <= clist::MonthLength(d.month, d.year),
             "a day number gives no date");
      Expect(clist::DayNumber(d.day, d.month, d.year) == n, "a day number does not come back");
    }
    char out[clist::kDateTextSize];
    clist::DateText(d.day, d.month, d.year, out);
  }

  bool lossless = false;
  std::string cp = Utf8ToCp1252(all, &lossless);
  if (lossless) Expect(Utf8ToCp1252(Cp1252ToUtf8(cp)) == cp, "a Windows-1252 text changes on its way back");
  Expect(Utf8ToCp1252(Cp1252ToUtf8(all)) == all, "Windows-1252 bytes change through UTF-8");
  return 0;
}

}  // namespace kx::fuzz
