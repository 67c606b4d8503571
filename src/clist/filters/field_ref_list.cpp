/*
 * Keeps distinct page and field pairs in a fixed array and loads their values together on the
 * first Lookup after Clear or Invalidate. Later Lookups read the stored values until one of those
 * is called again.
 */
#include "clist/filters/field_ref_list.h"

#include <cstring>

#include "clist/filters/page_field_ref.h"

namespace kx::clist {

void FieldRefList::Clear() {
  count_ = 0;
  fetched_ = false;
}

int FieldRefList::Find(const char* page, int32_t field) const {
  for (int i = 0; i < count_; ++i)
    if (refs_[i].field == field && SamePageCode(refs_[i].page, page)) return i;
  return -1;
}

bool FieldRefList::Add(const char* page, int32_t field) {
  // Looking for a duplicate first lets a known pair succeed even when the list is full.
  if (Find(page, field) >= 0) return true;
  if (count_ == kCapacity) return false;
  FieldRef& r = refs_[count_++];
  std::strncpy(r.page, page, 3);
  // strncpy writes no NUL when the code has 3 or more characters.
  r.page[3] = 0;
  r.field = field;
  r.value = 0;
  return true;
}

void FieldRefList::Fetch(PageFieldSource* source) {
  for (int i = 0; i < count_; ++i) refs_[i].value = 0;
  // Set even without a source, so the zeros count as fetched.
  fetched_ = true;
  if (!source) return;
  for (int i = 0; i < count_; ++i) {
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = SamePageCode(refs_[k].page, refs_[i].page);
    // The first entry of a page has already read all its fields: pages A, B, A are read in the
    // order 0, 2, 1.
    if (seen) continue;
    for (int j = i; j < count_; ++j) {
      if (!SamePageCode(refs_[j].page, refs_[i].page)) continue;
      if (auto v = source->PageField(refs_[i].page, refs_[j].field)) refs_[j].value = *v;
    }
  }
}

double FieldRefList::Lookup(const char* page, int32_t field, PageFieldSource* source) {
  if (!fetched_) Fetch(source);
  int i = Find(page, field);
  return i < 0 ? 0 : refs_[i].value;
}

}  // namespace kx::clist
