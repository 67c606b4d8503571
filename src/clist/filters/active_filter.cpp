/*
 * Decides whether a client passes the active filter. ActivateFilter takes over a filter record and
 * checks its expression once, collecting the fields it refers to; ClientPasses then tests one
 * client after another against the criteria whose flags are set, and all of them must hold.
 * Summary, family file and pages are read only when a criterion asks for them. The client's IDs,
 * the record buffers and the collected references are members reused from client to client, so one
 * filter object must not test two clients at the same time.
 */
#include "clist/filters/active_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clist/filters/date_text.h"
#include "clist/filters/edit_filter_exp.h"
#include "clist/filters/filter_catalogue.h"
#include "clist/filters/keyword_data.h"
#include "clist/filters/page_reader_source.h"
#include "clist/filters/text_match.h"
#include "clist/filters/time_text.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/fam_file.h"
#include "suite/keyword_list.h"
#include "suite/kx_db_rec.h"
#include "suite/log_error.h"
#include "suite/status_words.h"
#include "suite/sum_file.h"

namespace kx::clist {
namespace {

constexpr int kT1 = 1, kT2 = 2, kT3 = 3, kT5013 = 4;
constexpr uint32_t kPermanentBufferSize = 32020, kDataBufferSize = 32020,
                   kTrustBufferSize = 16150;
constexpr int kPermanentType = ClientRecord::kPermanentType,
              kDataRecordType = ClientRecord::kDataType;
// Bytes of the permanent record the keyword conditions read.
constexpr size_t kPermLanguage = ClientRecord::Perm::kLanguage.offset,
                 kPermRestricted = ClientRecord::Perm::kRestricted.offset,
                 kPermFlags = ClientRecord::Perm::kFlags;
constexpr int kKwRestricted = 706, kKwOperatingName = 103, kKwTrustDate = 30040;

bool EligibleForEfile(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 8: case 13: case 14:
      return true;
    default:
      return false;
  }
}

// The three tests of a status item (primary, code, mark) for one client.
struct ItemTests {
  // StatusMatches counts `primary` and `code` alike as the primary result, while `mark` stands for
  // the provincial one. Items that set `primary` have no provincial test of their own.
  bool primary = false, code = false, mark = false;
};
// An item without a case leaves the three tests false and so matches nobody. Item 7, for example,
// needs code 23 for its primary result and the mark ')' for its provincial one, each judged
// separately.
ItemTests TestsOf(int item, int code, int mark, uint32_t bits, int plan) {
  ItemTests t;
  auto codeMark = [&](int c, int m) {
    t.code = code == c;
    t.mark = mark == m;
  };
  switch (item) {
    case 1: t.primary = code == 0; break;
    case 2: t.primary = code == 1; break;
    case 3: t.primary = code >= 2 && code <= 5; break;
    case 4: t.primary = code == 7; break;
    case 5: t.primary = code == 8; break;
    case 6: t.primary = code == 6 || code == 8; break;
    case 7: codeMark(23, ')'); break;
    case 8: codeMark(9, 27); break;
    case 9: codeMark(44, ','); break;
    case 10: t.primary = code != 0; break;
    case 11: codeMark(14, ' '); break;
    case 12: codeMark(18, '$'); break;
    case 13: codeMark(15, '!'); break;
    case 14: codeMark(16, '"'); break;
    case 15:  // accepted, online returns awaiting their notice included
      codeMark(17, '#');
      t.code = t.code || code == kScWaitingForNotice;
      break;
    case 18: codeMark(19, '%'); break;
    case 19: codeMark(20, '&'); break;
    case 20: codeMark(21, '\''); break;
    case 21: codeMark(22, '('); break;
    case 22:
      t.code = code == 43;
      t.mark = code == 43 && GetStatusBit(bits, 5);
      break;
    case 23:
      // Code 43 is matched by item 22, and code 23 and the mark ')' by item 7, so they are ruled
      // out here before the bit counts.
      t.code = code != 43 && code != 23;
      t.mark = (code == 43 || mark == ')') ? false : GetStatusBit(bits, plan == kT1 ? 5 : 13);
      break;
    case 24: t.code = code == 10; break;
    case 25: t.code = t.mark = code == 11; break;
    case 26: t.code = code == 12; break;
    case 27: t.primary = code == 5; break;
    case 28: codeMark(13, 31); break;
    default: break;
  }
  return t;
}

// The local day number of a 32-bit time (0 when it cannot be converted).
int32_t LocalDayNumber(uint32_t time) {
  char text[kTimeDateTextSize];
  TimeToDateText(time, text);
  return TextToDayNumber(text);
}

// Starts the client on the page reader at the first field asked, so that an expression without
// references reads nothing.
class ClientPagesOnDemand : public PageFieldSource {
 public:
  ClientPagesOnDemand(PageReaderSource* pages, int32_t fileId, int32_t client)
      : pages_(pages), fileId_(fileId), client_(client) {}
  std::optional<double> PageField(const char* page, int32_t field) override {
    if (!pages_) return std::nullopt;
    if (!started_) {
      // Set before the attempt, so a client that is not found is looked up once and its further
      // fields give no value straight away.
      started_ = true;
      found_ = pages_->SetClient(fileId_, client_);
    }
    return found_ ? pages_->PageField(page, field) : std::nullopt;
  }

