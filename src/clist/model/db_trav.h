// CDbTrav: a keyed cursor over the client record file of one return type and year. It walks
// the file in the order of one key and stops only on records the current user may see, that
// are on the chosen queue and that pass the active filter. The list's length is never counted:
// its place comes from the file's percentage of a record (0 to 10000).
//
// Statuses are the file's BtrStatus codes; end of file and a cancel both end a walk with
// status 0 and failure. Without a file every reading operation fails, status untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "clist/common/record_filter.h"
#include "suite/btrv_file.h"

namespace kx {
class CBatchProgressDlg;
struct KxDbRec_t;
}

namespace kx::clist {

class CDbTrav {
 public:
  static constexpr int32_t kMaxClient = 99999999;

  // A list cursor: the file (not owned; null for none), the queue filter (0 none, 1 print
  // queue, 5 e-file queue), the plan, the key, the current user's id, the initial user prefix
  // (empty: none), the visibility of other users' clients and the filter (not owned; null:
  // none).
  CDbTrav(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId,
          std::string_view initialPrefix, bool allUsers, std::string_view userList,
          bool strict, RecordFilter* filter);
  // A cursor that sees every user's clients, no filter.
  CDbTrav(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId);
  // An empty cursor: no file.
  CDbTrav();
  // The same file, key (the active one), prefix, visibility and filter; not the position.
  CDbTrav(const CDbTrav& other);
  CDbTrav& operator=(const CDbTrav&) = delete;
  virtual ~CDbTrav();

  // --- user prefix and visibility ---
  // A user-id pattern of up to 4 characters ('?' any character, '*' the rest); empty clears.
  // Without `force` it is ignored for a user who sees only his own clients. A plain pattern on
  // a name-sorted cursor switches to the user-id + name key.
  void SetPrefix(std::string_view pattern, bool force);
  // Back to the prefix the user's rights give (none, or his own id).
  void ResetPrefix();
  // The user ids the current user may see, separated by any of " ,.;/|".
  void SetUserList(std::string_view list);
  void SetVisibility(bool allUsers, std::string_view ownUserId, std::string_view userList,
                     bool strict);
  // The filter's status switch, set by the view before a filter change.
  void SetFilterFlag(bool flag) {
    filterFlag_ = flag;
    if (filter_) filter_->SetStatusSwitch(flag);
  }
  bool FilterFlag() const { return filterFlag_; }

  void SetQueueFilter(int queueFilter) { queueFilter_ = queueFilter; }
  int QueueFilter() const { return queueFilter_; }
  void SetRecordFilter(RecordFilter* filter) { filter_ = filter; }
  RecordFilter* GetRecordFilter() const { return filter_; }
  CBtrvEx* File() const { return file_; }
  int Plan() const { return plan_; }
  int ActiveKey() const { return activeKey_; }
  int BaseKey() const { return baseKey_; }
  bool IsNumericKey() const { return numericKey_; }
  bool IsPrefixKeyActive() const { return prefixKeyActive_; }
  // The prefix pattern while prefix matching is on, else empty.
  std::string_view Prefix() const { return prefixMatch_ ? std::string_view(prefix_) : ""; }

