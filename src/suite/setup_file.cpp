/*
 * Reads and changes setup.bin so that several programs can share it. A change takes the writer
 * lock, loads the whole current file, patches its bytes in memory and renames a flushed new file
 * over the old one. A reader takes no lock, because the rename leaves it with either the old or
 * the new content. Failures travel up as a result code or false plus a message, and the free
 * functions at the end also log them. A new practice's block can first wait as setup.bin.new until
 * CompletePending puts it in place.
 */
#include "setup_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "client_db.h"
#include "crash_point.h"
#include "log_error.h"
#include "paths.h"

namespace kx {
namespace {

// Callers may pass a null `error` when they need only the result.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string Range(uint32_t offset, size_t length) {
  return "offset " + std::to_string(offset) + " (" + std::to_string(length) + " bytes)";
}

// The offset is bounded first, so kSize - offset cannot wrap, as offset + length could. For
// example, offset 21500 with 8 bytes fails because 8 > 4, and offset 21504 fails for 1 byte
// because nothing is left. An empty range is refused too, and with it the zero-width field of a
// filter number outside 1-9.
int CheckRange(uint32_t offset, size_t length, const void* buffer, std::string* error) {
  if (!buffer || length == 0 || offset > SetupBlock::kSize ||
      length > SetupBlock::kSize - offset) {
    SetError(error, "setup " + Range(offset, length) + " lies outside the setup block");
    return kSetupOutside;
  }
  return kSetupDone;
}

// Owns one descriptor and closes it on each way out of a function. A negative value means that the
// opening failed, and nothing is closed.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller, who must close it; ReplaceFile does this to see the result
  // of close.
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

// Goes on after short reads and interrupted calls. The end of the file before `n` bytes also gives
// false, and errno then says nothing about the cause.
bool FullPread(int fd, uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, at);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r, n -= size_t(r), at += r;
  }
  return true;
}

// Goes on after short writes, so true means that the system took all `n` bytes, not yet that they
// are on disk; ReplaceFile flushes them afterwards.
bool FullWrite(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t r = ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r, n -= size_t(r);
  }
  return true;
}

// The whole file's bytes; kSetupMissing or kSetupIoError when it can't be had.
int ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    // A missing file gets its own result, so callers can tell it from one that cannot be opened.
    if (errno == ENOENT) {
      SetError(error, "setup file " + path + " is missing");
      return kSetupMissing;
    }
    SetError(error, "setup file " + path + " cannot be opened: " + std::strerror(errno));
    return kSetupIoError;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || st.st_size < 0) {
    SetError(error, "setup file " + path + " cannot be read: " + std::strerror(errno));
    return kSetupIoError;
  }
  // The size comes from the file and may differ from kSize, even be 0, so the writers compare
  // their ranges with bytes.size() before they copy.
  bytes->assign(size_t(st.st_size), 0);
  if (!bytes->empty() && !FullPread(fd.get(), bytes->data(), bytes->size(), 0)) {
    SetError(error, "setup file " + path + " cannot be read");
    return kSetupIoError;
  }
  return kSetupDone;
}

int ShortFile(const std::string& path, size_t size, uint32_t offset, size_t length,
              std::string* error) {
  SetError(error, "setup file " + path + " holds " + std::to_string(size) +
                      " bytes and ends before the value at " + Range(offset, length));
  return kSetupShort;
}

// A new file that a replacement of `path` writes before it renames it over the old one:
// "<name>.XXXXXX" as mkstemp makes it.
bool IsReplacementFile(const std::string& name, const std::string& base) {
  // The 7 is the dot plus the six characters that mkstemp fills in: "setup.bin.aB3dE9" has 9 + 7 =
  // 16 characters. "setup.bin.lock" has 14 and "setup.bin.new" 13, so neither is taken for a
  // leftover.
  if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 ||
      name[base.size()] != '.')
    return false;
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // have.
  for (size_t i = base.size() + 1; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Removes the new files of replacements that never finished (their program was killed). Only
// while the writer lock is held: no other replacement can then be under way.
void RemoveUnfinishedReplacements(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(folder.c_str());
  // Clearing up is optional: when the folder cannot be listed, the change goes on without it.
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // ReplaceFile also writes the waiting block, whose new files are named "setup.bin.new.XXXXXX",
    // so both base names are tried.
    if ((IsReplacementFile(name, base) || IsReplacementFile(name, base + ".new")) &&
        ::unlink((folder + "/" + name).c_str()) == 0)
      LogError("setup file " + path + ": removed " + name + ", left by a change that was cut off",
               kLogLevelWarning);
  }
  ::closedir(d);
}

