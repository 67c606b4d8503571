// CFamGrp: the cursor of the family lists. It walks the client record file like CDbTrav but
// stops only on family heads (on T2, T3 and T5013 on every client) and loads the whole family,
// so that a family is one block of rows. A family is the records that share a file id.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "db_trav.h"
#include "family_records.h"
#include "suite/kx_db_rec.h"

namespace kx::clist {

class CFamGrp : public CDbTrav {
 public:
  // As CDbTrav; members other than the head must pass the filter too.
  CFamGrp(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId,
          std::string_view initialPrefix, bool allUsers, std::string_view userList,
          bool strict, RecordFilter* filter);
  // As CDbTrav's short form; members are not filtered.
  CFamGrp(CBtrvEx* file, int queueFilter, int plan, int key, std::string_view ownUserId);
  CFamGrp();
  // Also copies the loaded family and the current member.
  CFamGrp(const CFamGrp& other);

  // SeekKey (CDbTrav's, through SeekValue below) stops on the first family whose head is at or
  // after (before) the key text, with its first (last) member current.

  // A loaded member becomes current; else the client's family is loaded first.
  bool ReadClient(int32_t client, int& status) override;
  // Forgets the loaded family, then ReadClient.
  bool Reread(int32_t client, int& status) override;
  // The next (previous) family; on failure the loaded family stays.
  bool Step(bool forward, CBatchProgressDlg* progress, int& status) override;
  // The current member's record; the cursor's buffer when no member is current.
  const uint8_t* GetRecord(int* length) override;
  const uint8_t* GetEndRecord(bool forward, int* length, CBatchProgressDlg* progress) override;
  // The next (previous) member, crossing into the next (previous) family at its first (last).
  const uint8_t* GetStepRecord(bool forward, int* length, CBatchProgressDlg* progress) override;
  // The member at a physical position, looked for among the loaded members first when asked;
  // else the family of the record there is loaded.
  bool GoToRow(int32_t position, bool membersFirst, int& status) override;
  bool GoToPosition(int32_t position, int& status) override;
  int32_t GetPosition() override;
  int GetKind() override { return 2; }
  // The loaded family is one the walk shows: its head passes every test of the cursor.
  bool IsAccepted() override;
  // The member at `index` in display order, which becomes current; null beyond the members.
  virtual const uint8_t* GetMember(int index, int* length);

  // Loads the family of a file id. `headHidden`: the user may not see its head (the family is
  // then not shown). False when it is not loaded; a read error other than "not found" or "end
  // of file" goes to `status`.
  bool LoadFamily(int32_t fileId, int& status, bool& headHidden);

  // Members shown, in display order, and the current one (-1 or the count while stepping).
  int GetMemberCount() const { return int(order_.size()); }
  int GetCurrentMember() const { return current_; }
  // Members loaded, in the order read, with their physical positions.
  int GetEntryCount() const { return int(members_.size()); }
  int32_t GetEntryPosition(int entry) const { return members_.at(size_t(entry)).position; }
  // Display order: 0 (the list) head, dependants, spouse, other dependants; 1 head, spouse,
  // dependants, other dependants (first head and spouse only); negative: reversed.
  void SetOrderMode(int mode);
  int OrderMode() const { return orderMode_; }
  void SetFilterMembers(bool on) { filterMembers_ = on; }
  bool FilterMembers() const { return filterMembers_; }

 protected:
  bool SeekValue(bool forward, const KeyValue& key, CBatchProgressDlg* progress,
                 int& status) override;

 private:
  struct Member {
    int32_t position = 0;
    KxDbRec_t rec;         // as shown: a demoted head as spouse, a stand-in as head
    int relationship = 0;  // as stored
  };

  bool IsHeadVisible(const KxDbRec_t& rec);
  bool AddMember(int32_t position, const KxDbRec_t& rec, int relationship);
  void BuildOrder();
  void Clear();
  // The member shown as head (on T2, T3 and T5013 the one member); -1 when none is loaded.
  int HeadIndex() const;
  // From the record in the buffer (stepping first when asked), the first head of a family that
  // can be shown, `skipFileId`'s passed over; its first or last member becomes current.
  bool FindFamily(bool forward, bool stepFirst, std::optional<int32_t> skipFileId,
                  CBatchProgressDlg* progress, int& status);
  // The member of the display order at that position or of that client; -1 when none.
  int FindShownAt(int32_t position) const;
  int FindShownClient(int32_t client) const;
  // Loads the block of the record in the cursor's buffer: its family on T1, the record alone
  // on the other return types. False when it is not to be shown; a read error goes to `status`.
  bool LoadBlock(int& status);

  bool filterMembers_ = false;
  std::vector<Member> members_;
  std::vector<unsigned> order_;
  int32_t orderMode_ = 0;
  int32_t current_ = 0;
  // The shown head's position of each family met since the cursor was last placed and the
  // file last changed, by file id (0: not shown); a walk passes the other members of those
  // families without reading them.
  std::unordered_map<int32_t, int32_t> headsMet_;
  uint64_t headsMark_ = 0;  // the file's change mark they were met under
  // The families read so far, kept while the file is unchanged.
  FamilyRecords familyRecords_;
};

// A copy of a list cursor of either kind, at the same place.
std::unique_ptr<CDbTrav> CopyCursor(CDbTrav& cursor);

}  // namespace kx::clist
