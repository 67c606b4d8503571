// SetupFile: the handle to a practice's open setup block, the file "setup.bin" in its data
// folder. Reads and writes go to the file by byte offset; every read of a range the file does
// not hold (missing or too short) fails with a message instead of giving zeros. A write
// replaces the whole file at once (new file, flushed, renamed over the old), so the file holds
// either all of a change or none of it. Changes are serialised between programs by a lock file
// beside it ("setup.bin.lock"), so concurrent changes of different values are all kept.
//
// The suite's utility names for the same operations, lSeekReadOrWrite, rwSetup and
// CommitSetupToINI, are at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "setup_block.h"

namespace kx {

// Results of setup reads and writes.
enum SetupStatus : int {
  kSetupDone = 0,
  kSetupMissing = 1,   // no setup file
  kSetupShort = 2,     // the file ends before the range
  kSetupIoError = 3,   // the file could not be read or replaced
  kSetupOutside = 4,   // the range lies outside the setup block, or no buffer or handle
};

class SetupFile {
 public:
  static constexpr const char* kFileName = "setup.bin";
  // "<folder>/setup.bin".
  static std::string PathInFolder(const std::string& folder);
  // How long a change waits for another program's change to finish before it gives up
  // (30 s), saying that another program is changing the block.
  static void SetLockWait(int milliseconds);

  // The setup block of a data folder; null and a message naming the file when it is missing.
  static std::unique_ptr<SetupFile> Open(const std::string& folder, std::string* error);
  // Open, and null with a message naming the file when it is not one whole setup block
  // (shorter or longer): what the commands use before they trust the practice.
  static std::unique_ptr<SetupFile> OpenWhole(const std::string& folder, std::string* error);
  // Writes `block` as the folder's complete setup block, replacing any.
  static bool Create(const std::string& folder, const SetupBlock& block, std::string* error);

  // A new practice's block waits as "setup.bin.new" until its client database is in place,
  // then becomes setup.bin (never over one). Open completes a block left waiting in a folder
  // that has its client database (the creating program was killed between the two).
  static std::string PendingPathInFolder(const std::string& folder);
  static bool CreatePending(const std::string& folder, const SetupBlock& block,
                            std::string* error);
  static bool CompletePending(const std::string& folder, std::string* error);

  const std::string& Path() const { return path_; }
  // The data folder, ending with "/".
  const std::string& Folder() const { return folder_; }

  // `length` bytes at `offset` into `buffer`.
  int Read(uint32_t offset, void* buffer, size_t length, std::string* error) const;
  // `length` bytes from `buffer` at `offset`; the file must already hold the range.
  int Write(uint32_t offset, const void* buffer, size_t length, std::string* error) const;

  // Each field, in order, into the image at its own offset (the rest of the image is left as
  // it was); stops at the first failure.
  int ReadFields(std::span<const SetupField> fields, SetupBlock* into, std::string* error) const;
  // The whole block; the file must hold all of it.
  int ReadAll(SetupBlock* into, std::string* error) const;
  // The image's bytes of these fields into the file, all in one replacement: all or none.
  int WriteFields(const SetupBlock& from, std::span<const SetupField> fields,
                  std::string* error) const;
  // Makes every completed write durable (they already are once written; this also flushes
  // the folder entry).
  bool Flush(std::string* error) const;

 private:
  // Reads each field, through one opening of the file, into base + its offset (atOffsets) or
  // into base itself.
  int ReadRanges(std::span<const SetupField> fields, uint8_t* base, bool atOffsets,
                 std::string* error) const;

  SetupFile(std::string folder, std::string path) : folder_(std::move(folder)), path_(std::move(path)) {}
  std::string folder_, path_;
};

// The utility library's setup access: `write` 0 reads, 1 writes; 0 = done, else a SetupStatus.
// Failures are also written to the error log. The last argument is unused.
int lSeekReadOrWrite(long offset, void* buffer, unsigned length, const SetupFile* setup,
                     int write, int unused);
// The same with the arguments in the order the settings readers use.
int rwSetup(const SetupFile* setup, bool write, long offset, void* buffer, unsigned length);
// Commits a change of the named settings groups (texts such as "Filter.3"; the list ends with
// an empty text or null). False when a name is not a settings group or the block can't be
// flushed.
bool CommitSetupToINI(const SetupFile* setup, const char* const* keys);

}  // namespace kx
