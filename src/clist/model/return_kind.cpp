/*
 * Gives a return's kind as text, from its string if there is one, otherwise from its number.
 */
#include "return_kind.h"

namespace kx::clist {

namespace {

int KindStringId(uint32_t kind) {
  switch (kind) {
    case 1: case 8: return 58868;
    case 3: return 58869;
    case 4: case 5: return 58870;
    case 6: return 58867;
    case 7: return 58871;
    default: return 0;
  }
}

}  // namespace

std::string ReturnKindText(uint32_t kind, char lang, const StringLookup& strings) {
  if (kind == 0) return "";
  std::optional<std::string> s;
  // Both id 0 and an empty lookup skip the call and leave the number to be shown.
  if (int id = KindStringId(kind); id != 0 && strings) s = strings(id, lang);
  // The cast shows kinds above 2147483647 as negative: 0xFFFFFFFF gives "-1".
  std::string text = s ? *s : std::to_string(int32_t(kind));
  if (text.size() > 19) text.resize(19);
  return text;
}

}  // namespace kx::clist
