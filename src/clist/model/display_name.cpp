/*
 * Builds a list row's name in two steps: a summary or database record is first brought to one
 * fixed 60-character layout, which DisplayName then turns into text. For plan 1 both sources go
 * through T1Source, so the formatting need not know the origin.
 */
#include "display_name.h"

#include "suite/byte_layout.h"

namespace kx::clist {

namespace {

// "Roy" and "Marie" become Roy, 27 blanks, Marie and 25 NULs.
std::string T1Source(std::string_view surname, std::string_view given) {
  std::string s(surname.substr(0, kT1GivenAt));
  s.resize(kT1GivenAt, ' ');
  s.append(given.substr(0, kNameSourceWidth - kT1GivenAt));
  s.resize(kNameSourceWidth, '\0');
  return s;
}

// Without a NUL, find returns npos and the whole text is kept.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

std::string NameSourceFromSummary(int plan, const SumRec_t& sum) {
  if (plan == 1) return T1Source(sum.Get(SumRec_t::kSurname), sum.Get(SumRec_t::kGiven));
  std::string s = sum.Get(SumRec_t::kName);
  s.resize(kNameSourceWidth, '\0');
  return s;
}

std::string NameSourceFromDb(int plan, const KxDbRec_t& rec) {
  const uint8_t* name = rec.bytes + KxDbRec_t::kName;
  if (plan == 1) {
    constexpr size_t w = KxDbRec_t::kT1SurnameWidth;
    return T1Source(GetFixedText(name, w), GetFixedText(name + w, KxDbRec_t::kNameWidth - w));
  }
  std::string s = rec.Name();
  s.resize(kNameSourceWidth, '\0');
  return s;
}

std::string DisplayName(int plan, std::string_view source) {
  if (plan != 1) return std::string(UpToNul(source.substr(0, kNameSourceWidth)));
  std::string name(kNameSourceWidth, ' ');
  std::string_view surname = UpToNul(source.substr(0, kT1GivenAt));
  name.replace(0, surname.size(), surname);
  // Stops at 0 even for a blank surname, so the comma never precedes position 1. "Tremblay" puts
  // it at 8.
  size_t last = kT1GivenAt - 1;
  while (last > 0 && (name[last] == ' ' || name[last] == '\0')) --last;
  size_t at = last + 1;
  name.replace(at, 2, ", ");
  at += 2;
  std::string_view given =
      source.size() > kT1GivenAt ? UpToNul(source.substr(kT1GivenAt, 30)) : std::string_view();
  if (given.size() > kNameSourceWidth - at) given = given.substr(0, kNameSourceWidth - at);
  name.replace(at, given.size(), given);
  return name;
}

}  // namespace kx::clist
