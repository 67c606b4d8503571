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
  // Null while entry 0 (no filter) is active: every client passes without a test.
  RecordFilter* Active() override;

 private:
  const FilterCatalogue& catalogue_;
  ActiveFilter& filter_;
  int active_ = 0;
};

}  // namespace kx::clist
