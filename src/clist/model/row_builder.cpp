/*
 * Walks a client file through a cursor, turns the record it stands on into pooled rows, answers
 * number and telephone lookups, and computes sort text for columns. Open makes the cursor, and
 * StepAndFill moves it, then hands over to FillGroup, which takes rows through TakeFilledRow and
 * FillRow. FillRow joins the client record with its best summary record and the shared context_,
 * which SetQueueMode rebuilds from the settings. The lookups read file_ themselves and leave the
 * last word to LookupAccepts, which asks the cursor about rights, queue and filter. Without an
 * open file there is no cursor, and the methods answer false, zero or empty.
 */
#include "row_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "address_line.h"
#include "clist/filters/time_text.h"
#include "fam_grp.h"
#include "province.h"
#include "return_kind.h"
#include "row_context.h"
#include "clist/common/settings.h"
#include "status_codes.h"
#include "suite/batch_progress.h"
#include "suite/btrv_file.h"
#include "suite/editions.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"
#include "suite/users.h"

namespace kx::clist {
namespace {

constexpr int kT1 = 1, kT2 = 2, kT3 = 3, kT5013 = 4;
constexpr int kNameKey = 1;
constexpr int kRecLen = int(KxDbRec_t::kSize);
constexpr size_t kColumnValueMax = 63;  // a 64-byte buffer and its terminator
// Applies to the typed pattern and to the stored numbers alike, so digits typed beyond the
// fourteenth are ignored.
constexpr size_t kMaxPhoneDigits = 14;
constexpr int kPumpEvery = 256;         // records between two message pumps of a column sort

// Keeps the first `max` digits and drops everything else, so punctuation does not affect a
// comparison: "(416) 555-1234" gives "4165551234".
std::string Digits(std::string_view s, size_t max) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9' && out.size() < max) out.push_back(c);
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Nine digits, with one separator allowed after the third and after the sixth.
bool ParseNineDigits(std::string_view text, int32_t& number) {
  std::string digits;
  size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    // Any single non-digit counts as a separator. "123-456-789" skips the character at index 3 and
    // at index 7, while "123--456" fails because the second dash stands where a digit must be.
    if (part > 0 && i < text.size() && !IsDigit(text[i])) ++i;
    for (int k = 0; k < 3; ++k, ++i) {
      if (i >= text.size() || !IsDigit(text[i])) return false;
      digits.push_back(text[i]);
    }
  }
  // Nine digits are at most 999999999, which fits an int32_t. Text after the ninth digit is not
  // looked at.
  number = int32_t(std::stol(digits));
  return true;
}

// Whether one of the telephone numbers of a summary record, given as its first `size` bytes
// (the rest zeros), holds the digits of the pattern.
bool PhoneHolds(const uint8_t* bytes, size_t size, const std::string& pattern) {
  // The pattern may lie anywhere inside a number, so "555" matches "4165551234". An empty pattern
  // would match every record; FindByPhone turns it away before it gets here.
  for (SumRec_t::Text f : {SumRec_t::kPhone1, SumRec_t::kPhone2, SumRec_t::kPhone3}) {
    // The record may have been handed over shorter than its full size, so a field is cut at
    // `size`, and one that starts at or past the end counts as empty.
    const std::string_view field =
        f.offset < size ? FixedTextView(bytes + f.offset, std::min(f.width, size - f.offset))
                        : std::string_view();
    if (Digits(field, kMaxPhoneDigits).find(pattern) != std::string::npos) return true;
  }
  return false;
}

bool PhoneHolds(const SumRec_t& s, const std::string& pattern) {
  return PhoneHolds(s.bytes, SumRec_t::kSize, pattern);
}

// Bits 1 to 6 stand for A to F and the other two are ignored: 0x0A has bits 1 and 3 set and gives
// "AC".
std::string Letters(uint8_t bits) {
  std::string s;
  for (int i = 1; i <= 6; ++i)
    if (bits & (1u << i)) s.push_back(char('A' + i - 1));
  return s;
}

std::string Printf(const char* format, int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// What a column holds.
enum class Val {
  // kNone is also the answer for a column that has no value of its own, which then sorts as empty
  // text.
  kNone, kLetters, kNumber, kNumberText, kDate, kAge, kLanguage, kText30, kPhone1, kPhone2,
  kPhone3, kStatusA, kStatusB, kStatusC, kStatusD, kKind, kText40, kText20, kEfile, kActivity,
  kPreparer, kRestricted, kResidence, kAddress, kCity, kPostal, kAddrProvince, kCountry,
  kTrailing,  // followed by the index of the trailing field (0 to 6)
};

struct ColumnPlan {
  Val value;
  int trailing;  // for kTrailing
};

// The value of column `column` in a list of `plan`.
ColumnPlan ColumnOf(int plan, int column) {
  struct Fixed {
    int column;
    Val value;
  };
  static constexpr Fixed kT1Cols[] = {
      {1, Val::kLetters},   {3, Val::kNumber},     {4, Val::kDate},         {5, Val::kAge},
      {6, Val::kLanguage},  {7, Val::kPhone1},     {8, Val::kPhone2},       {9, Val::kPhone3},
      {10, Val::kStatusA},  {11, Val::kStatusB},   {12, Val::kKind},        {13, Val::kText40},
      {14, Val::kText20},   {15, Val::kEfile},     {16, Val::kActivity},    {17, Val::kPreparer},
      {18, Val::kRestricted}, {19, Val::kResidence}, {20, Val::kAddress},   {21, Val::kCity},
      {22, Val::kPostal},   {23, Val::kAddrProvince}, {24, Val::kCountry}};
  static constexpr Fixed kT2Cols[] = {
      {1, Val::kLetters},   {3, Val::kNumber},     {4, Val::kNumberText},   {5, Val::kDate},
      {6, Val::kText30},    {7, Val::kLanguage},   {8, Val::kPhone2},       {9, Val::kPhone1},
      {10, Val::kPhone3},   {11, Val::kStatusA},   {12, Val::kStatusB},     {13, Val::kStatusC},
      {14, Val::kStatusD},  {15, Val::kEfile},     {16, Val::kActivity},    {17, Val::kPreparer},
      {18, Val::kRestricted}, {19, Val::kAddress}, {20, Val::kCity},        {21, Val::kPostal},
      {22, Val::kAddrProvince}, {23, Val::kCountry}};
  static constexpr Fixed kT3Cols[] = {
      {1, Val::kLetters},   {3, Val::kNumberText}, {4, Val::kDate},         {5, Val::kText30},
      {6, Val::kLanguage},  {7, Val::kPhone2},     {8, Val::kPhone1},       {9, Val::kPhone3},
      {10, Val::kStatusA},  {11, Val::kStatusB},   {12, Val::kActivity},    {13, Val::kPreparer},
      {14, Val::kRestricted}, {15, Val::kResidence}, {16, Val::kAddress},   {17, Val::kCity},
      {18, Val::kPostal},   {19, Val::kAddrProvince}, {20, Val::kCountry}};
  static constexpr Fixed kT5013Cols[] = {
      {1, Val::kLetters},   {3, Val::kNumber},     {4, Val::kNumberText},   {5, Val::kDate},
      {6, Val::kText30},    {7, Val::kLanguage},   {8, Val::kPhone2},       {9, Val::kPhone1},
      {10, Val::kPhone3},   {11, Val::kStatusA},   {12, Val::kStatusB},     {13, Val::kActivity},
      {14, Val::kPreparer}, {15, Val::kRestricted}, {16, Val::kAddress},    {17, Val::kCity},
      {18, Val::kPostal},   {19, Val::kAddrProvince}, {20, Val::kCountry}};
  // The seven trailing columns follow directly after the last column of the table, so a column
  // added to a table also moves its `firstTrailing`. For kT1, column 27 is 27 - 25 = 2, the third
  // entry of kTrailingFields.
  auto find = [column](const auto& table, int firstTrailing) -> ColumnPlan {
    for (const Fixed& f : table)
      if (f.column == column) return {f.value, 0};
    if (column >= firstTrailing && column < firstTrailing + 7)
      return {Val::kTrailing, column - firstTrailing};
    return {Val::kNone, 0};
  };
  switch (plan) {
    case kT1: return find(kT1Cols, 25);
    case kT2: return find(kT2Cols, 24);
    case kT3: return find(kT3Cols, 21);
    case kT5013: return find(kT5013Cols, 21);
    default: return {Val::kNone, 0};
  }
}

// Indexed by ColumnPlan::trailing, so the order here is the order of the columns and the length
// must stay at the seven that ColumnOf lets through.
constexpr SumRec_t::Text kTrailingFields[] = {SumRec_t::kEmail, SumRec_t::kUser2,
                                              SumRec_t::kUser3, SumRec_t::kUser4,
                                              SumRec_t::kUser5, SumRec_t::kUser6,
                                              SumRec_t::kEfileMessage};

constexpr int kColumnReturnFile = 99;
// Has the same layout as the real times, where comparing text compares time, so the far year puts
// it behind them.
constexpr char kNoReturnFile[] = "2099-12-12T12:12:12";

// The creation time (UTC) of a client's return file; its change time where the file system
// does not keep one. Clients without a return sort last.
std::string ReturnFileTime(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Any failure to open counts as no return, not just a missing file.
  if (fd < 0) return kNoReturnFile;
  struct statx sx {};
  time_t when = 0;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    // A successful statx can still lack the creation time; stx_mask tells whether the file system
    // supplied it.
    when = (sx.stx_mask & STATX_BTIME) ? time_t(sx.stx_btime.tv_sec) : time_t(sx.stx_mtime.tv_sec);
  } else {
    struct stat st {};
    if (::fstat(fd, &st) == 0) when = st.st_mtime;
  }
  ::close(fd);
  std::tm tm {};
  if (!::gmtime_r(&when, &tm)) return kNoReturnFile;
  char buf[32];
  // Fixed widths, with the year held to four digits, keep the text order equal to the time order.
  // If both status calls failed, `when` is still 0 and the result is the start of 1970.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", (tm.tm_year + 1900) % 10000,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string ActivityText(uint32_t stored) {
  char buf[kTimeIsoTextSize];
  TimeToIsoText(ReduceStoredTime(stored), buf);
  return buf;
}

}  // namespace

