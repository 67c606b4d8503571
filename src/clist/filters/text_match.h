// Accent-folded comparison of 8-bit texts: "Côté", "COTE" and "cote" are the same text.
#pragma once

namespace kx::clist {

// The comparable upper-case form of a character (the client database's key folding).
char FoldChar(char c);

// Compares exactly `count` folded characters of a and b, NULs included: -1, 0 or 1.
// Both texts must have `count` readable bytes.
int FoldCompare(const char* a, const char* b, int count);

// Matches the first `count` characters of text against pattern: "*" in the pattern accepts the
// rest, "?" accepts any character, every other character must equal after folding.
// Both texts must have `count` readable bytes (a NUL is compared like any character).
bool WildcardMatch(const char* text, const char* pattern, int count);

}  // namespace kx::clist
