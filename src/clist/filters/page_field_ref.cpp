/*
 * Splits a field reference into page code and field number, with the length of the text choosing
 * between the long and the short form, and compares page codes.
 */
#include "clist/filters/page_field_ref.h"

#include <cstring>

namespace kx::clist {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The decimal number at the start of p (0 when there is none); large values saturate.
int64_t LeadingNumber(const char* p) {
  // 64 bits are needed because n can reach 9999999999 before it stops growing.
  int64_t n = 0;
  for (; IsDigit(*p); ++p)
    if (n < 1000000000) n = n * 10 + (*p - '0');
  return n;
}

}  // namespace

bool ParsePageFieldRef(const char* name, char (&page)[4], int32_t* field) {
  if (!name || name[0] != '%') return false;
  size_t len = std::strlen(name);
  int64_t number;
  // Length alone decides: "%123" is field 123 of L03, while "%1234" is field 4 of page "123".
  if (len > 4) {
    std::memcpy(page, name + 1, 3);
    page[3] = 0;
    const char* p = name + 4;
    if (*p == ':' || *p == '.') ++p;
    number = LeadingNumber(p);
    if (number < 1 || number > 99998) return false;
  } else {
    if (len < 2) return false;
    for (size_t i = 1; i < len; ++i)
      if (!IsDigit(name[i])) return false;
    number = LeadingNumber(name + 1);
    if (number < 1 || number > 254) return false;
    std::memcpy(page, "L03", 4);
  }
  *field = int32_t(number);
  return true;
}

bool SamePageCode(const char* a, const char* b) {
  for (int i = 0; i < 3; ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
    // Both codes end here, so nothing after the NUL of a short code is read.
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace kx::clist
