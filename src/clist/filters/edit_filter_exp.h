// The expression evaluator of the client filters: field references name computed page fields
// (page_field_ref.h). Three uses:
//   - no owner: checks an expression as typed (every reference valued 0);
//   - collect on: adds each distinct reference to the owner's list (21 distinct ones: error 4);
//   - fetch on: takes each reference's value from the owner's list, which fetches the values
//     of all its references from `source` at the first reference (absent ones are 0).
// Build one on the stack per Evaluate call and set the switches before it.
#pragma once

#include "clist/filters/exp_eval.h"
#include "clist/filters/field_ref_list.h"
#include "clist/filters/page_field_source.h"

namespace kx::clist {

class EditFilterExpTest : public ExpEval {
 public:
  EditFilterExpTest() = default;
  explicit EditFilterExpTest(FieldRefList* owner, PageFieldSource* source = nullptr)
      : owner_(owner), source_(source) {}
  ~EditFilterExpTest() override = default;

  void set_collect(bool on) { collect_ = on; }
  void set_fetch(bool on) { fetch_ = on; }

  int FieldValue(const char* name, double* value) override;

 private:
  uint8_t collect_ = 0;
  uint8_t fetch_ = 0;
  FieldRefList* owner_ = nullptr;
  PageFieldSource* source_ = nullptr;
};

}  // namespace kx::clist
