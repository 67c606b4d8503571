// The columns an export can carry, per return type: each column's tag (its bit in the batch's
// column selection), its title (a numbered string), the list-row field it takes
// and its width (negative: left-justified). T1 and T3 lists share the T1 table.
#pragma once

#include <span>
#include <string>

#include "clist/model/lst_rec.h"

namespace kx::clist {

struct ExportColumn {
  // What the column takes from the row: a field, or the last or first name of the T1 display
  // name (split at its first comma).
  enum class Source { kField, kLastName, kFirstName };
  int tag;
  int title;
  Source source;
  CLstRec::Field field;
  int width;
};

// The table of a return type (1 T1, 2 T2, 3 T3, 4 T5013).
std::span<const ExportColumn> ExportColumns(int plan);

// The column's title in the language ('F' French, else English).
std::string ExportColumnTitle(const ExportColumn& column, char language);

// The value of a column for a row: the field's text (the names split for T1).
std::string ExportColumnValue(const ExportColumn& column, const CLstRec& row);

}  // namespace kx::clist
