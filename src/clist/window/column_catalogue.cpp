/*
 * Holds the column tables of the four plans as static data and looks them up by plan number. T1
 * and T2 are written out in full; T3 and T5013 are built from T2 once, during static
 * initialisation, so a change to a T2 entry reaches them too unless they override it. The order of
 * a table is the slot order, and ColumnListType is tied to those positions. The two default lists
 * hold tags instead, some of them switched on by the settings. An unknown plan gets an empty span
 * or list.
 */
#include "clist/window/column_catalogue.h"

#include <algorithm>

#include "clist/common/settings.h"

namespace kx::clist {
namespace {

using R = CLstRec;

constexpr ColumnSource Block(CLstRec::Field f) { return {ColumnSource::Block, f}; }
constexpr ColumnSource kDisplayName{ColumnSource::DisplayName, {0, 0}};

// Entries with a sample text or a character count; indent 8 unless given.
constexpr CatalogueEntry S(int tag, int title, ColumnSource src, const char* sample,
                           int indent = 8) {
  // The sample has two uses: it sets the column's automatic width, and ColumnDesc::ShownChars
  // takes its length as the most characters a cell shows. "ABCDEF" therefore cuts the text at six
  // characters, and blanks in a sample count as well.
  return {tag, title, src, sample, 0, indent};
}
constexpr CatalogueEntry N(int tag, int title, ColumnSource src, int chars) {
  // Without a sample the automatic width is the count times the font's average character width,
  // and the count is also the limit on the text.
  return {tag, title, src, nullptr, chars, 8};
}

constexpr CatalogueEntry kClientNumber = S(1, 58601, Block(R::kClient), "999999999", -1);
constexpr CatalogueEntry kLettersCol = S(33, 57602, Block(R::kLetters), "ABCDEF");

// ColumnListType answers for slots 0, 2, 3 and 4 of this table by position, so an entry inserted
// among them must be matched there. A tag must stay below kColumnSlots, since CListColumns uses it
// as an array index, and must occur once, or the later entry takes over the tag's slot.
const CatalogueEntry kT1[] = {
    kClientNumber,
    kLettersCol,
    N(2, 58602, kDisplayName, 25),
    S(4, 58603, Block(R::kIdNumber), "999-999-999"),
    S(5, 58608, Block(R::kDate), "31-12-1999"),
    S(6, 58609, Block(R::kAge), " Age on ", -3),
    S(7, 58615, Block(R::kLanguage), " Language "),
    N(8, 58604, Block(R::kPhone1), 22),
    N(9, 58605, Block(R::kPhone2), 22),
    N(23, 59403, Block(R::kPhone3), 22),
    N(10, 58610, Block(R::kStatus1), 50),
    N(11, 58760, Block(R::kStatus2), 50),
    N(25, 58620, Block(R::kKind), 20),
    N(26, 83, Block(R::kMemo), 40),
    N(27, 128, Block(R::kReference), 20),
    S(12, 58614, Block(R::kEfile), " Efile "),
    S(13, 58611, Block(R::kActivity), " Last activity "),
    S(14, 58612, Block(R::kPreparer), " Accountant "),
    S(15, 58616, Block(R::kRestricted), " Resticted   "),
    S(16, 58613, Block(R::kProvince), " Province of residence "),
    N(18, 58617, Block(R::kAddress), 40),
    N(19, 58618, Block(R::kCity), 20),
    S(20, 58619, Block(R::kPostal), " Postal code "),
    S(21, 58621, Block(R::kAddrProvince), " Province "),
    S(22, 58622, Block(R::kCountry), " Country "),
    N(24, 58607, Block(R::kEmail), 30),
    N(28, 493, Block(R::kUser2), 40),
    N(29, 821, Block(R::kUser3), 40),
    N(34, 822, Block(R::kUser4), 40),
    N(35, 823, Block(R::kUser5), 40),
    N(36, 824, Block(R::kUser6), 40),
    N(37, 825, Block(R::kEfileMessage), 40),
};

// Tag 30 in slot 4 moves the date, tag 5, to slot 5, one further than in T1 and T3; ColumnListType
// allows for that.
const CatalogueEntry kT2[] = {
    kClientNumber,
    kLettersCol,
    N(2, 58602, Block(R::kName), 40),
    N(4, 58626, Block(R::kIdNumber), 22),
    N(30, 593, Block(R::kSecondNumber), 15),
    S(5, 58623, Block(R::kDate), " Fin d'exercise "),
    N(6, 58627, Block(R::kContact), 30),
    S(7, 58615, Block(R::kLanguage), " Language "),
    N(8, 58624, Block(R::kPhone2), 22),
    N(9, 58625, Block(R::kPhone1), 22),
    S(23, 58606, Block(R::kPhone3), "T : (999) 999-9999"),
    N(10, 58610, Block(R::kStatus1), 50),
    N(11, 58760, Block(R::kStatus2), 50),
    N(31, 594, Block(R::kStatus3), 50),
    N(32, 595, Block(R::kStatus4), 50),
    S(12, 58614, Block(R::kEfile), " Efile "),
    S(13, 58611, Block(R::kActivity), " Derniere activite "),
    S(14, 58612, Block(R::kPreparer), " Accountant "),
    S(15, 58616, Block(R::kRestricted), " Restricted   "),
    N(18, 58617, Block(R::kAddress), 40),
    N(19, 58618, Block(R::kCity), 20),
    N(20, 58619, Block(R::kPostal), 12),
    S(21, 58621, Block(R::kAddrProvince), " Province "),
    S(22, 58622, Block(R::kCountry), " Country "),
    N(24, 58607, Block(R::kEmail), 30),
    N(28, 493, Block(R::kUser2), 40),
    N(29, 821, Block(R::kUser3), 40),
    N(34, 822, Block(R::kUser4), 40),
    N(35, 823, Block(R::kUser5), 40),
    N(36, 824, Block(R::kUser6), 40),
    N(37, 825, Block(R::kEfileMessage), 40),
};

// T3 and T5013 are T2's columns with a few left out and a few changed.
std::vector<CatalogueEntry> FromT2(std::initializer_list<int> tags,
                                   std::initializer_list<CatalogueEntry> changed) {
  std::vector<CatalogueEntry> out;
  for (int tag : tags) {
    // A changed entry wins over T2's own. It can also supply a tag that T2 lacks, as T3 does with
    // tag 16.
    auto own = std::find_if(changed.begin(), changed.end(),
                            [tag](const CatalogueEntry& e) { return e.tag == tag; });
    if (own != changed.end()) {
      out.push_back(*own);
      continue;
    }
    // The search result is dereferenced unchecked, so a tag without a changed entry must be
    // present in kT2.
    out.push_back(*std::find_if(std::begin(kT2), std::end(kT2),
                                [tag](const CatalogueEntry& e) { return e.tag == tag; }));
  }
  return out;
}

// T2's 31 tags less 12, 30, 31 and 32, plus 16, make the 28 columns. The order comes from the tag
// list, not from kT2.
const std::vector<CatalogueEntry> kT3 =
    FromT2({1, 33, 2, 4, 5, 6, 7, 8, 9, 23, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 22, 24, 28,
            29, 34, 35, 36, 37},
           {N(2, 58209, Block(R::kName), 40), N(4, 58210, Block(R::kIdNumber), 22),
            S(16, 58613, Block(R::kProvince), "MM")});

const std::vector<CatalogueEntry> kT5013 =
    FromT2({1, 33, 2, 4, 30, 5, 6, 7, 8, 9, 23, 10, 11, 13, 14, 15, 18, 19, 20, 21, 22, 24, 28,
            29, 34, 35, 36, 37},
           {N(4, 1091, Block(R::kIdNumber), 22)});

bool T1SecondStatus(const Settings& s) { return (s.efileOptions & 0x80) != 0; }

// Tags of `all` without those whose condition fails.
std::vector<int> Keep(std::initializer_list<std::pair<int, bool>> all) {
  // The tags that pass keep the order in which they were given.
  std::vector<int> out;
  for (auto [tag, on] : all)
    if (on) out.push_back(tag);
  return out;
}

}  // namespace

// The span refers to static tables, so pointers to its entries stay valid after the call.
std::span<const CatalogueEntry> ColumnCatalogue(int plan) {
  switch (plan) {
    case 1: return kT1;
    case 2: return kT2;
    case 3: return kT3;
    case 4: return kT5013;
    default: return {};
  }
}

// For T1 the second status column, tag 11, depends on a bit of efileOptions; the other plans look
// at chooserCode instead. CListColumns::UseDefaults uses the result as a set, because it orders
// the columns by tag itself.
std::vector<int> DefaultColumnTags(int plan, const Settings& s) {
  const int code = s.chooserCode;
  switch (plan) {
    case 1:
      return Keep({{1, true}, {2, true}, {4, true}, {5, true}, {7, true}, {10, true},
                   {11, T1SecondStatus(s)}, {13, true}, {14, true}, {15, true}, {16, true}});
    case 2:
      // The code has one value, so at most one of 11, 31 and 32 is on: code 9 gives 1, 2, 5, 10,
      // 31, 13, 14, 15.
      return Keep({{1, true}, {2, true}, {5, true}, {10, true}, {11, code == 2},
                   {31, code == 9}, {32, code == 12}, {13, true}, {14, true}, {15, true}});
    case 3:
      return Keep({{1, true}, {2, true}, {4, true}, {5, true}, {7, true}, {10, true},
                   {11, code == 2}, {13, true}, {14, true}, {15, true}, {16, true}});
    case 4:
      return Keep({{1, true}, {2, true}, {5, true}, {10, true}, {11, code == 2}, {13, true},
                   {14, true}, {15, true}});
    default:
      return {};
  }
}

// Differs from DefaultColumnTags by plan: T1 drops 4, 7 and 16 and adds 6, 12 and 37, T2 adds 37,
// T3 drops 4, 7 and 16, and T5013 is the same.
std::vector<int> ChooserDefaultTags(int plan, const Settings& s) {
  const int code = s.chooserCode;
  switch (plan) {
    case 1:
      return Keep({{1, true}, {2, true}, {5, true}, {6, true}, {10, true},
                   {11, T1SecondStatus(s)}, {12, true}, {13, true}, {14, true}, {15, true},
                   {37, true}});
    case 2:
      return Keep({{1, true}, {2, true}, {5, true}, {10, true}, {11, code == 2},
                   {31, code == 9}, {32, code == 12}, {13, true}, {14, true}, {15, true},
                   {37, true}});
    case 3:
    case 4:
      return Keep({{1, true}, {2, true}, {5, true}, {10, true}, {11, code == 2}, {13, true},
                   {14, true}, {15, true}});
    default:
      return {};
  }
}

// The cases are slots, not tags, and must follow the tables. The date column shows why the plan
// matters: it is slot 4 in T1 and T3, giving 7 and 1, but slot 5 in T2 and T5013, giving 1.
int ColumnListType(int plan, int slot) {
  switch (slot) {
    case 0: return 2;
    case 2: return plan == 1 ? 1 : 0;
    case 3: return plan == 1 ? 8 : -1;
    case 4: return plan == 1 ? 7 : plan == 3 ? 1 : -1;
    case 5: return plan == 2 || plan == 4 ? 1 : -1;
    default: return -1;
  }
}

}  // namespace kx::clist