// --- creation and the cursor ---

BuildFamilyBase::BuildFamilyBase(const RowSource& source, GroupList& groups)
    : source_(source), groups_(groups) {
  // Fills context_ before any cursor exists. It dereferences source.settings, so the settings must
  // be set before a builder is constructed.
  SetQueueMode(0);
}

BuildFamilyBase::~BuildFamilyBase() = default;

std::unique_ptr<CDbTrav> BuildFamilyBase::MakeCursor(CBtrvEx* file, int key, int queueMode) {
  const Settings& s = Setup();
  RecordFilter* filter = source_.filters ? source_.filters->Active() : nullptr;
  return std::make_unique<CDbTrav>(file, queueMode, s.plan, key, s.userId, "", s.SeesAllUsers(),
                                   s.userList, true, filter);
}

std::unique_ptr<CDbTrav> BuildFamily::MakeCursor(CBtrvEx* file, int key, int queueMode) {
  const Settings& s = Setup();
  RecordFilter* filter = Source().filters ? Source().filters->Active() : nullptr;
  // A user who sees only his own clients starts on his own id.
  std::string prefix = s.SeesAllUsers() || !s.userList.empty() ? "" : s.userId;
  return std::make_unique<CFamGrp>(file, queueMode, s.plan, key, s.userId, prefix,
                                   s.SeesAllUsers(), s.userList, true, filter);
}

