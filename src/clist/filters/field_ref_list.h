// The distinct page fields that the active filter's expression refers to (at most 20), with
// their values for the client being tested. Filled while the expression is compiled with the
// collect switch on; read while it is evaluated with the fetch switch on.
#pragma once

#include <cstdint>

#include "clist/filters/page_field_source.h"

namespace kx::clist {

struct FieldRef {
  char page[4];   // 3 characters and a NUL
  int32_t field;
  double value;
};

class FieldRefList {
 public:
  static constexpr int kCapacity = 20;

  // No references and no values.
  void Clear();
  // Adds the pair unless it is there already (page codes compared ignoring case); false when
  // a new pair does not fit.
  bool Add(const char* page, int32_t field);
  // Index of the pair, or -1.
  int Find(const char* page, int32_t field) const;

  int size() const { return count_; }
  const FieldRef& operator[](int i) const { return refs_[i]; }

  // The values belong to no client any more; the next Lookup fetches them again.
  void Invalidate() { fetched_ = false; }
  bool fetched() const { return fetched_; }

  // Sets every value to 0, then reads each from `source` (page by page, in list order);
  // absent fields, and every field when `source` is null, stay 0. The values are then fetched.
  void Fetch(PageFieldSource* source);

  // The value of the pair, fetching all values first when they are not fetched; 0 for a pair
  // not in the list.
  double Lookup(const char* page, int32_t field, PageFieldSource* source);

 private:
  FieldRef refs_[kCapacity] = {};
  int count_ = 0;
  bool fetched_ = false;
};

}  // namespace kx::clist
