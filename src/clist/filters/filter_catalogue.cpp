/*
 * Builds numbered filter records from the setup file and writes edited ones back. A load starts
 * from the defaults, lays stored bytes or a fixed definition over them, then passes the record
 * through Normalise, which also applies the user's rights. Damage is looked for twice: in the raw
 * bytes before Normalise, which would wipe the evidence, and in the active criteria afterwards. A
 * save copies the record into an image of the block, writes just the fields of that entry and then
 * commits them. Apart from the context and the reference to the setup file, no state is shared
 * between calls.
 */
#include "clist/filters/filter_catalogue.h"

#include <algorithm>
#include <cstring>

#include "clist/filters/text_match.h"
#include "clist/common/resource_strings.h"
#include "clist/common/settings.h"
#include "suite/keyword_list.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"

namespace kx::clist {
namespace {

using R = FilterRec_t;

constexpr const char* kSpareEnglish = "SPARE FILTER";
constexpr const char* kSpareFrench = "FILTRE LIBRE";

struct Predefined {
  const char* english;
  const char* french;
  const char* expression;
};
// The escape \xF4 ends at the t, which is no hex digit; a letter from a to f there would be taken
// into the escape.
constexpr Predefined kFamilyTaxCut{
    "Family Tax Cut", "Baisse d'imp\xF4t pour familles",
    "((%SC9:12 > 0) %OR (%SE5:12 > 0) %OR (%SC9:112 > 0) %OR (%SE5:112 > 0)) %AND "
    "((%S03:360 >0) %OR (%SG9:360 > 0))"};
constexpr Predefined kAdditionalContribution{"Additional contribution",
                                             "Contribution additionnelle", "(%A42:2044 > 0)"};

// The name of a record from offset 2, trailing blanks dropped.
std::string TrimmedName(const FilterRec_t& rec) {
  std::string name = rec.Name();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// The lengths must agree first, so a name that merely begins with the spare name is not taken for
// it.
bool SameFolded(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  return a.size() == n && FoldCompare(a.data(), b, int(n)) == 0;
}

}  // namespace

FilterContext FilterContext::FromSettings(const Settings& s) {
  FilterContext c;
  c.plan = s.plan;
  c.year = s.year;
  c.language = s.language;
  c.userId = s.userId;
  c.seesAllUsers = s.SeesAllUsers();
  c.sixDigitUserIds = s.sixDigitUserIds;
  return c;
}

const CKwList& FilterContext::Keywords() const {
  return keywords ? *keywords : CKwList::Suite();
}

uint32_t FilterExpressionOffset(int n) { return SetupBlock::FilterExpression(n).offset; }

// The flags are rebuilt from zero out of the fields, so a bit with no field behind it, such as a
// queue flag, is lost.
void ComputeFilterFlags(FilterRec_t* rec) {
  uint32_t flags = 0;
  if (!rec->AnyUser()) {
    flags |= kFltUser;
    std::string id = rec->UserId();
    // Both pads and cuts: "J" becomes "J" and three blanks, and a longer id loses its tail.
    id.resize(R::kUserWidth, ' ');
    rec->SetUserId(id);
  }
  rec->bytes[R::kUserEnd] = 0;

  // One unset bound unsets the pair, so a one-sided range is no criterion. Days 30 and 10 are
  // stored as 10 and 30; dates 500 and -10000 both become -9999. Zero is a real bound.
  auto range = [&](int32_t from, int32_t to, uint32_t flag, auto store) {
    if (from < kFilterUnset + 1 || to < kFilterUnset + 1) {
      store(kFilterUnset, kFilterUnset);
      return;
    }
    store(std::min(from, to), std::max(from, to));
    flags |= flag;
  };
  range(rec->DaysFrom(), rec->DaysTo(), kFltDays,
        [&](int32_t a, int32_t b) { rec->SetDays(a, b); });
  range(rec->DateFrom(), rec->DateTo(), kFltDates,
        [&](int32_t a, int32_t b) { rec->SetDates(a, b); });

  if (rec->StatusAreaUsed()) flags |= kFltStatus;
  for (int i = 0; i < int(R::kKeywordSlots); ++i)
    if (rec->KeywordId(i) != 0) flags |= kFltKeywords;
  if (rec->ExpressionUsed()) flags |= kFltExpression;
  rec->SetFlags(flags);
}

// The setup file is held by reference and must outlive the catalogue.
FilterCatalogue::FilterCatalogue(const SetupFile& setup, FilterContext context)
    : setup_(setup), ctx_(std::move(context)) {}

// A count one lower hides entry 11 and a count of 13 reveals entry 12, because Exists compares the
// number with this count.
int FilterCatalogue::FilterCount() const {
  if (ctx_.plan == 3) return ctx_.year < 2015 ? 11 : 12;
  if (ctx_.plan == 4) return ctx_.year < 2014 ? 11 : 12;
  if (ctx_.plan == 1 && (ctx_.year == 2014 || ctx_.year == 2015)) return 13;
  return 12;
}

std::string FilterCatalogue::Text(int id, const char* fallback) const {
  auto text = ResourceString(id, ctx_.language);
  return text && !text->empty() ? *text : std::string(fallback);
}

void FilterCatalogue::FilterDefaults(FilterRec_t* rec) const {
  *rec = FilterRec_t();
  rec->bytes[0] = rec->bytes[1] = ' ';
  rec->SetName(Text(kStrSpareFilter, ctx_.language == 'F' ? kSpareFrench : kSpareEnglish));
  rec->SetDays(kFilterUnset, kFilterUnset);
  rec->SetDates(kFilterUnset, kFilterUnset);
  if (ctx_.seesAllUsers) {
    rec->SetUserId("*   ");
  } else {
    rec->SetUserId(ctx_.userId);
    // Without this flag the user id would be stored but not count as a criterion.
    rec->SetFlags(kFltUser);
  }
}

bool FilterCatalogue::LoadFilter(int n, FilterRec_t* rec, FilterDamage* damage) const {
  FilterDefaults(rec);
  FilterDamage found;
  bool ok = n == kFilterNone;
  if (n >= SetupBlock::kFirstStoredFilter && n <= SetupBlock::kLastStoredFilter) {
    std::string ignored;
    SetupField head = SetupBlock::FilterHead(n);
    setup_.Read(head.offset, rec->bytes, head.width, &ignored);
    // The older copy covers just the first part of the head, flags included. The keyword values
    // lie beyond it and stay as the head gave them.
    if (rec->Flags() == 0 && ctx_.year < 2023) {
      SetupField older = SetupBlock::FilterOlderCopy(n);
      setup_.Read(older.offset, rec->bytes, older.width, &ignored);
    }
    SetupField expr = SetupBlock::FilterExpression(n);
    setup_.Read(expr.offset, rec->bytes + R::kExpression, expr.width, &ignored);
    // Entry 1 and an entry never saved (no criteria) become defaults: nothing of them is used.
    if (n >= kFilterFirstUser && rec->Flags() != 0) InspectStoredBytes(*rec, &found);
    ok = true;
  } else if (n == kFilterPrintQueue || n == kFilterEfileQueue) {
    bool print = n == kFilterPrintQueue;
    rec->SetNameAtOne(ctx_.language == 'F'
                          ? (print ? "File d'attente d'impression" : "File d'attente de TED")
                          : (print ? "Print queue" : "EFILE queue"));
    // The bit is added to the flags from the defaults; for a user limited to his own clients
    // Normalise then reduces them to the user criterion.
    rec->SetFlags(rec->Flags() | (print ? kFltPrintQueue : kFltEfileQueue));
    ok = true;
  } else if (n == kFilterPredefined && (ctx_.year == 2014 || ctx_.year == 2015)) {
    const Predefined& p = ctx_.year == 2014 ? kFamilyTaxCut : kAdditionalContribution;
    rec->SetNameAtOne(ctx_.language == 'F' ? p.french : p.english);
    rec->SetFlags(rec->Flags() | kFltExpression);
    rec->SetExpression(p.expression);
    ok = true;
  }
  // Runs for a refused number too: 13 has no flags or the user flag alone, so the caller still
  // gets a usable record.
  Normalise(n, rec);
  if (damage) {
    if (n >= kFilterFirstUser && n <= SetupBlock::kLastStoredFilter)
      InspectCriteria(*rec, ctx_.plan, ctx_.Keywords(), &found);
    *damage = found;
  }
  return ok;
}

// Entries 0 and 1 are rebuilt from the defaults, whatever was stored for them. Another entry
// without flags counts as never saved and becomes a spare one.
void FilterCatalogue::Normalise(int n, FilterRec_t* rec) const {
  if (n == kFilterNone) {
    FilterDefaults(rec);
    rec->SetName(Text(kStrNoFilter, "No filter"));
    rec->SetUserId("*   ");
  } else if (n == kFilterOwnClients) {
    FilterDefaults(rec);
    rec->SetName(Text(kStrYourClientsOnly, "Your clients only"));
    rec->SetUserId(ctx_.userId);
    rec->SetFlags(kFltUser);
  } else if (rec->Flags() == 0) {
    FilterDefaults(rec);
  }
  if (!ctx_.seesAllUsers) {
    // Replaces the flags instead of adding to them, which switches off the other criteria while
    // their fields stay filled.
    rec->SetFlags(kFltUser);
    rec->SetUserId(ctx_.userId);
  }
  // Byte 1 is left alone because the queue and predefined names start there.
  rec->bytes[0] = ' ';
  rec->bytes[R::kNameEnd] = 0;
  rec->bytes[R::kUserEnd] = 0;
  // Ends an expression that fills its field, leaving 119 characters of 120.
  rec->bytes[R::kLast] = 0;
  if (rec->StatusAreaMarkedUnset()) rec->ClearStatusArea();
  std::string name = TrimmedName(*rec);
  // A spare name saved in one language is shown in the user's current one; the criteria stay as
  // they are.
  if (SameFolded(name, kSpareEnglish) || SameFolded(name, kSpareFrench))
    rec->SetName(Text(kStrSpareFilter, ctx_.language == 'F' ? kSpareFrench : kSpareEnglish));
}

bool FilterCatalogue::SaveFilter(int n, const FilterRec_t& rec, std::string* error) const {
  if (n < SetupBlock::kFirstStoredFilter || n > SetupBlock::kLastStoredFilter) {
    if (error) *error = "filter " + std::to_string(n) + " is not a stored filter (1 to 9)";
    return false;
  }
  SetupBlock image;
  std::vector<SetupField> fields;
  SetupField head = SetupBlock::FilterHead(n);
  std::memcpy(image.At(head), rec.bytes, head.width);
  fields.push_back(head);
  if (n > 1) {
    SetupField expr = SetupBlock::FilterExpression(n);
    std::memcpy(image.At(expr), rec.bytes + R::kExpression, expr.width);
    fields.push_back(expr);
  }
  // The older copy must follow the head. If an entry is saved without criteria, its zero flags
  // send LoadFilter to this copy, and a stale one would bring the former filter back.
  if (ctx_.year < 2023) {
    SetupField older = SetupBlock::FilterOlderCopy(n);
    std::memcpy(image.At(older), rec.bytes, older.width);
    fields.push_back(older);
  }
  std::string why;
  if (setup_.WriteFields(image, fields, &why) != kSetupDone) {
    if (error) *error = why;
    return false;
  }
  // Both strings are named locals so that the pointers in keys stay valid during the commit.
  // Saving entry 3 names Filter.3 and Filter.4.
  std::string k1 = "Filter." + std::to_string(n), k2 = "Filter." + std::to_string(n + 1);
  const char* keys[] = {k1.c_str(), k2.c_str(), ""};
  CommitSetupToINI(&setup_, keys);
  return true;
}

std::string FilterCatalogue::DisplayName(int n) const {
  FilterRec_t rec;
  // LoadFilter alone would build entry 11 for a T3 of 2014, which the catalogue does not offer;
  // Exists stops that.
  if (!Exists(n) || !LoadFilter(n, &rec)) return "";
  return rec.DisplayName();
}

}  // namespace kx::clist