bool BuildFamilyBase::Open(CBtrvEx* file, int key, int queueMode) {
  // The old cursor goes first, so SetQueueMode below does not touch it; the new one receives the
  // mode through its constructor. After a null file the builder has neither file nor cursor.
  cursor_.reset();
  file_ = file;
  SetQueueMode(queueMode);
  if (!file) return false;
  // A virtual call: BuildFamily supplies a CFamGrp here, and its FillGroup relies on that when it
  // casts the cursor.
  cursor_ = MakeCursor(file, key, queueMode);
  return true;
}

void BuildFamilyBase::SetQueueMode(int mode) {
  queueMode_ = mode;
  if (cursor_) cursor_->SetQueueFilter(mode);
  // The whole context is replaced, which is how SettingsChanged brings in new settings. The
  // caller's own fromBits must be put back afterwards or it would be lost.
  context_ = RowContextFor(Setup(), mode);
  if (source_.fromBits) context_.fromBits = source_.fromBits;
}

bool BuildFamilyBase::ApplyFilter(int filterId) {
  std::string preparer;
  if (source_.filters) {
    if (!source_.filters->Activate(filterId, &preparer)) return false;
  } else if (filterId != 0) {
    return false;
  }
  // With no list open the filter is still active in the catalogue, and MakeCursor picks it up at
  // the next Open.
  if (!cursor_) return true;
  cursor_->SetRecordFilter(source_.filters ? source_.filters->Active() : nullptr);
  // A filter tied to a preparer narrows the cursor to that user's four-character id. Filter 0, or
  // one without a preparer, must reset the prefix, or the previous filter's restriction would
  // remain.
  if (filterId != 0 && !preparer.empty()) cursor_->SetPrefix(preparer.substr(0, 4), false);
  else cursor_->ResetPrefix();
  return true;
}

void BuildFamilyBase::SetFilterOption(bool flag) {
  if (cursor_) cursor_->SetFilterFlag(flag);
}

// --- moving and filling ---