 private:
  PageReaderSource* pages_;
  int32_t fileId_, client_;
  bool started_ = false, found_ = false;
};

// Reads a record of a family member into `buffer`; the bytes read (0 when there is none).
size_t ReadMemberRecord(CFamFile& fam, int32_t client, int type, std::vector<uint8_t>* buffer,
                        uint32_t size) {
  buffer->resize(size);
  uint32_t length = 0;
  int st = fam.GetClientRec(client, type, buffer->data(), size, &length);
  // A record longer than the buffer is still used with the part that fits; the minimum below keeps
  // the length within the buffer even if the full record length is reported.
  if (st != kBtrOk && st != kBtrBufferShort) return 0;
  return std::min<size_t>(length, size);
}

}  // namespace

ActiveFilter::ActiveFilter() = default;
ActiveFilter::ActiveFilter(FilterEnvironment env) { SetEnvironment(env); }
ActiveFilter::~ActiveFilter() = default;

// The page reader is built for one database, plan and year, so it is replaced on each change.
// Without a database there is none, and page fields then have no value. The database is kept as a
// pointer and must stay alive as long as the filter uses it.
void ActiveFilter::SetEnvironment(FilterEnvironment env) {
  env_ = env;
  pages_.reset();
  if (env_.db) pages_ = std::make_unique<PageReaderSource>(*env_.db, env_.plan, env_.year);
}

const CKwList& ActiveFilter::Keywords() const {
  return env_.keywords ? *env_.keywords : CKwList::Suite();
}

bool ActiveFilter::Tell(const std::string& text) const {
  if (notify_)
    notify_(text);
  else
    LogError(text, kLogLevelWarning);
  return true;
}

// Runs the expression in collect mode, without a page source, to find errors and note its
// references before any client is tested. On an error only the expression is switched off: the
// filter stays active with its other criteria, although the result is false. `quiet` suppresses
// the message, not this effect.
bool ActiveFilter::ActivateFilter(const FilterRec_t& rec, bool quiet) {
  rec_ = rec;
  rec_.bytes[FilterRec_t::kLast] = 0;  // the expression is always a terminated text
  refs_.Clear();
  if (!rec_.Has(kFltExpression)) return true;
  EditFilterExpTest collect(&refs_);
  collect.set_collect(true);
  double result = 0;
  int position = 0;
  int error = collect.Evaluate(rec_.ExpressionText(), &result, &position);
  if (error == 0) return true;
  if (!quiet) Tell(ExpressionRefusedMessage(error, position, env_.language));
  rec_.SetFlags(rec_.Flags() & ~kFltExpression);
  refs_.Clear();
  return false;
}

