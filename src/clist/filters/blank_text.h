// Blank trimming, filling and bounded copying of NUL-terminated 8-bit texts, for the
// blank-padded fixed-width fields of the suite's records.
#pragma once

#include <cstddef>

namespace kx::clist {

// True for a null pointer or a text of blanks only (the empty text included).
bool IsBlank(const char* text);

// Removes trailing blanks in place; returns the new length (0 for a null pointer).
int TrimRight(char* text);

// Removes leading blanks in place.
void TrimLeft(char* text);

// Pads a shorter text with blanks to `length`, cuts a longer one, and writes a NUL at
// `length`: the buffer must hold length + 1 bytes.
void PadRight(char* text, int length);

// Copies at most size - 1 characters and a NUL (nothing when size is 0); a null source gives
// an empty text. Returns the number of characters copied.
size_t CopyBounded(char* destination, const char* source, size_t size);

}  // namespace kx::clist