bool BuildFamilyBase::StepAndFill(int code, int32_t& position, RowGroup& group) {
  group = RowGroup{};
  // The direction serves twice: it steers the cursor, and it tells the group list from which side
  // rows are being added.
  const bool backward = code == kStepPrevious || code == kStepAtOrPrevious || code == kStepLast;
  const bool forward = !backward;
  bool ok = false;
  int status = 0;
  if (cursor_) {
    switch (code) {
      case kStepAt:
        // The record at the position is taken as it is, without the IsAccepted test that the two
        // cases below make.
        ok = cursor_->GoToRow(position, true, status);
        break;
      case kStepAtOrNext:
      case kStepAtOrPrevious:
        ok = cursor_->GoToRow(position, true, status);
        if (ok && !cursor_->IsAccepted()) ok = cursor_->Step(forward, nullptr, status);
        break;
      case kStepNext:
      case kStepPrevious:
        ok = cursor_->GoToRow(position, true, status) && cursor_->Step(forward, nullptr, status);
        // If the step left the cursor where it started, one more is tried, so that the caller is
        // not given the entry it already has.
        if (ok && cursor_->GetPosition() == position) ok = cursor_->Step(forward, nullptr, status);
        break;
      case kStepFirst:
      case kStepLast:
        ok = cursor_->SeekEnd(forward, nullptr, status);
        break;
      default:
        break;
    }
  }
  // Reached when the cursor found nothing, when there is no cursor and for an unknown code. The
  // group was emptied at the top, so no old rows remain in it.
  if (!ok) {
    position = 0;
    return false;
  }
  position = cursor_->GetPosition();
  // The result is true because the cursor moved; the group can still come back without rows when
  // no row could be taken.
  FillGroup(group, backward ? kBackward : kForward);
  return true;
}

int BuildFamilyBase::TakeFilledRow(int direction, std::string_view name, int32_t headClient) {
  int index = groups_.TakeRow(direction);
  if (index < 0) return -1;
  CListRow& row = groups_.Pool().At(index);
  FillRowWithOverride(row, name, headClient);
  // Marks are tested last because IsMarked looks at the row, which must already carry its client
  // and any head client given to it.
  row.marked = source_.marks && source_.marks->IsMarked(row);
  return index;
}

void BuildFamilyBase::FillGroup(RowGroup& group, int direction) {
  group.position = cursor_ ? cursor_->GetPosition() : 0;
  int index = TakeFilledRow(direction, {}, 0);
  if (index < 0) return;
  group.rows[0] = uint16_t(index);
  group.count = 1;
}

void BuildFamily::FillGroup(RowGroup& group, int direction) {
  auto* family = static_cast<CFamGrp*>(GetCursor());
  if (!family || family->GetMemberCount() == 0) return;
  int length = 0;
  const uint8_t* first = family->GetMember(0, &length);
  if (!first) return;
  // The head is copied out of the cursor, so its name and number stay at hand while the loop goes
  // through the other members.
  KxDbRec_t head;
  std::memcpy(head.bytes, first, size_t(std::min(length, kRecLen)));
  group.position = family->GetPosition();
  const std::string name = head.Name();
  // A family with more than kMaxGroupRows members is cut off there, since the group has no room
  // for more indexes.
  const int members = std::min(family->GetMemberCount(), kMaxGroupRows);
  for (int i = 0; i < members; ++i) {
    // TakeFilledRow fills from whatever record the cursor holds as current, so GetMember(i) has to
    // come before it.
    if (!family->GetMember(i, &length)) break;
    int index = TakeFilledRow(direction, name, head.Client());
    if (index < 0) break;
    group.rows[group.count++] = uint16_t(index);
  }
}

void BuildFamilyBase::FillRow(CListRow& row) {
  int length = 0;
  const uint8_t* p = cursor_ ? cursor_->GetRecord(&length) : nullptr;
  // Without a current record the row is left untouched, unlike FillRowForClient, which blanks it.
  if (!p) return;
  KxDbRec_t db;
  std::memcpy(db.bytes, p, size_t(std::clamp(length, 0, kRecLen)));
  CSumRec sum;
  int sumYear = 0;
  const Settings& s = Setup();
  // The summary may come from an earlier year, up to summaryYearsBack; sumYear passes the year
  // found on to BuildLstRec. With none found, the row is built from the client record alone.
  bool hasSum = source_.summaries &&
                source_.summaries->GetBestSumRec(db, s.year, s.summaryYearsBack, &sum, &sumYear);
  row.SetName(GetKeyName());
  row.client = db.Client();
  row.fileId = db.FileId();
  // Each row starts as its own head. FillRowWithOverride changes this for family members, and
  // RefreshRowForClient recognizes a member by the difference.
  row.headClient = db.Client();
  row.fields = BuildLstRec(context_, hasSum ? &sum : nullptr, sumYear, db, db.Client());
}