// False means that the entry could not be loaded, and the filter active before stays in place. A
// refused expression still gives true. If the damage message has already gone out for an
// expression error, the second message is suppressed.
bool ActiveFilter::ActivateEntry(const FilterCatalogue& catalogue, int n) {
  FilterRec_t rec;
  FilterDamage damage;
  if (!catalogue.Exists(n) || !catalogue.LoadFilter(n, &rec, &damage)) return false;
  if (damage.Any()) Tell(DamageMessage(n, rec, damage, env_.language));
  ActivateFilter(rec, damage.expressionError != 0);
  return true;
}

bool ActiveFilter::FilterUserId(std::string* text) const {
  if (!rec_.Has(kFltUser)) {
    text->clear();
    return false;
  }
  *text = rec_.UserId();
  return true;
}

// The ID is filled up with blanks or cut to the width of the stored pattern, as both sides are
// compared over that full width. A filter without a user criterion accepts everyone.
bool ActiveFilter::MatchesFilterUser(std::string_view userId) const {
  if (!rec_.Has(kFltUser)) return true;
  char given[FilterRec_t::kUserWidth] = {' ', ' ', ' ', ' '};
  std::memcpy(given, userId.data(), std::min(userId.size(), sizeof given));
  return WildcardMatch(given, reinterpret_cast<const char*>(rec_.bytes + FilterRec_t::kUser),
                       int(FilterRec_t::kUserWidth));
}

// `record` must hold at least KxDbRec_t::kSize bytes. A null record or a mode other than 0 is a
// refusal.
bool ActiveFilter::ClientPasses(const uint8_t* record, int mode) {
  if (!record || mode != 0) return false;
  KxDbRec_t rec;
  std::memcpy(rec.bytes, record, KxDbRec_t::kSize);
  return ClientPasses(rec);
}

bool ActiveFilter::ClientPasses(const KxDbRec_t& rec) {
  // Stored even when the client passes at once; the keyword and expression tests below read them.
  clientId_ = rec.Client();
  fileId_ = rec.FileId();
  const uint32_t flags = rec_.Flags();
  // The user criterion is not tested here: a filter with nothing else set lets everyone through,
  // and callers that want it use MatchesFilterUser.
  if ((flags & ~kFltUser) == 0 && !statusSwitch_) return true;

  // The best summary record, read once and only for a criterion that needs it.
  CSumRec sum;
  bool haveSum = false, triedSum = false;
  auto summary = [&]() -> const CSumRec* {
    if (!triedSum) {
      // Set before the lookup, so a failed search is not repeated by the next criterion either.
      triedSum = true;
      int sumYear = 0;
      if (env_.db)
        haveSum = env_.db->Summaries(env_.plan)->GetBestSumRec(rec, env_.year,
                                                               env_.summaryYearsBack, &sum,
                                                               &sumYear);
    }
    return haveSum ? &sum : nullptr;
  };

  if (rec_.Has(kFltDays | kFltDates | kFltStatus) || statusSwitch_) {
    // Trusts take their reference date from the family file.
    const bool needsSum =
        rec_.Has(kFltDays | kFltStatus) || statusSwitch_ || env_.plan != kT3;
    const CSumRec* s = needsSum ? summary() : nullptr;
    if ((flags & kFltDays) && !(s && DaysSinceInRange(s->Activity()))) return false;
    if (flags & kFltDates) {
      // For a trust without a readable date this gives 0, which DateInRange refuses; other plans
      // fail without a summary.
      int32_t date = env_.plan == kT3 ? TrustReferenceDate(rec) : s ? s->Date() : 0;
      if ((env_.plan != kT3 && !s) || !DateInRange(date)) return false;
    }
    if (((flags & kFltStatus) || statusSwitch_) && !(s && StatusMatches(*s))) return false;
  }
  if ((flags & kFltKeywords) && !KeywordConditionsMatch(rec)) return false;
  if (flags & kFltEfileQueue) {
    const CSumRec* s = summary();
    if (!s || !EfileRule(*s)) return false;
  }
  if (flags & kFltPrintQueue) {
    const CSumRec* s = summary();
    if (!s || s->Adjust() == 0 || s->Status() == 0) return false;
  }
  if ((flags & kFltExpression) && !ExpressionPasses()) return false;
  return true;
}

