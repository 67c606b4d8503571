/*
 * Finds numbered texts by binary search in the table of the chosen language, which therefore must
 * stay ascending by number. The other two functions build on those numbers, one choosing a
 * singular form and the other filling in a path.
 */
#include "clist/common/resource_strings.h"

#include <algorithm>
#include <cstdio>

#include "suite/cp1252.h"

namespace kx::clist {

std::optional<std::string> ResourceString(int id, char lang) {
  std::span<const ResourceStringEntry> table =
      (lang == 'F' || lang == 'f') ? FrenchStrings() : EnglishStrings();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const ResourceStringEntry& e, int v) { return e.id < v; });
  // The search stops at the first number not below the one sought, so a gap in the table yields a
  // neighbour that must be rejected.
  if (it == table.end() || it->id != id) return std::nullopt;
  return std::string(it->text);
}

int CountStringId(int id, long n, char lang) {
  static constexpr struct {
    int many, one;
  } kSingular[] = {{58645, 91801}, {58662, 91802}, {58680, 91803}};
  const bool one = n == 1 || ((lang == 'F' || lang == 'f') && n == 0);
  if (!one) return id;
  for (const auto& s : kSingular)
    if (s.many == id) return s.one;
  return id;
}

std::string ClientsHeldByAnotherText(const std::string& path, char lang) {
  char text[1024];
  // Without the string, the "%s" fallback still shows the bare path. Text beyond 1023 characters
  // is cut.
  std::snprintf(text, sizeof text, ResourceString(kStrClientsHeldByAnother, lang).value_or("%s").c_str(),
                Utf8ToCp1252(path).c_str());
  return text;
}

}  // namespace kx::clist