void BuildFamilyBase::FillRowWithOverride(CListRow& row, std::string_view name,
                                          int32_t headClient) {
  FillRow(row);
  if (!name.empty()) row.SetName(name);
  if (headClient > 0) row.headClient = headClient;
}

void BuildFamilyBase::FillRowForClient(int32_t client, CListRow& row) {
  int status = 0;
  // Reading the client moves the cursor, because FillRow works from the cursor's current record.
  if (cursor_ && cursor_->ReadClient(client, status)) {
    FillRow(row);
    return;
  }
  // An unknown client: the fields of an empty record.
  row.SetName("");
  row.client = row.fileId = row.headClient = 0;
  row.fields = BuildLstRec(context_, nullptr, 0, KxDbRec_t{}, 0);
}

std::string BuildFamilyBase::GetKeyName() {
  return cursor_ ? std::string(cursor_->GetName(nullptr)) : std::string();
}

bool BuildFamilyBase::SeekClient(int32_t& position, int32_t client) {
  int status = 0;
  // Read again from the file: a family cursor would otherwise answer from the family it holds,
  // and a client deleted or moved since would stay in the list.
  if (cursor_ && cursor_->Reread(client, status)) {
    position = cursor_->GetPosition();
    return true;
  }
  position = 0;
  return false;
}

bool BuildFamilyBase::FindByKeyText(std::string_view text, int32_t& position) {
  int status = 0;
  if (cursor_ && cursor_->SeekKey(true, text, nullptr, status)) {
    position = cursor_->GetPosition();
    return true;
  }
  position = 0;
  return false;
}

int BuildFamilyBase::KeyKind() { return cursor_ && cursor_->IsNumericKey() ? 2 : 1; }

void BuildFamilyBase::RefreshMarks() {
  RowPool& pool = groups_.Pool();
  for (int i = 0; i < pool.Capacity(); ++i) {
    CListRow& row = pool.At(i);
    if (row.inUse) row.marked = source_.marks && source_.marks->IsMarked(row);
  }
}

bool BuildFamilyBase::ApplyMarkStatus(int32_t, int) { return false; }

bool BuildFamilyBase::PercentOfPosition(int32_t position, int& percent, bool restore) {
  // The outputs here and in MoveByFraction get a defined value first, so they are usable even
  // without a cursor.
  percent = 0;
  return cursor_ && cursor_->GetPercentage(position, percent, restore);
}

bool BuildFamilyBase::MoveByFraction(int32_t amount, int32_t scale, int32_t position,
                                     int32_t& newPosition) {
  newPosition = position;
  return cursor_ && cursor_->SeekRelative(amount, scale, position, newPosition);
}

bool BuildFamilyBase::RefreshRowForClient(int32_t client) {
  RowPool& pool = groups_.Pool();
  bool found = false;
  // The search runs through the whole pool without stopping at the first hit, so every row in use
  // that shows this client is refilled.
  for (int i = 0; i < pool.Capacity(); ++i) {
    CListRow& row = pool.At(i);
    if (!row.inUse || row.client != client) continue;
    int status = 0;
    // A client that can no longer be read ends the search with false and leaves this row as it
    // was.
    if (!cursor_ || !cursor_->Reread(client, status)) return false;
    // A family member keeps the head's name and number.
    const bool member = row.headClient != row.client;
    // Copied before the refill, because FillRow overwrites the name with the client's own before
    // the override puts the head's back.
    const std::string name = row.Name();
    const int32_t head = row.headClient;
    FillRowWithOverride(row, member ? std::string_view(name) : std::string_view(),
                        member ? head : 0);
    row.marked = source_.marks && source_.marks->IsMarked(row);
    found = true;
  }
  return found;
}

// --- lookups ---

bool BuildFamilyBase::LookupAccepts(const KxDbRec_t& rec, bool& refusedByFilter) {
  refusedByFilter = false;
  if (!cursor_) return false;
  // A client the user may not see is not found, not even as filtered out.
  std::string_view keyText = cursor_->GetKeyText(rec.bytes);
  if (!cursor_->IsUserVisible(keyText, cursor_->IsRestricted(rec.bytes))) return false;
  // IsAccepted judges the cursor's current record, so the cursor is moved to the client first. A
  // client outside the queue is refused without setting refusedByFilter.
  if (queueMode_ != 0) {
    int status = 0;
    if (!cursor_->ReadClient(rec.Client(), status) || !cursor_->IsAccepted()) return false;
  }
  RecordFilter* filter = cursor_->GetRecordFilter();
  // The prefix counts as part of the filter because ApplyFilter sets it for a filter with a
  // preparer.
  if (!cursor_->MatchesPrefix(keyText) || (filter && !filter->ClientPasses(rec.bytes, 0))) {
    refusedByFilter = true;
    return false;
  }
  return true;
}

