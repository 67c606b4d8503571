/*
 * Gives the expression evaluator the number behind a page field reference, after adding it to the
 * owner's list or looking it up there, as the switches say.
 */
#include "clist/filters/edit_filter_exp.h"

#include "clist/filters/page_field_ref.h"

namespace kx::clist {

// A return of -1 makes Evaluate fail with kExpOperandExpected; 1 accepts the value, which stays 0
// unless fetching is on.
int EditFilterExpTest::FieldValue(const char* name, double* value) {
  *value = 0;
  char page[4];
  int32_t field = 0;
  if (!ParsePageFieldRef(name, page, &field)) return -1;
  if (collect_ && owner_ && !owner_->Add(page, field)) return -1;
  if (fetch_ && owner_) *value = owner_->Lookup(page, field, source_);
  return 1;
}

}  // namespace kx::clist
