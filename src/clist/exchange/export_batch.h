// The clients an export walks, in the batch's order: each entry a file id, a client number and
// the batch's status character ("A" begins a family in the family batches).
#pragma once

#include <cstdint>
#include <vector>

namespace kx::clist {

struct ExportEntry {
  int32_t fileId = 0;
  int32_t client = 0;
  char status = 0;
};

class ExportBatch {
 public:
  virtual ~ExportBatch() = default;
  // The first entry (and the walk starts again); false when the batch is empty.
  virtual bool First(ExportEntry* entry) = 0;
  // The entry after the last one read; false past the end.
  virtual bool Next(ExportEntry* entry) = 0;
  // How many entries the batch holds.
  virtual int Count() const = 0;
};

// A batch held in memory.
class ExportEntryList : public ExportBatch {
 public:
  explicit ExportEntryList(std::vector<ExportEntry> entries) : entries_(std::move(entries)) {}
  bool First(ExportEntry* entry) override {
    at_ = 0;
    return Next(entry);
  }
  bool Next(ExportEntry* entry) override {
    if (at_ >= entries_.size()) return false;
    *entry = entries_[at_++];
    return true;
  }
  int Count() const override { return int(entries_.size()); }

 private:
  std::vector<ExportEntry> entries_;
  size_t at_ = 0;
};

}  // namespace kx::clist
