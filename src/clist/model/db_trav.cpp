/*
 * Walks a client record file in key order and stops on records that pass the cursor's tests. The
 * seeks by key text, list end or relative move all come down to PlainSeek, which positions by key
 * and lets PlainStep go on when the record found is refused. Both read into the one buffer and
 * move position_, and Accepts is their common test. Prefix and visibility also choose the active
 * key, so they have to be settled before a seek.
 */
#include "db_trav.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "module_state.h"
#include "user_access.h"
#include "suite/batch_progress.h"
#include "suite/fold.h"
#include "suite/kx_db_rec.h"
#include "suite/sum_file.h"

namespace kx::clist {
namespace {

// Key numbers as KeyOfRecord fills them: 1 the name, 4 the padded user id followed by the name, 2
// the file id.
constexpr int kNameKey = 1, kUserNameKey = 4, kFamilyKey = 2;
constexpr size_t kIdWidth = 4;
constexpr size_t kKeyTextWidth = KxDbRec_t::kUserWidth + KxDbRec_t::kNameWidth;
constexpr size_t kMaxKeyText = 79;

bool IsPad(char c) { return c == ' ' || c == '\0'; }

// "%-4.4s": a user id blank-padded and cut to 4 characters.
std::string PaddedId(std::string_view id) {
  // Without a NUL, find gives npos, the largest value, so the other limits decide. "AB" becomes
  // "AB" and two blanks, "ABCDE" becomes "ABCD".
  std::string out(id.substr(0, std::min(id.size(), std::min(id.find('\0'), kIdWidth))));
  out.resize(kIdWidth, ' ');
  return out;
}

std::string_view UpToNul(std::string_view s) {
  return s.substr(0, std::min(s.find('\0'), s.size()));
}

// A decimal key text as a 4-byte key value.
int32_t KeyNumber(std::string_view text) {
  // The copy gives strtoll the terminating NUL a view may lack. Text without a leading number
  // yields 0, and 3000000000 is clamped to 2147483647 instead of wrapping to a negative key.
  std::string s(UpToNul(text));
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  v = std::clamp<long long>(v, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
  return int32_t(v);
}

// Holds the module-wide SeekEnd counter for one call.
class SeekEndGuard {
 public:
  // Raised here and lowered by the destructor, so every return path of SeekEnd releases the
  // counter.
  SeekEndGuard() { ++Module().seekEndDepth; }
  ~SeekEndGuard() { --Module().seekEndDepth; }
  SeekEndGuard(const SeekEndGuard&) = delete;
  SeekEndGuard& operator=(const SeekEndGuard&) = delete;
};

}  // namespace

// --- creation ---

void CDbTrav::Init(CBtrvEx* file, int queueFilter, int plan, int key) {
  // Resets every field but ownUserId_ and filterFlag_, and leaves a cursor that shows all users
  // without a prefix; the constructors narrow it afterwards.
  userList_.clear();
  buffer_.reset();
  file_ = file;
  queueFilter_ = queueFilter;
  plan_ = plan;
  activeKey_ = baseKey_ = prefixKey_ = key;
  mode_ = -1;
  numericKey_ = true;
  keyTextOffset_ = 0;
  strict_ = true;
  filter_ = nullptr;
  recordLength_ = bufferLength_ = 0;
  if (file_) {
    mode_ = 0;
    keyTextOffset_ = int(KxDbRec_t::kKeyText);
    // Only the name key has a different companion: SetPrefix can move from key 1 to key 4, which
    // sorts by user id first. Both take text, so numericKey_ goes off.
    if (key == kNameKey) {
      prefixKey_ = kUserNameKey;
      numericKey_ = false;
    } else if (key == kUserNameKey) {
      numericKey_ = false;
    }
    int length = file_->RecordLength();
    // At least 256 zeroed bytes, even when the file's records are shorter. If the allocation
    // fails, both lengths stay 0 and the reading methods refuse on the null buffer.
    int size = std::max(length, 256);
    buffer_.reset(new (std::nothrow) uint8_t[size]());
    if (buffer_) {
      recordLength_ = length;
      bufferLength_ = size;
    }
  }
  position_ = 0;
  prefixKeyActive_ = false;
  prefix_.clear();
  prefixMatch_ = false;
  allUsers_ = true;
}

CDbTrav::CDbTrav(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId,
                 std::string_view initialPrefix, bool allUsers, std::string_view userList,
                 bool strict, RecordFilter* filter) {
  Init(file, queueFilter, plan, key);
  filter_ = filter;
  ownUserId_ = std::string(UpToNul(ownUserId).substr(0, kIdWidth));
  // Visibility has to follow the prefix: for a user limited to his own clients it replaces the
  // initial prefix with his own id.
  SetPrefix(initialPrefix, true);
  SetVisibility(allUsers, ownUserId, userList, strict);
}

CDbTrav::CDbTrav(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId) {
  Init(file, queueFilter, plan, key);
  ownUserId_ = std::string(UpToNul(ownUserId).substr(0, kIdWidth));
}

CDbTrav::CDbTrav() { Init(nullptr, 0, 0, 0); }

// Init receives the active key, which may be the prefix key, so the base and prefix keys are put
// right before SetPrefix runs. A name cursor with prefix "AB" has active key 4; with base 1 and
// prefix key 4 restored, SetPrefix arrives at key 4 again.
CDbTrav::CDbTrav(const CDbTrav& other) {
  Init(other.file_, other.queueFilter_, other.plan_, other.activeKey_);
  numericKey_ = other.numericKey_;
  prefixKey_ = other.prefixKey_;
  baseKey_ = other.baseKey_;
  keyTextOffset_ = other.keyTextOffset_;
  // The current record's bytes come along, while position_ stays at the 0 set by Init.
  if (buffer_ && other.buffer_)
    std::memcpy(buffer_.get(), other.buffer_.get(),
                size_t(std::min(bufferLength_, other.bufferLength_)));
  if (other.prefixMatch_) SetPrefix(other.prefix_, true);
  ownUserId_ = other.ownUserId_;
  SetVisibility(other.allUsers_, other.ownUserId_, other.userList_, other.strict_);
  filter_ = other.filter_;
  filterFlag_ = other.filterFlag_;
}

CDbTrav::~CDbTrav() = default;

// --- prefix and visibility ---

void CDbTrav::SetPrefix(std::string_view pattern, bool force) {
  if (!force && userList_.empty() && !allUsers_) return;
  // Starting again from the base key takes the cursor off the prefix key when the new pattern is
  // empty or has wildcards.
  activeKey_ = baseKey_;
  prefixKeyActive_ = false;
  prefixMatch_ = false;
  prefix_.clear();
  pattern = UpToNul(pattern);
  if (pattern.empty()) return;
  prefixMatch_ = true;
  prefix_ = std::string(pattern.substr(0, kIdWidth));
  bool wild = prefix_.find_first_of("?*") != std::string::npos;
  // A plain id such as "AB" on the name key moves to key 4, where that id's records lie together
  // and the walk can end early. A wildcard pattern gives no such single range, so the base key
  // stays and each record is tested.
  if (!wild && prefixKey_ != baseKey_ && prefixKey_ > 0) {
    activeKey_ = prefixKey_;
    prefixKeyActive_ = true;
  }
}

void CDbTrav::ResetPrefix() {
  // A user with a list may see several ids, which one prefix can't express; IsUserVisible tests
  // the list instead.
  if (!userList_.empty() && !allUsers_) {
    activeKey_ = baseKey_;
    prefixKeyActive_ = false;
    prefixMatch_ = false;
    prefix_.clear();
    return;
  }
  SetPrefix(allUsers_ ? std::string_view() : std::string_view(Module().UserId()), false);
}

void CDbTrav::SetUserList(std::string_view list) { userList_ = std::string(UpToNul(list)); }

void CDbTrav::SetVisibility(bool allUsers, std::string_view ownUserId, std::string_view userList,
                            bool strict) {
  allUsers_ = allUsers;
  strict_ = strict;
  SetUserList(userList);
  // No list and not all users means own clients only. The prefix is forced because SetPrefix
  // ignores an unforced call for just such a user.
  if (userList_.empty() && !allUsers_) SetPrefix(ownUserId, true);
}

// --- record tests ---

const KxDbRec_t& CDbTrav::AsRec(const uint8_t* record) {
  return *reinterpret_cast<const KxDbRec_t*>(record);
}

const KxDbRec_t& CDbTrav::BufferRec() const { return AsRec(buffer_.get()); }

bool CDbTrav::IsRestricted(const uint8_t* record) {
  if (!file_) return false;
  if (!record) record = GetRecord(nullptr);
  return record && AsRec(record).Restricted();
}

// The view points into the record, so for the current record the next seek or step changes the
// text beneath it.
std::string_view CDbTrav::GetName(const uint8_t* record) {
  if (!record) record = GetRecord(nullptr);
  if (!record) return {};
  return UpToNul(std::string_view(reinterpret_cast<const char*>(record) + KxDbRec_t::kName,
                                  KxDbRec_t::kNameWidth));
}

std::string_view CDbTrav::GetKeyText(const uint8_t* record) {
  if (!record) record = GetRecord(nullptr);
  if (!record) return {};
  return std::string_view(reinterpret_cast<const char*>(record) + keyTextOffset_, kKeyTextWidth);
}

bool CDbTrav::MatchesPrefix(std::string_view keyText) {
  return !prefixMatch_ || UserPatternMatches(prefix_, keyText);
}

// The order decides. A key text of only blanks and NULs is visible to everyone, and a user's own
// records stay visible even when restricted. In strict mode other users' restricted records are
// refused before allUsers_ or the list can admit them.
bool CDbTrav::IsUserVisible(std::string_view keyText, bool restricted) {
  if (std::all_of(keyText.begin(), keyText.end(), IsPad)) return true;
  if (!ownUserId_.empty() && UserPatternMatches(ownUserId_, keyText)) return true;
  if (strict_ && restricted) return false;
  if (allUsers_) return true;
  return !userList_.empty() && UserListAccepts(userList_, keyText);
}

// A summary file or record that can't be opened or read counts as not on the queue. Accepts asks
// only for filters 1 and 5, so anything but 1 here means the e-file queue.
bool CDbTrav::OnQueue(const KxDbRec_t& rec) const {
  CSumFileMgr* mgr = Module().sumFiles;
  if (!mgr) return false;
  CSumFile* sums = mgr->Open(Module().year);
  if (!sums) return false;
  CSumRec sum;
  if (sums->Read(rec.SumIndex(), &sum) != kBtrOk) return false;
  return queueFilter_ == 1 ? sum.IsOnPrintQ() : sum.IsOnEfileQ();
}

// The queue test reads a second file, so it runs only for records that passed the client range and
// the prefix. The filter comes last and sees only records the user may see.
bool CDbTrav::Accepts(const uint8_t* record) {
  if (!record) return false;
  const KxDbRec_t& rec = AsRec(record);
  if (rec.Client() < 1 || rec.Client() > kMaxClient) return false;
  std::string_view keyText = GetKeyText(record);
  if (!MatchesPrefix(keyText)) return false;
  if ((queueFilter_ == 1 || queueFilter_ == 5) && !OnQueue(rec)) return false;
  if (!IsUserVisible(keyText, IsRestricted(record))) return false;
  return !filter_ || filter_->ClientPasses(record, mode_);
}

bool CDbTrav::IsAccepted() { return Accepts(GetRecord(nullptr)); }

// --- keys ---

KeyValue CDbTrav::KeyOfText(std::string_view keyText) const {
  // On the prefix key the padded id goes in front: prefix "AB" and text "SMITH" give "AB", two
  // blanks, then "SMITH". The result is cut to 79 characters.
  keyText = UpToNul(keyText);
  if (numericKey_) return KeyValue::Number(KeyNumber(keyText));
  std::string text = prefixKeyActive_ ? PaddedId(prefix_) + std::string(keyText)
                                      : std::string(keyText);
  if (text.size() > kMaxKeyText) text.resize(kMaxKeyText);
  return KeyValue::Text(text);
}

// Builds the value that leads a seek on the active key back to this record's place. With the
// prefix key active only the name is passed, since KeyOfText adds the id itself; otherwise key 4
// takes the id from the record.
KeyValue CDbTrav::KeyOfRecord(const KxDbRec_t& rec) const {
  switch (activeKey_) {
    case kNameKey:
      return KeyOfText(rec.Name());
    case kUserNameKey:
      if (prefixKeyActive_) return KeyOfText(rec.Name());
      return KeyValue::Text(PaddedId(rec.User()) + rec.Name());
    case kFamilyKey:
      return KeyValue::Number(rec.FileId());
    case 3:
      return KeyValue::Number(rec.Number());
    case 5:
      return KeyValue::Number(rec.Date());
    case 6:
      return KeyValue::Number(int32_t(rec.Activity()));
    case 7:
      return KeyValue::Number(int32_t(rec.SumIndex()));
    default:  // key 0, and key 9 where a number finds that client's own item
      return KeyValue::Number(rec.Client());
  }
}

// --- walking ---

bool CDbTrav::PlainSeek(bool forward, const KeyValue& key, CBatchProgressDlg* progress,
                        int& status) {
  if (!file_ || !buffer_) return false;
  // Cleared first so that no bytes of the previous record remain if the read fails or fills less.
  std::memset(buffer_.get(), 0, size_t(bufferLength_));
  int32_t pos = 0;
  int st = forward ? file_->GetGreaterOrEqual(activeKey_, key, buffer_.get(), recordLength_, &pos)
                   : file_->GetLessOrEqual(activeKey_, key, buffer_.get(), recordLength_, &pos);
  if (st != kBtrOk) {
    status = st == kBtrEndOfFile ? 0 : st;
    return false;
  }
  // Set only after a successful read, so a seek that finds nothing leaves position_ alone, though
  // the buffer is already cleared.
  position_ = pos;
  if (Accepts(buffer_.get())) {
    status = 0;
    return true;
  }
  // The record found was refused; the step goes on from its position in the same direction.
  return PlainStep(forward, progress, status);
}

bool CDbTrav::PlainStep(bool forward, CBatchProgressDlg* progress, int& status) {
  if (!file_ || !buffer_) return false;
  std::memset(buffer_.get(), 0, size_t(bufferLength_));
  int st;
  for (;;) {
    // position_ is passed by address, so each round continues from the record just read, accepted
    // or not.
    st = forward ? file_->GetNext(activeKey_, &position_, buffer_.get(), recordLength_)
                 : file_->GetPrevious(activeKey_, &position_, buffer_.get(), recordLength_);
    if (st != kBtrOk) break;
    if (progress) {
      // Handling messages inside the loop lets a cancel arrive during a long run of refused
      // records.
      progress->CheckForMessages();
      if (progress->GetCancelled()) {
        status = 0;
        return false;
      }
    }
    // Only on the prefix key does a mismatch prove that the matching records are over. On other
    // keys they are scattered, so Accepts merely skips the mismatch.
    if (prefixKeyActive_ && !MatchesPrefix(GetKeyText(buffer_.get()))) {
      status = 0;  // past the prefix's range
      return false;
    }
    // Key 0 ascends by client number, so beyond the highest valid client nothing acceptable can
    // follow.
    if (forward && activeKey_ == 0 && BufferRec().Client() > kMaxClient) {
      status = 0;
      return false;
    }
    if (Accepts(buffer_.get())) {
      status = 0;
      return true;
    }
  }
  status = st == kBtrEndOfFile ? 0 : st;
  return false;
}

bool CDbTrav::PlainGoToPosition(int32_t position, int& status) {
  if (!file_ || !buffer_) return false;
  // The record is taken without asking Accepts, and a short-buffer status counts as found. On
  // failure neither position_ nor status changes.
  int st = file_->GetDirect(activeKey_, position, buffer_.get(), recordLength_);
  if (st != kBtrOk && st != kBtrBufferShort) return false;
  status = 0;
  position_ = position;
  return true;
}

bool CDbTrav::PlainReadClient(int32_t client, int& status) {
  if (!file_ || !buffer_) return false;
  std::memset(buffer_.get(), 0, size_t(bufferLength_));
  int32_t pos = 0;
  int st = file_->ReadClient(client, buffer_.get(), recordLength_, &pos);
  if (st == kBtrOk) {
    position_ = pos;
    status = 0;
    return true;
  }
  if (st != kBtrNotFound) status = st;
  return false;
}

bool CDbTrav::SeekValue(bool forward, const KeyValue& key, CBatchProgressDlg* progress,
                        int& status) {
  return PlainSeek(forward, key, progress, status);
}

bool CDbTrav::SeekKey(bool forward, std::string_view keyText, CBatchProgressDlg* progress,
                      int& status) {
  if (!file_) return false;
  return SeekValue(forward, KeyOfText(keyText), progress, status);
}

bool CDbTrav::ReadClient(int32_t client, int& status) { return PlainReadClient(client, status); }

bool CDbTrav::Reread(int32_t client, int& status) { return ReadClient(client, status); }

bool CDbTrav::SeekEnd(bool forward, CBatchProgressDlg* progress, int& status) {
  // A filter called during the walk could start a SeekEnd of its own; the module-wide counter
  // makes that one fail at once.
  if (!file_ || Module().seekEndDepth > 0) return false;
  SeekEndGuard guard;
  status = 0;
  // Keys 6 and 7 hold unsigned values (times of last activity) far above 999999999: their
  // last record is at or before the largest unsigned value.
  if (numericKey_ && !forward && (activeKey_ == 6 || activeKey_ == 7))
    return SeekValue(false, KeyValue::Number(-1), progress, status);
  // 75 characters, so that with the 4-character id KeyOfText may put in front, the text just fills
  // the 79 it keeps.
  if (!numericKey_ && !forward) {
    // Above every text a key can hold, so that names sorting after "ZZZZZZZZ" are reached.
    static const std::string kAboveEveryText(kMaxKeyText - kIdWidth, '\x7F');
    return SeekKey(false, kAboveEveryText, progress, status);
  }
  // On the prefix key the id precedes the blanks, so the seek starts at that user's first name.
  // Backward on a numeric key, 999999999 lies above the highest valid client number, 99999999.
  const char* keyText = forward ? (numericKey_ ? "0" : "    ") : "999999999";
  return SeekKey(forward, keyText, progress, status);
}

bool CDbTrav::Step(bool forward, CBatchProgressDlg* progress, int& status) {
  return PlainStep(forward, progress, status);
}

bool CDbTrav::SeekRelative(int32_t amount, int32_t scale, int32_t position,
                           int32_t& newPosition) {
  newPosition = position;
  int32_t here = GetPosition();
  int status = 0;
  int current = 0;
  // No restore is needed here: success moves the cursor anyway, and failure goes back to `here` at
  // the end.
  if (file_ && buffer_ && scale > 0 && GetPercentage(position, current, false)) {
    int64_t move = int64_t(amount) * 10000;
    int64_t half = scale / 2;
    // Rounds to the nearest step, equally in both directions: 2 of 3 gives (20000 + 1) / 3 = 6667,
    // and -1 of 3 gives -3333. From 5000 the first would reach 11667 and is clamped to 10000.
    move = move >= 0 ? (move + half) / scale : -((-move + half) / scale);
    int target = int(std::clamp<int64_t>(current + move, 0, 10000));
    int32_t found = 0;
    // The percentage counts in base-key order while the seek uses the active key, so the record
    // found here serves only to supply a key value. It overwrites the buffer, but not position_.
    if (file_->GetByPercentage(baseKey_, target, buffer_.get(), recordLength_, &found) ==
        kBtrOk) {
      // Seek with the found record's own value of the active key; on the far side of every
      // accepted record the nearest one is the end of the list on this side.
      KeyValue key = KeyOfRecord(BufferRec());
      bool forward = amount >= 0;
      if (SeekValue(forward, key, nullptr, status) || SeekEnd(!forward, nullptr, status)) {
        newPosition = GetPosition();
        return true;
      }
    }
  }
  // Rereads the old record, because the percentage lookup or a failed seek may have overwritten
  // the buffer.
  GoToPosition(here, status);
  return false;
}

// The cursor keeps ownership of the buffer, and the next read replaces its contents.
const uint8_t* CDbTrav::GetRecord(int* length) {
  if (length) *length = recordLength_;
  return buffer_.get();
}

// Null stands for end of list, cancel and file error alike; callers who must tell them apart need
// SeekEnd and its status.
const uint8_t* CDbTrav::GetEndRecord(bool forward, int* length, CBatchProgressDlg* progress) {
  int status = 0;
  return SeekEnd(forward, progress, status) ? GetRecord(length) : nullptr;
}

const uint8_t* CDbTrav::GetStepRecord(bool forward, int* length, CBatchProgressDlg* progress) {
  int status = 0;
  return Step(forward, progress, status) ? GetRecord(length) : nullptr;
}

// A row is simply a physical position here, so the order of members plays no part.
bool CDbTrav::GoToRow(int32_t position, bool, int& status) {
  return GoToPosition(position, status);
}

bool CDbTrav::GoToPosition(int32_t position, int& status) {
  return PlainGoToPosition(position, status);
}

int32_t CDbTrav::GetPosition() { return position_; }

bool CDbTrav::GetPercentage(int32_t position, int& percentage, bool restore) {
  percentage = 0;
  if (!file_) return false;
  int32_t here = restore ? GetPosition() : 0;
  int st = file_->GetPercentage(baseKey_, position, &percentage);
  // Reading the old position again puts the buffer and position_ back. Its status is kept apart
  // from st, so the result still tells only whether the percentage was found.
  if (restore) {
    int status = 0;
    GoToPosition(here, status);
  }
  return st == kBtrOk;
}

}  // namespace kx::clist