// Counts in whole local days, both ends included: with today as day 100, DaysFrom 2 and DaysTo 7,
// days 93 to 98 pass. An activity time that gives no day fails.
bool ActiveFilter::DaysSinceInRange(uint32_t activity) const {
  int32_t day = LocalDayNumber(ReduceStoredTime(activity));
  int32_t today = LocalDayNumber(uint32_t(Now()));
  return day != 0 && today - rec_.DaysTo() <= day && day <= today - rec_.DaysFrom();
}

bool ActiveFilter::DateInRange(int32_t date) const {
  // A client without a date has nothing to compare (a day number would make it 1 January).
  if (date == 0) return false;
  const int32_t from = rec_.DateFrom(), to = rec_.DateTo();
  // The date is a decimal yyyymmdd: 20250315 splits into 2025, 3 and 15.
  int year = date / 10000, month = (date % 10000) / 100, day = date % 100;
  // Year 1867 in both bounds marks a range without a year. The client's year is replaced to match,
  // so 19800315 is compared as 15 March 1867. For T2 and T5013 a date may lack its year: 1231 with
  // a range starting in 2025 is compared as 31 December 2025.
  const int fromYear = DayNumberToDate(from).year, toYear = DayNumberToDate(to).year;
  if (fromYear == 1867 && toYear == 1867)
    year = 1867;  // anniversaries: day and month only
  else if (year == 0 && (env_.plan == kT2 || env_.plan == kT5013))
    year = fromYear;
  int32_t n = DayNumber(day, month, year);
  return from <= n && n <= to;
}

// The slots are alternatives: the first item that matches under the filter's mode ends the loop.
// Slots with an item not valid for the plan are ignored, not counted as failures.
bool ActiveFilter::StatusMatches(const CSumRec& sum) const {
  const bool quebec = sum.Province() == 1;
  const SumRec_t::EfileCodes e = sum.InputCodes(env_.plan);
  int code = 0, mark = 0, unused3 = 0, unused4 = 0;
  StatusFromBits(&code, &mark, &unused3, &unused4, sum.Status2(), sum.Status(), 0, e.a, e.b, 0,
                 0);
  const int mode = rec_.StatusMode();
  bool anyValid = false, pass = false;
  for (int slot = 0; slot < int(FilterRec_t::kStatusSlots) && !pass; ++slot) {
    int item = rec_.StatusItem(slot);
    if (!ValidStatusItem(item, env_.plan)) continue;
    anyValid = true;
    ItemTests t = TestsOf(item, code, mark, sum.Status(), env_.plan);
    bool primary = t.primary || t.code;
    // A Quebec client without a mark has no separate provincial state, so the primary result
    // stands in for it.
    bool provincial = (mark == 0 && quebec) ? primary : t.mark;
    // Modes 0 and 2 take either result, 1 the primary and 4 the provincial one. Mode 3 asks for
    // both, but the provincial one only of Quebec clients. An unknown mode matches nothing.
    switch (mode) {
      case 0:
      case 2: pass = primary || provincial; break;
      case 1: pass = primary; break;
      case 3: pass = primary && (!quebec || provincial); break;
      case 4: pass = provincial; break;
      default: break;
    }
  }
  // With no usable item the mode alone decides: 1 keeps clients outside Quebec, 4 those in Quebec,
  // the others keep everyone.
  if (!anyValid) pass = mode == 1 ? !quebec : mode == 4 ? quebec : true;
  // The switch narrows the result further: a client with code 0 matches item 1 but is still turned
  // away here.
  if (pass && statusSwitch_) pass = code != 0;
  return pass;
}