  // --- the cursor ---
  // The first accepted record at or after (forward) / at or before the key text: a decimal
  // number on a numeric key, else the text (preceded by the prefix on the prefix key).
  virtual bool SeekKey(bool forward, std::string_view keyText, CBatchProgressDlg* progress,
                       int& status);
  // The record of a client, accepted or not. A missing client fails with status untouched.
  virtual bool ReadClient(int32_t client, int& status);
  virtual bool Reread(int32_t client, int& status);
  // The first (forward) or last accepted record. Fails at once, status untouched, while
  // another SeekEnd of any cursor is under way.
  virtual bool SeekEnd(bool forward, CBatchProgressDlg* progress, int& status);
  // The next or previous accepted record in key order.
  virtual bool Step(bool forward, CBatchProgressDlg* progress, int& status);
  // Moves by amount/scale of the file from the record at `position` and lands on an accepted
  // record; `newPosition` is its position. On failure the cursor stays where it was and
  // `newPosition` is `position`.
  virtual bool SeekRelative(int32_t amount, int32_t scale, int32_t position,
                            int32_t& newPosition);
  // The current record (the file's record length in `length`); null without a buffer.
  virtual const uint8_t* GetRecord(int* length);
  virtual const uint8_t* GetEndRecord(bool forward, int* length, CBatchProgressDlg* progress);
  virtual const uint8_t* GetStepRecord(bool forward, int* length, CBatchProgressDlg* progress);
  virtual bool GoToRow(int32_t position, bool membersFirst, int& status);
  // The record at a physical position; Step continues from it in key order.
  virtual bool GoToPosition(int32_t position, int& status);
  virtual int32_t GetPosition();
  // The place of the record at `position` in base-key order, 0 to 10000.
  virtual bool GetPercentage(int32_t position, int& percentage, bool restore);
  // Record arguments: a record of the file, or null for the current record.
  virtual bool IsRestricted(const uint8_t* record);
  // The 20-character name field, up to its first NUL.
  virtual std::string_view GetName(const uint8_t* record);
  // The key text: the 4-character user id followed by the 20-character name (24 bytes).
  virtual std::string_view GetKeyText(const uint8_t* record);
  // 1 for this cursor, 2 for the family cursor.
  virtual int GetKind() { return 1; }
  // The current record passes every test of the cursor.
  virtual bool IsAccepted();
  virtual bool MatchesPrefix(std::string_view keyText);
  virtual bool IsUserVisible(std::string_view keyText, bool restricted);

 protected:
  // The plain cursor's work, which the family cursor builds on.
  // The key of a key text, as SeekKey reads it.
  KeyValue KeyOfText(std::string_view keyText) const;
  // The value of the active key in a record.
  KeyValue KeyOfRecord(const KxDbRec_t& rec) const;
  // The seek behind SeekKey and SeekRelative; the family cursor loads a family after it.
  virtual bool SeekValue(bool forward, const KeyValue& key, CBatchProgressDlg* progress,
                         int& status);
  bool PlainSeek(bool forward, const KeyValue& key, CBatchProgressDlg* progress, int& status);
  bool PlainStep(bool forward, CBatchProgressDlg* progress, int& status);
  bool PlainGoToPosition(int32_t position, int& status);
  bool PlainReadClient(int32_t client, int& status);
  // Every test of IsAccepted on a given record.
  bool Accepts(const uint8_t* record);
  // The mode the filter is given: -1 without a file, else 0.
  int Mode() const { return mode_; }
  // The family cursor always builds text keys.
  void SetNumericKey(bool numeric) { numericKey_ = numeric; }
  const KxDbRec_t& BufferRec() const;
  static const KxDbRec_t& AsRec(const uint8_t* record);

  int32_t position_ = 0;

 private:
  void Init(CBtrvEx* file, int queueFilter, int plan, int key);
  bool OnQueue(const KxDbRec_t& rec) const;

  CBtrvEx* file_ = nullptr;
  int plan_ = 0;
  bool strict_ = true;
  std::unique_ptr<uint8_t[]> buffer_;
  int recordLength_ = 0;
  int bufferLength_ = 0;
  int activeKey_ = 0;
  int baseKey_ = 0;
  int prefixKey_ = 0;
  bool prefixKeyActive_ = false;
  bool numericKey_ = true;
  int mode_ = -1;
  int queueFilter_ = 0;
  std::string prefix_;   // at most 4 characters
  std::string ownUserId_;  // at most 4 characters
  bool prefixMatch_ = false;
  int keyTextOffset_ = 0;
  bool allUsers_ = true;
  std::string userList_;
  RecordFilter* filter_ = nullptr;
  bool filterFlag_ = false;
};

}  // namespace kx::clist
