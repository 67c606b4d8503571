/*
 * Keeps the values in a plain list that both methods search from the front; Set updates a match in
 * place, so a field has at most one entry.
 */
#include "clist/filters/page_field_table.h"

#include <cstring>

#include "clist/filters/page_field_ref.h"

namespace kx::clist {

void PageFieldTable::Set(const char* page, int32_t field, double value) {
  for (auto& e : entries_)
    if (e.field == field && SamePageCode(e.page, page)) {
      e.value = value;
      return;
    }
  // Zeroed first, so that page[3] stays NUL after strncpy copies up to three characters.
  Entry e{};
  std::strncpy(e.page, page, 3);
  e.field = field;
  e.value = value;
  entries_.push_back(e);
}

std::optional<double> PageFieldTable::PageField(const char* page, int32_t field) {
  for (const auto& e : entries_)
    if (e.field == field && SamePageCode(e.page, page)) return e.value;
  return std::nullopt;
}

}  // namespace kx::clist