// Holds the practice's setup writer lock ("setup.bin.lock" beside the file) while it lives, so
// that two programs changing different values at the same time both keep their change: each
// reads the file, changes its bytes and replaces it under the lock. Taking it clears what a
// killed writer left.
int lockWaitMs = 30000;  // how long a change waits for another program's

// The lock sits on a file of its own because setup.bin is replaced by each change, and a lock on
// it would stay with the old file. It belongs to one opening of the lock file, so code that holds
// a WriterLock must not take a second one for the same practice: it would wait for itself until
// the time runs out.
class WriterLock {
 public:
  // `wait` false: only when no other program holds it (Held() tells).
  WriterLock(const std::string& path, std::string* error, bool wait = true)
      : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // Stays -1 when the lock file cannot be opened; errno then still holds the reason for the
    // message below.
    int r = -1;
    if (fd_.get() >= 0) {
      // Polled, so that a program that holds the lock and hangs stops this one only so long.
      for (int waited = 0;; waited += 10) {
        // A failed try is repeated every 10 ms while the lock is taken or the call was
        // interrupted; other errors end the loop at once. With `wait` false there is a single try.
        r = ::flock(fd_.get(), LOCK_EX | LOCK_NB);
        if (r == 0 || !wait || waited >= lockWaitMs || (errno != EWOULDBLOCK && errno != EINTR))
          break;
        ::usleep(10000);
      }
    }
    held_ = r == 0;
    // The clearing happens before the holder makes its own new file, so it cannot remove that one.
    if (held_)
      RemoveUnfinishedReplacements(path);
    else if (wait && fd_.get() >= 0 && errno == EWOULDBLOCK)
      SetError(error, "setup file " + path + " is being changed by another program; try again "
                      "when it has finished");
    else if (wait)
      SetError(error, "setup file " + path + " cannot be locked for a change: " +
                          std::strerror(errno));
  }
  // The lock goes with the descriptor.
  bool Held() const { return held_; }

 private:
  Fd fd_;
  bool held_ = false;
};

// Replaces the file with `bytes`: a new file beside it, flushed, then renamed over it.
int ReplaceFile(const std::string& folder, const std::string& path,
                const std::vector<uint8_t>& bytes, std::string* error) {
  // mkstemp writes the chosen name back into `tmp`. The new file lies in the same folder as the
  // old one, since a rename works only within one file system.
  std::string tmp = path + ".XXXXXX";
  Fd fd(::mkstemp(tmp.data()));
  if (fd.get() < 0) {
    SetError(error, "setup file " + path + " cannot be written: " + std::strerror(errno));
    return kSetupIoError;
  }
  ::fchmod(fd.get(), 0644);
  // The content is flushed before the rename, as otherwise a power failure could leave the final
  // name on an incomplete file.
  bool ok = FullWrite(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
  // close stands before `ok` in the condition so that it runs even after a failed write, and its
  // own failure counts as well.
  ok = ::close(fd.release()) == 0 && ok;
  // A program that ends here leaves the old file whole and its new one beside it, which the next
  // holder of the lock removes.
  CrashPoint("setup-replacement-written");
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    SetError(error, "setup file " + path + " cannot be written: " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return kSetupIoError;
  }
  // Flushing the folder makes the rename itself last through a power failure. A failure here is
  // not reported, as the new content is already in place.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return kSetupDone;
}

}  // namespace

std::string SetupFile::PathInFolder(const std::string& folder) {
  return EndSlashPath(folder) + kFileName;
}

// Applies to the whole process, for locks taken from then on.
void SetupFile::SetLockWait(int milliseconds) { lockWaitMs = milliseconds; }

std::string SetupFile::PendingPathInFolder(const std::string& folder) {
  return PathInFolder(folder) + ".new";
}

std::unique_ptr<SetupFile> SetupFile::Open(const std::string& folder, std::string* error) {
  std::string path = PathInFolder(folder);
  struct stat st {};
  // A waiting block is put in place only when setup.bin is absent and both the block and the
  // client database exist. Without the database the creation had not got far enough, and the
  // folder still counts as holding no practice.
  if (::stat(path.c_str(), &st) != 0 && ::stat(PendingPathInFolder(folder).c_str(), &st) == 0 &&
      ::stat(ClientDb::PathInFolder(folder).c_str(), &st) == 0 &&
      CompletePending(folder, nullptr))
    LogError("setup file " + path + ": put in place from " + kFileName + ".new, as the creation " +
                 "of the practice was cut off",
             kLogLevelWarning);
  // Looks again instead of relying on CompletePending: if another program put the block in place
  // first, the rename here fails but the file is there and the opening succeeds.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    // Each cause its own message: no such folder, a file given as the folder, no setup file.
    struct stat dir {};
    // With its slash left on, a file given as the folder would fail in stat and be reported as not
    // existing. The root "/" is kept as it is.
    const std::string named = folder.size() > 1 && folder.back() == '/'
                                  ? folder.substr(0, folder.size() - 1)
                                  : folder;
    if (::stat(named.c_str(), &dir) != 0)
      SetError(error, "data folder " + named + " does not exist");
    else if (!S_ISDIR(dir.st_mode))
      SetError(error, "data folder " + named + " is a file, not a folder");
    else
      SetError(error, "setup file " + path + " is missing: the folder holds no practice");
    return nullptr;
  }
  // Does not wait, so an opening is not held up by a writer, and failing to get the lock is no
  // error. The lock is given up again on return.
  WriterLock tidy(path, nullptr, false);  // clears a killed writer's leftovers when free
  return std::unique_ptr<SetupFile>(new SetupFile(EndSlashPath(folder), path));
}

