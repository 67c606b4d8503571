// FamilyRecords: the records of the families a walk met, by file id, read once in the order of
// the file-id key and kept while the file's change mark says they are still what it holds. A
// family list walked by name meets a family at each of its members, often far apart (members
// share a surname, not a given name): the family is read where its first member is met, and
// again where its head is, unless it is still kept. Bounded (a few megabytes): past the limit
// the families kept longest are dropped, to be read again when met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "suite/kx_db_rec.h"

namespace kx {
class CBtrvEx;
}

namespace kx::clist {

class FamilyRecords {
 public:
  struct Record {
    int32_t position = 0;
    KxDbRec_t rec;
  };
  struct Family {
    std::vector<Record> records;  // those sharing the file id, in the file-id key's order
    int endStatus = 0;  // the read status that ended them: 0, or a read error
    uint64_t serial = 0;
  };

  // The records of a file id in `file`, from those kept when the file has not changed since.
  // Good until the next call.
  const Family& Read(CBtrvEx& file, int32_t fileId);
  // A family no longer needed (shown, say): room for the others.
  void Forget(int32_t fileId);
  void Clear();

 private:
  static constexpr size_t kMaxFamilies = 16384, kMaxRecords = 49152;

  void Keep(int32_t fileId, Family family);

  CBtrvEx* file_ = nullptr;
  uint64_t mark_ = 0;
  uint64_t serial_ = 0;
  size_t records_ = 0;
  std::unordered_map<int32_t, Family> families_;
  std::deque<std::pair<int32_t, uint64_t>> kept_;  // in the order kept: file id, serial
  Family unkept_;  // the last family read that could not be kept
};

}  // namespace kx::clist
