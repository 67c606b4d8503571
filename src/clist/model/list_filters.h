// The list's filters as the row builder asks for them: the numbered catalogue of the return
// type and year, and the one active filter whose test the cursors hold.
#pragma once

#include <string>

#include "row_builder.h"

namespace kx::clist {

class ActiveFilter;
class FilterCatalogue;

class CatalogueFilters : public ListFilters {
 public:
  // Neither is owned; both outlive this object.
  CatalogueFilters(const FilterCatalogue& catalogue, ActiveFilter& filter)
      : catalogue_(catalogue), filter_(filter) {}

  int Count() override;
  // Loads entry `id` into the active filter; the preparer is the filter's user id when its
  // user criterion is on.
  bool Activate(int id, std::string* preparer) override;
  // The active filter, entry 0 (no filter) included: it passes every client at once unless
  // the list window's status switch is on, which holds for every entry.
  RecordFilter* Active() override;

 private:
  const FilterCatalogue& catalogue_;
  ActiveFilter& filter_;
};

}  // namespace kx::clist