// Open accepts a regular file of any length; this also demands exactly kSize bytes, for callers
// that need the complete block.
std::unique_ptr<SetupFile> SetupFile::OpenWhole(const std::string& folder, std::string* error) {
  auto file = Open(folder, error);
  struct stat st {};
  if (file && ::stat(file->Path().c_str(), &st) == 0 && st.st_size != off_t(SetupBlock::kSize)) {
    SetError(error, "setup file " + file->Path() + " holds " + std::to_string(st.st_size) +
                        " bytes where a setup block has " + std::to_string(SetupBlock::kSize) +
                        ": it is damaged or not a setup file");
    return nullptr;
  }
  return file;
}

// Replaces a setup.bin that is already there, unlike CompletePending.
bool SetupFile::Create(const std::string& folder, const SetupBlock& block, std::string* error) {
  std::vector<uint8_t> bytes(block.Data(), block.Data() + SetupBlock::kSize);
  WriterLock lock(PathInFolder(folder), error);
  if (!lock.Held()) return false;
  return ReplaceFile(EndSlashPath(folder), PathInFolder(folder), bytes, error) == kSetupDone;
}

bool SetupFile::CreatePending(const std::string& folder, const SetupBlock& block,
                              std::string* error) {
  std::vector<uint8_t> bytes(block.Data(), block.Data() + SetupBlock::kSize);
  // Takes the lock of setup.bin itself, not one for the waiting file, so that it also excludes
  // CompletePending and ordinary changes.
  WriterLock lock(PathInFolder(folder), error);
  if (!lock.Held()) return false;
  return ReplaceFile(EndSlashPath(folder), PendingPathInFolder(folder), bytes, error) ==
         kSetupDone;
}