// The tests are tried in order until one holds. Code `a` counts while bit 11 is clear and code `b`
// while bit 31 is clear; if neither helps, a ":REQ" or ":ERR" in the stored message is enough. For
// T2, codes `c` and `d` are a last resort without a bit test. A status of 0 fails before all of
// this.
bool ActiveFilter::EfileRule(const CSumRec& sum) const {
  const uint32_t bits = sum.Status();
  if (bits == 0) return false;
  auto bit = [&](int n) { return GetStatusBit(bits, n); };
  if (env_.plan == kT1 && !bit(21) && bit(11) && bit(24)) return true;
  const SumRec_t::EfileCodes e = sum.InputCodes(env_.plan);
  bool holds;
  if (EligibleForEfile(e.a) && !bit(11)) {
    holds = true;
  } else if (EligibleForEfile(e.b) && !bit(31)) {
    holds = true;
  } else {
    std::string message = sum.Get(SumRec_t::kEfileMessage);
    holds = message.find(":REQ") != std::string::npos || message.find(":ERR") != std::string::npos;
  }
  if (!holds && env_.plan == kT2) holds = EligibleForEfile(e.c) || EligibleForEfile(e.d);
  return holds;
}

// Works in three steps: each used slot becomes a condition that is either settled from a fixed
// byte or marked for a search, the marked ones are looked up in the permanent and data records,
// and the results are combined. A missing database, family file or member fails the client, even
// if the filter has only negated keywords.
bool ActiveFilter::KeywordConditionsMatch(const KxDbRec_t& rec) {
  if (!env_.db) return false;
  auto fam = env_.db->Families(env_.plan)->Open(fileId_, env_.year, false);
  if (!fam) return false;
  const auto& members = fam->Members();
  if (std::none_of(members.begin(), members.end(),
                   [&](const CFamMem& m) { return m.client == rec.Client(); }))
    return false;
  std::vector<uint8_t>& perm = perm_;
  const size_t permLength = ReadMemberRecord(*fam, clientId_, kPermanentType, &perm,
                                             kPermanentBufferSize);
  // A missing or short record reads as 0, so its conditions count as not present instead of
  // reading stale bytes beyond the record.
  auto permByte = [&](size_t at) -> uint8_t { return at < permLength ? perm[at] : 0; };

  struct Condition {
    int id = 0, value = 0;
    bool negated = false, language = false, present = false;
    bool searchPermanent = false, searchData = false;
  };
  Condition conds[FilterRec_t::kKeywordSlots];
  int count = 0;
  for (int i = 0; i < int(FilterRec_t::kKeywordSlots); ++i) {
    // The sign carries the negation: -706 asks that keyword 706 be absent. 0 is an unused slot,
    // and the used ones are packed to the front of `conds`.
    int stored = rec_.KeywordId(i);
    if (stored == 0) continue;
    Condition& c = conds[count++];
    c.id = std::abs(stored);
    c.negated = stored < 0;
    c.value = rec_.KeywordValue(i);
    if (const KwEntry_t* entry = Keywords().idsearch(c.id)) {
      switch (entry->StorageKind()) {
        case kKwInPermanentFixed:
          if (c.id == kKwRestricted)
            c.present = permByte(kPermRestricted) == '1';
          else if (c.id == kKwOperatingName && (env_.plan == kT2 || env_.plan == kT5013))
            c.present = (permByte(kPermFlags) & ClientRecord::Perm::kFlagOperatingName) != 0;
          else
            c.present = true;
          // Outside T1 the data record gets a second chance when the fixed byte does not show the
          // keyword.
          c.searchData = !c.present && env_.plan != kT1;
          break;
        case kKwInPermanentData:
          c.searchPermanent = true;
          c.searchData = env_.plan != kT1;
          break;
        default:
          c.searchData = true;
          break;
      }
    } else if (c.id == 1 || c.id == 2) {
      c.language = true;
      // Ids 1 and 2 are compared with the language byte as digits, so id 2 needs '2'.
      c.present = permByte(kPermLanguage) == uint8_t('0' + c.id);
    }
    // An id the keyword list does not know is never present.
  }

  // `asked` selects which of the two search flags applies, so one routine serves both records.
  // Conditions already found are skipped, so a hit in the permanent record is not lost in the
  // later search.
  auto search = [&](const uint8_t* entries, size_t length, bool Condition::*asked) {
    for (int i = 0; i < count; ++i)
      if (conds[i].*asked && !conds[i].present &&
          KeywordDataHas(entries, length, conds[i].id, conds[i].value))
        conds[i].present = true;
  };
  bool wantPerm = false, wantData = false;
  for (int i = 0; i < count; ++i) {
    wantPerm |= conds[i].searchPermanent;
    wantData |= conds[i].searchData;
  }
  if (wantPerm && permLength > kPermanentKeywordStart)
    search(perm.data() + kPermanentKeywordStart, permLength - kPermanentKeywordStart,
           &Condition::searchPermanent);
  if (wantData) {
    size_t dataLength = ReadMemberRecord(*fam, clientId_, kDataRecordType, &data_,
                                         kDataBufferSize);
    if (dataLength > kDataRecordKeywordStart)
      search(data_.data() + kDataRecordKeywordStart, dataLength - kDataRecordKeywordStart,
             &Condition::searchData);
  }

  // Negated keywords must all be absent and language conditions must all hold, but of the
  // remaining keywords one is enough. With 5, 6 and -7, a client having 6 but not 7 passes; with
  // -7 alone, not having 7 suffices.
  bool anyOther = false, anyOtherPresent = false;
  for (int i = 0; i < count; ++i) {
    const Condition& c = conds[i];
    if (c.negated) {
      if (c.present) return false;
    } else if (c.language) {
      if (!c.present) return false;
    } else {
      anyOther = true;
      anyOtherPresent |= c.present;
    }
  }
  return !anyOther || anyOtherPresent;
}

