// PQSimpleRdr: the suite's simple client keyword reader, kept for its interface. It reads
// nothing: every keyword is absent.
#pragma once

#include <cstdint>

namespace kx::clist {

class PQSimpleRdr {
 public:
  PQSimpleRdr() = default;
  ~PQSimpleRdr() { second_ = 0; }

  // Both answer false without reading anything.
  bool InitClient(long client);
  bool GetData(const char* name, int index, char* buffer, unsigned length);

  int32_t First() const { return first_; }
  int32_t Second() const { return second_; }

 private:
  int32_t first_ = 0, second_ = 0;
};

}  // namespace kx::clist