int BuildFamilyBase::FindByNumber(int32_t& fileId, int32_t& client, std::string_view text,
                                  int32_t start) {
  int32_t typed = 0;
  if (!file_ || !ParseNineDigits(text, typed)) return 0;
  constexpr int kFound = 1, kWrapped = 256;
  KxDbRec_t rec;
  int32_t pos = 0, startPos = 0;
  bool haveStart = false;
  int result = 0;
  // Starting as "not found" makes a search without a usable start client begin at the first record
  // and count as wrapped, so the end of the file then finishes it.
  int st = kBtrNotFound;
  if (start > 0 && file_->ReadClient(start, rec.bytes, kRecLen, &pos) == kBtrOk) {
    haveStart = true;
    startPos = pos;
    st = file_->GetNext(kNameKey, &pos, rec.bytes, kRecLen);
  }
  if (st != kBtrOk) {
    if (file_->GetFirst(kNameKey, rec.bytes, kRecLen, &pos) != kBtrOk) return 0;
    result |= kWrapped;
  }
  auto tryRecord = [&](const KxDbRec_t& r) {
    if (r.Number() != typed) return false;
    bool refused = false;
    if (LookupAccepts(r, refused)) {
      fileId = r.FileId();
      client = r.Client();
      return true;
    }
    // Only the latest refusal is kept: a match hidden by user rights clears the low byte that an
    // earlier filter refusal had set. The wrapped bit survives, so a filter refusal after wrapping
    // gives 256 + 1 = 257.
    result = (result & ~0xFF) | (refused ? kFound : 0);
    return false;
  };
  for (;;) {
    // The start record is passed over here and tried after the loop, so it is found only when no
    // other client matches.
    if (haveStart && pos == startPos) break;
    if (tryRecord(rec)) return (result & ~0xFF) | kFound;
    st = file_->GetNext(kNameKey, &pos, rec.bytes, kRecLen);
    if (st == kBtrEndOfFile) {
      // Reaching the end a second time means the whole file has been seen. This is what stops a
      // search that has no start position to come back to.
      if (result & kWrapped) return result;
      if (file_->GetFirst(kNameKey, rec.bytes, kRecLen, &pos) != kBtrOk) return result;
      result |= kWrapped;
    } else if (st != kBtrOk) {
      return result;
    }
  }
  // Back at the start: the start client itself.
  if (file_->ReadClient(start, rec.bytes, kRecLen, &pos) == kBtrOk && tryRecord(rec))
    return (result & ~0xFF) | kFound;
  return result;
}

bool BuildFamilyBase::FindByPhone(int32_t& fileId, int32_t& client, std::string_view text,
                                  int32_t start) {
  const std::string pattern = Digits(text, kMaxPhoneDigits);
  if (pattern.empty() || !file_ || !source_.summaries) return false;
  const int year = Setup().year;
  CSumFile* current = source_.summaries->Open(year);
  CSumFile* before = source_.summaries->Open(year - 1);
  KxDbRec_t rec;
  int32_t pos = 0;
  uint32_t startNumber = 1;
  if (start > 0 && file_->ReadClient(start, rec.bytes, kRecLen, &pos) == kBtrOk)
    startNumber = rec.SumIndex() + 1;

  // A summary record matches when its client exists, the record is that client's, the user may
  // see the client and the list shows it.
  auto matches = [&](const CSumRec& s, bool listYear) {
    if (!PhoneHolds(s, pattern)) return false;
    if (file_->ReadClient(s.Client(), rec.bytes, kRecLen, &pos) != kBtrOk) return false;
    if (!s.BelongsTo(rec)) return false;
    // A hit in the year before is dropped when the client's current summary no longer holds the
    // pattern, so a replaced number does not find its former owner.
    if (!listYear && current) {
      CSumRec now;
      if (current->Read(s.Index(), &now) == kBtrOk && now.BelongsTo(rec) &&
          !PhoneHolds(now, pattern))
        return false;  // the current data wins
    }
    bool refused = false;
    return LookupAccepts(rec, refused);
  };

  // Only the records whose telephones hold the pattern can match: the others are passed over
  // as read, without a copy.
  const std::function<bool(const uint8_t*, size_t)> holds = [&](const uint8_t* b, size_t n) {
    return PhoneHolds(b, n, pattern);
  };
  // One year's summary file with its next candidate read ahead. `live` turns false when the reader
  // has no more or the index reaches the limit.
  struct Walk {
    CSumFileReader reader;
    uint32_t index = 0;
    CSumRec rec;
    bool live = false;
    void Advance(uint32_t limit, const std::function<bool(const uint8_t*, size_t)>& wanted) {
      live = reader.NextWanted(&index, &rec, wanted) && index < limit;
    }
  };
  // The first pass runs from the start to the end, the second from the beginning up to the start.
  // With a summary index of 41, startNumber is 42: pass 1 begins at 41 and pass 2 takes indexes 0
  // to 41.
  for (int pass = 1; pass <= 2; ++pass) {
    uint32_t from = pass == 1 ? startNumber - 1 : 0;
    uint32_t limit = pass == 1 ? UINT32_MAX : startNumber;
    Walk a{{current, from}, from, {}, false}, b{{before, from}, from, {}, false};
    a.Advance(limit, holds);
    b.Advance(limit, holds);
    while (a.live || b.live) {
      // At equal numbers the list year's record comes first.
      bool takeA = a.live && (!b.live || a.index <= b.index);
      Walk& w = takeA ? a : b;
      if (matches(w.rec, takeA)) {
        fileId = rec.FileId();
        client = rec.Client();
        return true;
      }
      w.Advance(limit, holds);
    }
  }
  return false;
}

