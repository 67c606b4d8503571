// A page-field source of values given by hand: for the command line and for tests.
#pragma once

#include <vector>

#include "clist/filters/page_field_source.h"

namespace kx::clist {

class PageFieldTable : public PageFieldSource {
 public:
  // Gives the field a value (page codes compared ignoring case); a later value replaces it.
  void Set(const char* page, int32_t field, double value);
  std::optional<double> PageField(const char* page, int32_t field) override;

 private:
  struct Entry {
    char page[4];
    int32_t field;
    double value;
  };
  std::vector<Entry> entries_;
};

}  // namespace kx::clist
