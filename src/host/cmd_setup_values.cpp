/*
 * Converts named setup values between their stored form in the setup block and the text a user
 * reads or types. A static table gives a value's field, kind and limits, and both the formatter
 * and the parser switch on that kind, so a new value of an existing kind needs just a table row.
 * Text is turned from UTF-8 into code page 1252 on the way in and back on the way out. The parser
 * finishes its checks before it writes to the caller's block, which is what leaves the block
 * unchanged when a text is refused.
 */
#include "host/cmd_setup_values.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clist/model/plan.h"
#include "suite/cp1252.h"
#include "suite/editions.h"

namespace kx::host {
namespace {

using B = SetupBlock;
using K = SetupValueInfo::Kind;

// Characters that separate ids in the user list or act as wildcards: not part of an id.
constexpr const char* kNotInUserId = " ,.;/|*?";

// Both limits are inclusive. They also steer the display: with `lo` at 0 or above and `hi` above
// 0, FormatSetupValue reads the field unsigned.
SetupValueInfo Num(const char* name, SetupField f, long long lo, long long hi) {
  return {name, f, K::kNumber, lo, hi};
}
// The lower limit is fixed at 0, so a negative number is refused for a bit field.
SetupValueInfo Bits(const char* name, SetupField f, long long hi) {
  return {name, f, K::kBits, 0, hi};
}
// Leaves `lo` and `hi` at 0. For client-file, a kNumber, this means the signed reading in
// FormatSetupValue; its empty range is never tested, because a value that is not settable is
// refused first.
SetupValueInfo Of(const char* name, SetupField f, K kind, bool settable = true) {
  SetupValueInfo v{name, f, kind};
  v.settable = settable;
  return v;
}
// Keeps the pointer, not a copy, so `chars` must live as long as the table; the string literals
// passed here do.
SetupValueInfo Chars(const char* name, SetupField f, const char* chars) {
  SetupValueInfo v{name, f, K::kChar};
  v.chars = chars;
  return v;
}

// Returns false so that a check can report and leave in one statement; `error` may be null when
// the caller wants no message.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// A whole decimal, or with `hex` also a 0x... hexadecimal, integer.
bool ParseInteger(std::string_view text, bool hex, long long* out) {
  // strtoll needs a terminated string, which a string_view does not promise.
  std::string s(text);
  // Twenty characters hold the longest 64-bit value with its sign, -9223372036854775808.
  if (s.empty() || s.size() > 20) return false;
  int base = 10;
  const char* p = s.c_str();
  // A bare "0x" stays decimal: strtoll then reads the 0, stops at the x, and the test of `end`
  // below refuses it.
  if (hex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, p += 2;
  // strtoll would itself skip a leading blank and take a plus sign, or a minus after 0x as in
  // "0x-5"; these spellings are refused here.
  if (*p == '+' || *p == ' ' || (base == 16 && *p == '-')) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would look
  // like a failure.
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(p, &end, base);
  // Refuses an overflow, a text without digits and anything left over after the number, such as
  // "12a".
  if (errno != 0 || end == p || *end != 0) return false;
  *out = n;
  return true;
}

// The inclusive limits as worded in the refusal message, for example "0 to 255".
std::string Range(const SetupValueInfo& v) {
  return std::to_string(v.lo) + " to " + std::to_string(v.hi);
}

}  // namespace

const std::vector<SetupValueInfo>& SetupValues() {
  // Built on the first call and kept until the program ends, so pointers that FindSetupValue
  // returns into it stay valid.
  static const std::vector<SetupValueInfo> values = {
      Of("plan", B::kPlan, K::kPlan),
      Of("year", B::kYear, K::kYear),
      Of("user", B::kUserId, K::kUserId),
      Num("user-number", B::kUserNumber, -32768, 32767),
      Bits("rights", B::kUserRights, 0xFFFF),
      Of("user-list", B::kUserList, K::kText),
      Of("language", B::kLanguage, K::kLanguage),
      Bits("efile-options", B::kEfileOptions, 0xFFFF),
      Num("new-client-low", B::kNewClientLow, 1, 99999999),
      Num("new-client-high", B::kNewClientHigh, 1, 99999999),
      Num("current-client", B::kCurrentClient, 0, 99999999),
      Num("current-fileid", B::kCurrentFileId, 0, 2147483647),
      Of("data-folder", B::kDataFolder, K::kText, false),
      // A registry id of a running host: shown, never set here.
      Of("client-file", B::kClientFileHandle, K::kNumber, false),
      Of("chooser-code", B::kChooserCode, K::kDigits),
      Num("conversion-option", B::kConversionOption, 0, 255),
      Num("processing-option", B::kProcessingOption, 0, 255),
      Num("summary-years", B::kSummaryYearsBack, 0, 99),
      Chars("batch-option", B::kBatchOption, "01"),
      Num("tax-list-byte", B::kTaxListByte, 0, 255),
      Chars("processing-digit", B::kProcessingDigit, "12345678"),
      Num("conversion-year", B::kConversionYear, 0, 9999),
      Of("office-number", B::kOfficeNumber, K::kText),
      Of("firm-name", B::kFirmName, K::kText),
      Of("firm-email", B::kFirmEmail, K::kText),
      Num("taxes-included", B::kTaxesIncluded, -32768, 32767),
      Chars("link-id-letter", B::kLinkIdLetter, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
      Num("link-id-form", B::kLinkIdForm, 0, 2),
      Num("portal-lock", B::kPortalLock, 0, 255),
      Of("practice-folder", B::kPracticeFolder, K::kText),
      Num("practice-id-mode", B::kPracticeIdMode, 0, 2),
      Num("practice-id-prefix-on", B::kPracticeIdPrefixOn, 0, 1),
      Of("practice-id-prefix", B::kPracticeIdPrefix, K::kText),
      Of("practice-entity", B::kPracticeEntity, K::kText),
      Of("custom-editions", B::kCustomEditions, K::kEditions),
      Num("quintrel-edition", B::kQuintrelEdition, 0, 1),
      Num("full-pdf", B::kFullPdf, 0, 1),
      Num("scan-doc-support", B::kScanDocSupport, 0, 255),
      Num("file-cabinet", B::kFileCabinet, 0, 1),
      Of("file-cabinet-folder", B::kFileCabinetFolder, K::kText),
      Num("file-cabinet-email", B::kFcabExportEmail, 0, 1),
      Num("file-cabinet-sin", B::kFcabExportSin, 0, 1),
      Num("suite-current-year", B::kSuiteCurrentYear, 0, 2079),
      Num("suite-latest-year", B::kSuiteLatestYear, 0, 2079),
      Of("internal-config", B::kInternalConfig, K::kText),
  };
  return values;
}

// The name must match exactly, including case. The result points into the static table and is not
// the caller's to free.
const SetupValueInfo* FindSetupValue(std::string_view name) {
  for (const auto& v : SetupValues())
    if (name == v.name) return &v;
  return nullptr;
}

std::string FormatSetupValue(const SetupValueInfo& v, const SetupBlock& b) {
  char buf[32];
  switch (v.kind) {
    case K::kPlan: return clist::PlanName(b.Plan());
    case K::kYear: return std::to_string(b.Year());
    case K::kUserId: {
      // Trailing blanks are the field's padding: "AB  " is shown as "AB", and an all-blank field
      // as an empty text.
      std::string id = b.UserId();
      while (!id.empty() && id.back() == ' ') id.pop_back();
      return Cp1252ToUtf8(id);
    }
    case K::kText: return Cp1252ToUtf8(b.Text(v.field));
    case K::kDigits: return Cp1252ToUtf8(b.Text(v.field));
    case K::kNumber:  // a field whose values are never negative reads unsigned (200, not -56)
      return v.lo >= 0 && v.hi > 0 ? std::to_string(b.Unsigned(v.field))
                                   : std::to_string(b.Signed(v.field));
    case K::kBits:
      // Two hexadecimal digits per byte of the field, zeros included: 5 in a field two bytes wide
      // gives 0x0005.
      std::snprintf(buf, sizeof buf, "0x%0*X", int(v.field.width * 2), b.Unsigned(v.field));
      return buf;
    case K::kLanguage: return std::string(1, b.Language());
    case K::kChar: {
      uint32_t c = b.Unsigned(v.field);
      // A stored 0 means no character and is shown as empty, the counterpart of ParseSetupValue
      // storing 0 for an empty text.
      return c ? Cp1252ToUtf8(std::string(1, char(c))) : std::string();
    }
    case K::kEditions: {
      SuiteEditions editions(b);
      std::string out;
      // Walks the numbers upwards, so editions entered as "5,3" are shown as "3,5".
      for (int n = 1; n <= 31; ++n)
        if (editions.IsCustomVersion(n)) out += (out.empty() ? "" : ",") + std::to_string(n);
      return out;
    }
  }
  return {};
}

bool ParseSetupValue(const SetupValueInfo& v, std::string_view utf8, SetupBlock* b,
                     std::string* error) {
  const std::string what = std::string(v.name) + "=" + std::string(utf8);
  // Comes before any look at the text, so a fixed value gives this message whatever was typed.
  if (!v.settable) return Fail(error, std::string(v.name) + " cannot be changed");
  bool lossless = true;
  // Lengths below are measured on the converted text, where an accented letter such as é is one
  // byte and not the two of UTF-8.
  std::string text = Utf8ToCp1252(utf8, &lossless);
  if (!lossless) return Fail(error, what + ": the text has characters the suite cannot store");
  // The unsigned type matters: as signed char, bytes from 0x80 up would be negative and accented
  // letters would be taken for control characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return Fail(error, what + ": control characters are not allowed");

  long long n = 0;
  switch (v.kind) {
    case K::kPlan: {
      auto plan = clist::ParsePlan(text);
      if (!plan) return Fail(error, what + ": the plan is T1, T2, T3 or T5013");
      b->SetPlan(*plan);
      return true;
    }
    case K::kYear:
      if (!ParseInteger(text, false, &n) || n < B::kFirstYear || n > B::kLastYear)
        return Fail(error, what + ": the year is a number from " + std::to_string(B::kFirstYear) +
                               " to " + std::to_string(B::kLastYear));
      b->SetYear(int(n));
      return true;
    case K::kUserId:
      if (text.empty() || text.size() > v.field.width)
        return Fail(error, what + ": a user id has 1 to 4 characters");
      if (text.find_first_of(kNotInUserId) != std::string::npos)
        return Fail(error, what + ": a user id has no blanks, separators or wildcards");
      b->SetUserId(text);
      return true;
    case K::kText:
      if (text.size() > v.field.width)
        return Fail(error, what + ": at most " + std::to_string(v.field.width) + " characters");
      b->SetText(v.field, text);
      return true;
    case K::kDigits:
      if (text.size() != v.field.width ||
          text.find_first_not_of("0123456789") != std::string::npos)
        return Fail(error, what + ": exactly " + std::to_string(v.field.width) + " digits");
      b->SetText(v.field, text);
      return true;
    case K::kNumber:
    case K::kBits:
      // The 0x form is accepted for kBits only, so "0x1F" is 31 there and an error for kNumber.
      // The limits are compared only after a successful parse.
      if (!ParseInteger(text, v.kind == K::kBits, &n) || n < v.lo || n > v.hi)
        return Fail(error, what + ": a number from " + Range(v) +
                               (v.kind == K::kBits ? " (decimal or 0x hexadecimal)" : ""));
      b->SetNumber(v.field, n);
      return true;
    case K::kLanguage:
      if (text != "E" && text != "e" && text != "F" && text != "f")
        return Fail(error, what + ": the language is E (English) or F (French)");
      // Clearing bit 0x20 makes the letter upper case: 'e' is 0x65 and becomes 'E', 0x45.
      b->SetLanguage(char(text[0] & ~0x20));
      return true;
    case K::kChar:
      // strchr would also find the terminating zero of `chars`, but a zero byte cannot get here
      // because control characters were refused above.
      if (text.size() > 1 || (text.size() == 1 && !std::strchr(v.chars, text[0])))
        return Fail(error, what + ": one of the characters \"" + v.chars + "\" or empty");
      // The cast keeps a byte from 0x80 up from being sign-extended into a negative number.
      b->SetNumber(v.field, text.empty() ? 0 : (unsigned char)text[0]);
      return true;
    case K::kEditions: {
      // The numbers are gathered in a scratch block, so a bad one halfway through the list leaves
      // `b` untouched, and the result does not depend on the editions `b` held before.
      SetupBlock copy;
      size_t start = 0;
      // An empty text skips the loop and selects no edition. For "3," the second round starts at
      // 2, equal to the size, and finds an empty item, so a trailing comma is refused.
      while (!text.empty() && start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (!ParseInteger(std::string_view(text).substr(start, end - start), false, &n) ||
            n < 1 || n > 31)
          return Fail(error, what + ": edition numbers from 1 to 31, separated by commas");
        copy.SetCustomEdition(int(n), true);
        start = end + 1;
      }
      b->SetNumber(v.field, copy.Unsigned(v.field));
      return true;
    }
  }
  return Fail(error, what + ": not a setup value");
}

}  // namespace kx::host