// --- the column sort ---

std::string BuildFamilyBase::GetColumnValue(int32_t client, int column) {
  if (!file_) return {};
  KxDbRec_t rec;
  int32_t pos = 0;
  if (file_->ReadClient(client, rec.bytes, kRecLen, &pos) != kBtrOk) return {};
  return ColumnValue(rec, column);
}

std::string BuildFamilyBase::ColumnValue(const KxDbRec_t& rec, int column,
                                         const BestSumReader* best) {
  const Settings& s = Setup();
  const int plan = s.plan;
  // Only this edition sorts the column by return file. For year 2023 and file id 57 the path ends
  // in "T1/2023/57.P23"; dataPath is joined as it stands and must bring its own final slash.
  if (column == kColumnReturnFile && plan == kT1 && source_.editions &&
      source_.editions->IsCustomVersion(6)) {
    std::string yy = Printf("%02d", s.year % 100);
    return ReturnFileTime(s.dataPath + "T1/" + std::to_string(s.year) + "/" +
                          std::to_string(rec.FileId()) + ".P" + yy);
  }
  CSumRec sum;
  int sumYear = 0;
  // A pass over the whole file hands in its own reader; a single lookup asks the summary manager
  // instead.
  bool hasSum = best ? best->Get(rec, &sum, &sumYear)
                     : source_.summaries && source_.summaries->GetBestSumRec(
                                                rec, s.year, s.summaryYearsBack, &sum, &sumYear);
  // A record read but found to be another client's is not this client's data.
  if (!hasSum) sum = CSumRec{};
  // In other editions and plans the same column sorts by the activity time of the summary. It has
  // to be handled before ColumnOf, whose tables do not know this number.
  if (column == kColumnReturnFile) return ActivityText(sum.Activity());

  auto status = [&](int which) {
    StatusCodes codes = DeriveStatus(hasSum ? &sum : nullptr, sumYear, context_.ForStatus());
    int code = which == 0 ? codes.a : which == 1 ? codes.b : which == 2 ? codes.c : codes.d;
    // Code 0 still has a text for the first and third status, but the second and fourth are left
    // empty.
    if (code == 0 && (which == 1 || which == 3)) return std::string();  // not shown either
    int variant = hasSum ? sum.Variant() : rec.StatusVariant();
    if (variant > 15) variant = 0;
    return StatusText(code, variant, 0, plan, context_.lang, context_.strings);
  };

  std::string v;
  ColumnPlan c = ColumnOf(plan, column);
  switch (c.value) {
    case Val::kNone: break;
    case Val::kLetters: v = Letters(sum.Letters()); break;
    // Leading zeros make text order equal number order: 1234567 becomes "001234567" and sorts
    // before "012345678".
    case Val::kNumber: v = Printf("%9.9d", sum.Number()); break;
    case Val::kNumberText:
      v = sum.Get(plan == kT3 ? SumRec_t::kTrustNumber : SumRec_t::kSecondNumber);
      break;
    case Val::kDate: v = Printf("%8.8d", sum.Date()); break;
    case Val::kAge: {
      // The date is held as year, month and day digits, so 19800315 / 10000 is 1980 and a 2023
      // list shows "043". Years before 1851 give three blanks, which sort ahead of the digits, and
      // a birth after the list year counts as age 0.
      int birthYear = sum.Date() / 10000;
      v = birthYear < 1851 ? "   " : Printf("%3.3d", std::max(0, s.year - birthYear));
      break;
    }
    case Val::kLanguage: v = sum.French() ? "Fr" : "Eng"; break;
    case Val::kText30: v = sum.Get(SumRec_t::kContact); break;
    // Sorting on the digits alone keeps differently punctuated numbers together.
    case Val::kPhone1: v = Digits(sum.Get(SumRec_t::kPhone1), kMaxPhoneDigits); break;
    case Val::kPhone2: v = Digits(sum.Get(SumRec_t::kPhone2), kMaxPhoneDigits); break;
    case Val::kPhone3: v = Digits(sum.Get(SumRec_t::kPhone3), kMaxPhoneDigits); break;
    case Val::kStatusA: v = status(0); break;
    case Val::kStatusB: v = status(1); break;
    case Val::kStatusC: v = status(2); break;
    case Val::kStatusD: v = status(3); break;
    case Val::kKind:
      v = ReturnKindText(DeriveStatus(hasSum ? &sum : nullptr, sumYear, context_.ForStatus()).kind,
                         context_.lang, context_.strings)
              .substr(0, 19);
      break;
    case Val::kText40: v = sum.Get(SumRec_t::kMemo); break;
    case Val::kText20: v = sum.Get(SumRec_t::kReference); break;
    case Val::kEfile:
      v = std::string(1, DeriveStatus(hasSum ? &sum : nullptr, sumYear, context_.ForStatus())
                             .efileMark);
      break;
    case Val::kActivity: v = ActivityText(sum.Activity()); break;
    case Val::kPreparer: {
      v = sum.Get(SumRec_t::kUser);
      if (s.sixDigitUserIds)
        if (auto six = UserId_4char_to_6digit(v)) v = *six;
      break;
    }
    case Val::kRestricted: v = sum.Restricted() ? "R" : " "; break;
    case Val::kResidence: v = ProvinceLetters(plan, sum.Province()); break;
    case Val::kAddress:
      v = AddressLine(sum.Get(SumRec_t::kStreet), sum.Get(SumRec_t::kApartment), "APP");
      break;
    case Val::kCity: v = sum.Get(SumRec_t::kCity); break;
    case Val::kPostal: v = sum.Get(SumRec_t::kPostal); break;
    case Val::kAddrProvince: v = ProvinceLetters(plan, sum.AddrProvince()); break;
    case Val::kCountry: v = sum.Get(SumRec_t::kCountry); break;
    case Val::kTrailing: v = sum.Get(kTrailingFields[c.trailing]); break;
  }
  if (v.size() > kColumnValueMax) v.resize(kColumnValueMax);
  return v;
}

