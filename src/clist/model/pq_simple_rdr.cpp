/*
 * Answers false to every request and leaves the caller's buffer untouched.
 */
#include "pq_simple_rdr.h"

namespace kx::clist {

bool PQSimpleRdr::InitClient(long) { return false; }

bool PQSimpleRdr::GetData(const char*, int, char*, unsigned) { return false; }

}  // namespace kx::clist
