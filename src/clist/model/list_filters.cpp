/*
 * Forwards count, activation and lookup to the catalogue and the active filter it refers to.
 */
#include "list_filters.h"

#include "clist/filters/active_filter.h"
#include "clist/filters/filter_catalogue.h"

namespace kx::clist {

int CatalogueFilters::Count() { return catalogue_.FilterCount(); }

bool CatalogueFilters::Activate(int id, std::string* preparer) {
  // Cleared first, so a refused id or a filter without a user id leaves it empty.
  if (preparer) preparer->clear();
  if (!catalogue_.Exists(id) || !filter_.ActivateEntry(catalogue_, id)) return false;
  std::string user;
  if (preparer && filter_.FilterUserId(&user)) *preparer = user;
  return true;
}

RecordFilter* CatalogueFilters::Active() { return &filter_; }

}  // namespace kx::clist
