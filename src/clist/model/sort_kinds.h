// The host's list types and the sort kinds they select. Each list type 0 to 12 names one sort
// kind (1 to 28), and each sort kind one cursor, plain or family, over one key of the client
// file.
#pragma once

namespace kx::clist {

constexpr int kMaxListType = 12;

// The sort kind of list type 0 to 12 for a return type (list type 1 is sort kind 8 on T1, 23
// on the other plans); 0 for a type outside 0 to 12.
int SortKindOfListType(unsigned listType, int plan);

// Whether the rows of a sort kind are families: each head followed by its members.
bool IsFamilySortKind(int kind);

}  // namespace kx::clist
