// The record test a list cursor asks about every client it steps over: does this database
// record pass the active filter? `mode` is the cursor's mode (-1 without a file, else 0).
#pragma once

#include <cstdint>

namespace kx::clist {

class RecordFilter {
 public:
  virtual ~RecordFilter() = default;
  virtual bool ClientPasses(const uint8_t* record, int mode) = 0;
  // The list window's extra status rule, set before every filter change; a filter without
  // one ignores it.
  virtual void SetStatusSwitch(bool) {}
};

}  // namespace kx::clist
