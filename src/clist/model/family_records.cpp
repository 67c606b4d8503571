#include "family_records.h"

#include "suite/btrv_file.h"

namespace kx::clist {
namespace {

constexpr int kFamilyKey = 2;

}  // namespace

void FamilyRecords::Clear() {
  families_.clear();
  kept_.clear();
  records_ = 0;
}

void FamilyRecords::Forget(int32_t fileId) {
  auto it = families_.find(fileId);
  if (it == families_.end()) return;
  records_ -= it->second.records.size();
  families_.erase(it);
}

void FamilyRecords::Keep(int32_t fileId, Family family) {
  // The oldest go first; an entry of the queue whose family was forgotten or replaced since
  // only drops out of the queue.
  while (!kept_.empty() &&
         (families_.size() >= kMaxFamilies || records_ + family.records.size() > kMaxRecords)) {
    auto [oldId, serial] = kept_.front();
    kept_.pop_front();
    auto it = families_.find(oldId);
    if (it != families_.end() && it->second.serial == serial) {
      records_ -= it->second.records.size();
      families_.erase(it);
    }
  }
  family.serial = ++serial_;
  kept_.emplace_back(fileId, family.serial);
  records_ += family.records.size();
  families_[fileId] = std::move(family);
}

const FamilyRecords::Family& FamilyRecords::Read(CBtrvEx& file, int32_t fileId) {
  const uint64_t mark = file.ChangeMark();
  if (&file != file_ || mark != mark_) {
    Clear();
    file_ = &file;
    mark_ = mark;
  }
  if (auto it = families_.find(fileId); it != families_.end()) return it->second;

  Family family;
  KxDbRec_t rec;
  int32_t pos = 0;
  int st = file.GetGreaterOrEqual(kFamilyKey, KeyValue::Number(fileId), rec.bytes,
                                  int(KxDbRec_t::kSize), &pos);
  while (st == kBtrOk && rec.FileId() == fileId) {
    family.records.push_back(Record{pos, rec});
    st = file.GetNext(kFamilyKey, &pos, rec.bytes, int(KxDbRec_t::kSize));
  }
  if (st != kBtrOk && st != kBtrNotFound && st != kBtrEndOfFile) family.endStatus = st;
  // Kept only when read whole from one state of the file: a read error, or another program's
  // change noticed during the read (outside a read snapshot), leaves it to be read again.
  if (family.endStatus != 0 || file.ChangeMark() != mark_ || family.records.size() > kMaxRecords) {
    unkept_ = std::move(family);
    return unkept_;
  }
  Keep(fileId, std::move(family));
  return families_.at(fileId);
}

}  // namespace kx::clist
