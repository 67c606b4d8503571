/*
 * Picks the name from one of two constant tables, so the result points to static text that callers
 * must not free.
 */
#include "clist/filters/month_names.h"

namespace kx::clist {

const char* MonthAbbreviation(int month, char language) {
  static constexpr const char* kEnglish[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Accented letters are single bytes, so each name is three bytes long. "d\xE9" is split from
  // "c", which would otherwise be read as another hex digit.
  static constexpr const char* kFrench[12] = {"jan", "f\xE9v", "mar", "avr", "mai", "jun",
                                              "jul", "ao\xFB", "sep", "oct", "nov",
                                              "d\xE9" "c"};
  if (month < 1 || month > 12) return "   ";
  bool french = language == 2 || language == '2' || language == 'F' || language == 'f';
  return (french ? kFrench : kEnglish)[month - 1];
}

}  // namespace kx::clist