bool SetupFile::CompletePending(const std::string& folder, std::string* error) {
  std::string path = PathInFolder(folder);
  WriterLock lock(path, error);
  if (!lock.Held()) return false;
  // Must not replace an existing setup.bin, whose settings would be lost; on failure the waiting
  // block stays where it is. The presence of the database is not checked here but in Open.
  if (!RenameNoReplace(PendingPathInFolder(folder), path)) {
    SetError(error, "setup file " + path + " cannot be put in place: " + std::strerror(errno));
    return false;
  }
  Fd dir(::open(EndSlashPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

int SetupFile::Read(uint32_t offset, void* buffer, size_t length, std::string* error) const {
  SetupField f{offset, uint32_t(length)};
  if (int st = CheckRange(offset, length, buffer, error)) return st;
  // With `atOffsets` false the bytes go to the start of the caller's buffer, not to buffer +
  // offset.
  return ReadRanges(std::span<const SetupField>(&f, 1), static_cast<uint8_t*>(buffer), false,
                    error);
}

int SetupFile::ReadRanges(std::span<const SetupField> fields, uint8_t* base, bool atOffsets,
                          std::string* error) const {
  // One descriptor serves the whole list, so the fields come from the same version of the file
  // even if a writer renames a new one over it meanwhile.
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    bool missing = errno == ENOENT;
    SetError(error, "setup file " + path_ + (missing ? " is missing" : " cannot be opened"));
    return missing ? kSetupMissing : kSetupIoError;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    SetError(error, "setup file " + path_ + " cannot be read");
    return kSetupIoError;
  }
  for (const SetupField& f : fields) {
    // The length is checked before the read, so a field that is cut off leaves its target
    // untouched: the year at 2130 needs 2132 bytes and fails in a file of 2131. Fields earlier in
    // the list have been copied by then.
    if (uint64_t(st.st_size) < f.End())
      return ShortFile(path_, size_t(st.st_size), f.offset, f.width, error);
    if (!FullPread(fd.get(), atOffsets ? base + f.offset : base, f.width, off_t(f.offset))) {
      SetError(error, "setup file " + path_ + " cannot be read at " + Range(f.offset, f.width));
      return kSetupIoError;
    }
  }
  return kSetupDone;
}

int SetupFile::Write(uint32_t offset, const void* buffer, size_t length,
                     std::string* error) const {
  if (int st = CheckRange(offset, length, buffer, error)) return st;
  // The lock must be taken before the file is read. Otherwise a change made by another program
  // between the read and the rename would be overwritten with old bytes.
  WriterLock lock(path_, error);
  if (!lock.Held()) return kSetupIoError;
  std::vector<uint8_t> bytes;
  if (int st = ReadWholeFile(path_, &bytes, error)) return st;
  // A short file is refused and not extended, so a write cannot invent the bytes in between.
  if (bytes.size() < size_t(offset) + length)
    return ShortFile(path_, bytes.size(), offset, length, error);
  std::memcpy(bytes.data() + offset, buffer, length);
  return ReplaceFile(folder_, path_, bytes, error);
}

int SetupFile::ReadFields(std::span<const SetupField> fields, SetupBlock* into,
                          std::string* error) const {
  // The ranges are checked first, so one bad field fails the call before anything is read. The
  // early return needs kSetupDone to be 0.
  for (const SetupField& f : fields)
    if (int st = CheckRange(f.offset, f.width, into, error)) return st;
  return ReadRanges(fields, into->Data(), true, error);
}

int SetupFile::ReadAll(SetupBlock* into, std::string* error) const {
  // A null block is passed on as a null buffer, which Read refuses. A file longer than kSize
  // passes, and its extra bytes are ignored.
  return Read(0, into ? into->Data() : nullptr, SetupBlock::kSize, error);
}

int SetupFile::WriteFields(const SetupBlock& from, std::span<const SetupField> fields,
                           std::string* error) const {
  for (const SetupField& f : fields)
    if (int st = CheckRange(f.offset, f.width, from.Data(), error)) return st;
  WriterLock lock(path_, error);
  if (!lock.Held()) return kSetupIoError;
  std::vector<uint8_t> bytes;
  if (int st = ReadWholeFile(path_, &bytes, error)) return st;
  // The fields are gathered in memory and go out in one replacement, so a failure at a later field
  // leaves the file as it was and readers never see half of the change.
  for (const SetupField& f : fields) {
    if (bytes.size() < f.End()) return ShortFile(path_, bytes.size(), f.offset, f.width, error);
    std::memcpy(bytes.data() + f.offset, from.At(f), f.width);
  }
  return ReplaceFile(folder_, path_, bytes, error);
}

bool SetupFile::Flush(std::string* error) const {
  // Reading rights are enough: fsync flushes the file's data whichever descriptor wrote it.
  Fd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
    SetError(error, "setup file " + path_ + " cannot be flushed");
    return false;
  }
  Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return true;
}

// Entry point with a plain offset, where a non-zero `write` means writing and the last argument is
// ignored. The offset is bounded before it is narrowed to 32 bits; with a 64-bit long, 4294968072
// would otherwise turn into 776 and hit the plan. An offset equal to kSize passes here and is
// refused by CheckRange.
int lSeekReadOrWrite(long offset, void* buffer, unsigned length, const SetupFile* setup,
                     int write, int) {
  std::string error;
  int st;
  if (!setup) {
    error = "setup access without an open setup block";
    st = kSetupOutside;
  } else if (offset < 0 || offset > long(SetupBlock::kSize)) {
    error = "setup offset " + std::to_string(offset) + " lies outside the setup block";
    st = kSetupOutside;
  } else {
    st = write ? setup->Write(uint32_t(offset), buffer, length, &error)
               : setup->Read(uint32_t(offset), buffer, length, &error);
  }
  if (st != kSetupDone) LogError(error, kLogLevelError);
  return st;
}

int rwSetup(const SetupFile* setup, bool write, long offset, void* buffer, unsigned length) {
  return lSeekReadOrWrite(offset, buffer, length, setup, write ? 1 : 0, 0);
}

bool CommitSetupToINI(const SetupFile* setup, const char* const* keys) {
  if (!setup || !keys) return false;
  // The list ends at a null pointer or an empty string, and a key holding a space or control
  // character is refused. The keys are only checked: the flush covers the whole file, whichever
  // are named.
  for (const char* const* k = keys; *k && **k; ++k) {
    for (const char* c = *k; *c; ++c)
      if (static_cast<unsigned char>(*c) < 0x21) return false;
  }
  std::string error;
  if (!setup->Flush(&error)) {
    LogError(error, kLogLevelError);
    return false;
  }
  return true;
}

}  // namespace kx
