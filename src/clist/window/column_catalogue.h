// The columns each return type can show. A column is known by its tag (1 to 37, the same
// across return types and in the stored settings) and by its slot, its place in the catalogue
// of the running return type (0 to 37).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clist/model/lst_rec.h"

namespace kx::clist {

struct Settings;

constexpr int kColumnSlots = 38;  // slots 0..37; tags are below this too

// Where a cell's text is read: a field of the row's block (never read past its width), or
// the display-name buffer.
struct ColumnSource {
  enum Kind : uint8_t { None, Block, DisplayName } kind = None;
  CLstRec::Field field{0, 0};  // for Block
};

// One row of a catalogue table.
struct CatalogueEntry {
  int tag;
  int titleId;          // numbered string of the column title
  ColumnSource source;
  const char* sample;   // width basis: a sample text, or null for a character count
  int chars;            // the character count when there is no sample
  int indent;           // >0: left-aligned, inset; <0: right-aligned, inset by its size
};

// The catalogue of a return type (1 T1, 2 T2, 3 T3, 4 T5013), in slot order; empty for
// any other value. Sizes: 32, 31, 28, 28.
std::span<const CatalogueEntry> ColumnCatalogue(int plan);

// The tags shown when there is no usable stored choice.
std::vector<int> DefaultColumnTags(int plan, const Settings& settings);
// The tags the field chooser's Defaults button ticks.
std::vector<int> ChooserDefaultTags(int plan, const Settings& settings);

// The list type (the host's 0..12) a header click on `slot` selects, or -1 when the slot has
// no list type of its own and sorts only as a column.
int ColumnListType(int plan, int slot);

}  // namespace kx::clist
