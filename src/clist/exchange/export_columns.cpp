/*
 * Builds the column tables of the T1, T2 and T5013 lists at compile time and turns a column into
 * its title or into its text for a row. Each table is a join of short runs, some shared and some
 * its own, and the order of the runs is the order of the columns. A caller picks the table with
 * ExportColumns, then passes its entries to ExportColumnTitle and ExportColumnValue. The tables
 * are constants, so the spans handed out stay valid for the whole run of the program.
 */
#include "clist/exchange/export_columns.h"

#include <algorithm>
#include <array>

#include "clist/common/resource_strings.h"
#include "clist/exchange/export_strings.h"
#include "suite/client_db.h"

namespace kx::clist {

namespace {
using S = ExportColumn::Source;
using R = CLstRec;

// Runs of columns that several tables share, in table order.
constexpr ExportColumn kAddressAndStatuses[] = {
    {7, 58615, S::kField, R::kLanguage, 4},
    {16, 58613, S::kField, R::kProvince, -3},
    {18, 58617, S::kField, R::kAddress, -40},
    {19, 58618, S::kField, R::kCity, -20},
    {20, 58619, S::kField, R::kPostal, -8},
    {21, 58621, S::kField, R::kAddrProvince, -3},
    {22, 58622, S::kField, R::kCountry, -5},
    {10, 58610, S::kField, R::kStatus1, -30},
    {11, 58760, S::kField, R::kStatus2, -30},
};
// A run of its own because the T5013 table leaves this column out.
constexpr ExportColumn kEfileMark[] = {{12, 58614, S::kField, R::kEfile, 2}};
constexpr ExportColumn kActivityToRestricted[] = {
    {13, 58611, S::kField, R::kActivity, -8},
    {14, 58612, S::kField, R::kPreparer, -6},
    {15, 58616, S::kField, R::kRestricted, 2},
};
constexpr ExportColumn kEmail[] = {{24, 58607, S::kField, R::kEmail, -40}};
// Tags jump from 29 to 34 here, as 30, 31 and 32 belong to T2 runs. A tag is a bit number in the
// batch's column selection, so renumbering one would make existing batches select another column.
constexpr ExportColumn kUserFields[] = {
    {28, 493, S::kField, R::kUser2, -20},
    {29, 821, S::kField, R::kUser3, -40},
    {34, 822, S::kField, R::kUser4, -40},
    {35, 823, S::kField, R::kUser5, -40},
    {36, 824, S::kField, R::kUser6, -40},
    {37, 825, S::kField, R::kEfileMessage, -40},
};

// The columns of the T1 table that no other table has, in three runs.
constexpr ExportColumn kT1Head[] = {
    {1, 58601, S::kField, R::kClient, 10},
    {2, 58602, S::kLastName, R::kName, -30},
    {3, kStrExportFirstName, S::kFirstName, R::kName, -20},
    {4, 58603, S::kField, R::kIdNumber, -12},
    {5, 58608, S::kField, R::kDate, -12},
    {6, 58609, S::kField, R::kAge, 4},
};
constexpr ExportColumn kT1Phones[] = {
    {8, 58604, S::kField, R::kPhone1, 20},
    {9, 58605, S::kField, R::kPhone2, 20},
    {23, 59403, S::kField, R::kPhone3, 20},
};
constexpr ExportColumn kT1Texts[] = {
    {25, 58620, S::kField, R::kKind, -20},
    {26, 83, S::kField, R::kMemo, -20},
    {27, 128, S::kField, R::kReference, -20},
};
// The same for T2 and T5013.
constexpr ExportColumn kT2Head[] = {
    {1, 58601, S::kField, R::kClient, 10},
    {2, 58602, S::kField, R::kName, -40},
    {4, 58626, S::kField, R::kIdNumber, -12},
    {30, 593, S::kField, R::kSecondNumber, -11},
    {5, 58623, S::kField, R::kDate, -12},
    {6, 58627, S::kField, R::kContact, -30},
};
// Only the T2 table has these two; T5013 takes the other T2 runs without them.
constexpr ExportColumn kT2Statuses[] = {
    {31, 594, S::kField, R::kStatus3, -30},
    {32, 595, S::kField, R::kStatus4, -30},
};
// Tags 8 and 9 take the second and first telephone, the reverse of the T1 run. Their titles are
// reversed to match, so field and title must be changed together.
constexpr ExportColumn kT2Phones[] = {
    {8, 58624, S::kField, R::kPhone2, 20},
    {9, 58625, S::kField, R::kPhone1, 20},
    {23, 58606, S::kField, R::kPhone3, 20},
};

// The runs one after another.
template <size_t N, typename... Runs>
constexpr std::array<ExportColumn, N> Join(const Runs&... runs) {
  std::array<ExportColumn, N> out{};
  // The fold over the comma operator handles the runs from left to right, and n carries on from
  // one run to the next.
  size_t n = 0;
  ((std::for_each(std::begin(runs), std::end(runs), [&](const ExportColumn& c) { out[n++] = c; })),
   ...);
  // Reaching a throw while a constant is computed stops the build, so a run that is too short for
  // N is caught here. Too many columns fail earlier, by writing past the array.
  if (n != N) throw "the runs do not fill the table";  // refused at compile time
  return out;
}

// The count is the sum of the runs: 6 + 9 + 1 + 3 + 3 + 1 + 3 + 6 = 32. Adding a column to a
// shared run means raising the count of each table that uses it.
constexpr auto kT1 = Join<32>(kT1Head, kAddressAndStatuses, kEfileMark, kActivityToRestricted,
                              kT1Phones, kEmail, kT1Texts, kUserFields);
constexpr auto kT2 = Join<31>(kT2Head, kAddressAndStatuses, kT2Statuses, kEfileMark,
                              kActivityToRestricted, kT2Phones, kEmail, kUserFields);
constexpr auto kT5013 = Join<28>(kT2Head, kAddressAndStatuses, kActivityToRestricted, kT2Phones,
                                 kEmail, kUserFields);

std::string TrimLeadingBlanks(std::string s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}
}  // namespace

// Any plan other than T2 and T5013 gets the T1 table, an unknown number included.
std::span<const ExportColumn> ExportColumns(int plan) {
  if (plan == kPlanT2) return kT2;
  if (plan == kPlanT5013) return kT5013;
  return kT1;
}

std::string ExportColumnTitle(const ExportColumn& column, char language) {
  // A title missing from the strings becomes an empty text, not an error.
  return ResourceString(column.title, language).value_or("");
}

// The name is split at its first comma only: "Roy, Luc, Jr" gives the last name "Roy" and the
// first name "Luc, Jr". Without a comma, the last name is the whole text up to 30 characters,
// since npos loses to 30 in the min, and the first name is empty.
std::string ExportColumnValue(const ExportColumn& column, const CLstRec& row) {
  const std::string text = row.Get(column.field);
  if (column.source == S::kField) return text;
  const size_t comma = text.find(',');
  if (column.source == S::kLastName)
    return text.substr(0, std::min(comma, size_t(30)));
  return comma == std::string::npos ? "" : TrimLeadingBlanks(text.substr(comma + 1));
}

}  // namespace kx::clist