bool BuildFamilyBase::BuildColumnSortKey(int column, CBatchProgressDlg* progress) {
  if (!file_) return false;
  const int64_t count = file_->RecordCount();
  if (progress) {
    // The progress range is an int, so a larger record count is capped.
    progress->Reset();
    progress->Init(kStrSortingByColumn, int(std::min<int64_t>(count, INT32_MAX)));
  }
  // One pass over the file in its physical order gives every client's value; the items then
  // replace the earlier ones all at once, so a cancelled or failed sort leaves them as they were.
  SortItems items;
  items.Reserve(size_t(std::max<int64_t>(count, 0)));
  // Inside the sort's read snapshot the summaries are read on from one to the next.
  std::optional<BestSumReader> best;
  // Optional because the reader needs a summary manager. Without one, ColumnValue gets null and
  // falls back to the same missing manager, which leaves it with an empty summary.
  if (source_.summaries) best.emplace(*source_.summaries, Setup().year, Setup().summaryYearsBack);
  bool cancelled = false;
  int64_t done = 0;
  int st = file_->ForEachRecord([&](const KxDbRec_t& rec, int32_t pos) {
    items.Add(pos, rec.Client(), ColumnValue(rec, column, best ? &*best : nullptr));
    if (progress) {
      progress->NextBatchTransaction();
      // Counting before the test pumps at records 1, 257, 513 and so on, so a cancel is noticed at
      // the very start as well.
      if (++done % kPumpEvery == 1) {
        progress->CheckForMessages();
        cancelled = progress->GetCancelled();
      }
    }
    // Returning false ends the walk early. The cancel is remembered separately, so the final check
    // does not depend on the status such a walk returns.
    return !cancelled;
  });
  // Lets a cancel also take effect while SetExtraKeys is at work, after the records have been
  // read.
  auto keepGoing = [&] {
    if (!progress) return true;
    progress->CheckForMessages();
    return !progress->GetCancelled();
  };
  // The order of the tests matters: SetExtraKeys is reached only after a complete walk, so a
  // partial set of items is not installed.
  return st == kBtrOk && !cancelled && file_->SetExtraKeys(std::move(items), keepGoing) == kBtrOk;
}

}  // namespace kx::clist