// Gives the date as yyyymmdd, or 0 when the file, the record, the keyword or the expected
// dd-mm-yyyy form is missing. It shares `perm_` with the keyword test, so neither may count on the
// buffer's content after the other has run.
int32_t ActiveFilter::TrustReferenceDate(const KxDbRec_t& rec) {
  if (!env_.db) return 0;
  auto fam = env_.db->Families(env_.plan)->Open(rec.FileId(), env_.year, false);
  if (!fam) return 0;
  std::vector<uint8_t>& buffer = perm_;
  size_t length = ReadMemberRecord(*fam, rec.Client(), kPermanentType, &buffer, kTrustBufferSize);
  if (length <= kPermanentKeywordStart) return 0;
  auto value = KeywordDataValue(buffer.data() + kPermanentKeywordStart,
                                length - kPermanentKeywordStart, kKwTrustDate);
  if (!value) return 0;
  std::string text;
  // Marker bytes 0xFB are dropped first, as they would shift the fixed positions used below.
  for (char ch : value->substr(0, 60))
    if (uint8_t(ch) != 0xFB) text += ch;
  if (text.size() < 10 || text[2] != '-' || text[5] != '-') return 0;
  std::string_view t(text);
  // "31-12-2025" becomes 2025 * 10000 + 12 * 100 + 31 = 20251231, the form DateInRange takes
  // apart.
  return int32_t(LeadingInteger(t.substr(6, 4)) * 10000 + LeadingInteger(t.substr(3, 2)) * 100 +
                 LeadingInteger(t.substr(0, 2)));
}

bool ActiveFilter::ExpressionPasses() {
  // Drops the values fetched for the client before but keeps the references that ActivateFilter
  // collected; otherwise this client would be judged by another one's figures.
  refs_.Invalidate();
  ClientPagesOnDemand source(pages_.get(), fileId_, clientId_);
  EditFilterExpTest fetch(&refs_, &source);
  fetch.set_fetch(true);
  double result = 0;
  int position = 0;
  // An evaluation error counts as not passing, like a result of 0.
  return fetch.Evaluate(rec_.ExpressionText(), &result, &position) == 0 && result != 0;
}

}  // namespace kx::clist
