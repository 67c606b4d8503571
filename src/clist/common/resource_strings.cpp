#include "clist/common/resource_strings.h"

#include <algorithm>
#include <cstdio>

namespace kx::clist {

std::optional<std::string> ResourceString(int id, char lang) {
  std::span<const ResourceStringEntry> table =
      (lang == 'F' || lang == 'f') ? FrenchStrings() : EnglishStrings();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const ResourceStringEntry& e, int v) { return e.id < v; });
  if (it == table.end() || it->id != id) return std::nullopt;
  return std::string(it->text);
}

std::string ClientsHeldByAnotherText(const std::string& path, char lang) {
  char text[1024];
  std::snprintf(text, sizeof text, ResourceString(kStrClientsHeldByAnother, lang).value_or("%s").c_str(),
                path.c_str());
  return text;
}

}  // namespace kx::clist
