/*
 * Carries one stream of records through a set of volume files, each starting with its own header.
 * The writer goes from Create or Append through Write to Finish; its buffer is cut at any byte
 * when a volume is full, so a record may straddle two files. The reader goes from Open to repeated
 * Next calls, which draw on a chunk refilled from the current volume and, while the header says
 * the set continues, from the next one. Signature and creation time tie the volumes together, and
 * the continuation flag tells an unfinished set from a complete one.
 */
#include "clist/transfer/xfer_volumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "clist/batch/batch_file_io.h"
#include "clist/transfer/xfer_codes.h"

namespace kx::clist {

namespace {

// Reads exactly n bytes at `at`; false when fewer are there.
bool ReadAt(int fd, uint8_t* p, size_t n, off_t at) {
  return batch_io::ReadAt(fd, at, p, n) == long(n);
}

int OpenErrorCode(int err) {
  return err == ENOENT ? kXferFileMissing : (err == EACCES || err == EPERM) ? kXferAccessDenied : 2;
}

// Whether the file at `path` is a volume of the set created at `created`.
bool HoldsVolumeOfSet(const std::string& path, const XferVolumeHeader& set) {
  // Compares signature and creation time but not the volume number, so every volume of the set
  // counts, the one just closed included. A file that cannot be opened or is shorter than a header
  // counts as not of the set.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  XferVolumeHeader h;
  bool same = ReadAt(fd, h.bytes, h.kSize, 0) && h.Signature() == set.Signature() &&
              h.Created() == set.Created();
  ::close(fd);
  return same;
}

}  // namespace

int XferVolumeProblemString(int code) {
  switch (code) {
    case kXferOtherSet: return kXferOtherSetText;
    case kXferFormatTooNew: return kXferNewerFormat;
    case kXferFormatTooOld: return kXferOlderFormat;
    case kXferFileMissing:
    case kXferWrongType: return kXferWrongType;
    case kXferSameSet: return kXferSameSet;
    default: return kXferCannotCreate;
  }
}

int XferCodeString(int code, int plan) {
  switch (code) {
    case kXferFormatTooNew: return kXferNewerFormat;
    case kXferFormatTooOld: return kXferOlderFormat;
    case kXferOtherSet: return kXferOtherSetText;
    case kXferAccessDenied: return kXferOpenDeniedText;
    case kXferReadError: return kXferReadErrorText;
    case 2: return kXferOpenErrorText;
    case kXferFileMissing: {
      constexpr int kByPlan[] = {58646, 58647, 58879, 1070};
      // A plan outside 1 to 4 takes the first entry.
      return kByPlan[plan >= 1 && plan <= 4 ? plan - 1 : 0];
    }
    default: return code;
  }
}

std::string XferVolumePath(const std::string& first, int volume) {
  return volume <= 1 ? first : first + "." + std::to_string(volume);
}

std::string XferFirstVolumePath(const std::string& path, int volume) {
  if (volume <= 1) return path;
  const std::string suffix = "." + std::to_string(volume);
  // A path no longer than the suffix gives 0 and is returned unchanged; "FILE.3" for volume 3
  // gives 4, the length of "FILE".
  const size_t base = path.size() > suffix.size() ? path.size() - suffix.size() : 0;
  if (base == 0 || path.compare(base, suffix.size(), suffix) != 0) return path;
  return path.substr(0, base);
}

// ---- writer ----

XferVolumeWriter::~XferVolumeWriter() {
  // Nothing is flushed here: without Finish the buffered bytes are lost and the header still says
  // the set continues.
  if (fd_ >= 0) ::close(fd_);
}

int XferVolumeWriter::PutHeader() {
  return batch_io::WriteAll(fd_, head_.bytes, head_.kSize, 0) ? kXferOk : kXferWriteError;
}

int XferVolumeWriter::Create(const std::string& path, const XferVolumeHeader& head,
                             const Options& options) {
  options_ = options;
  // A cap no larger than the header would leave no room in any new volume, and Flush would open
  // volumes without end. A cap of 10 becomes 64; 0 stays no cap.
  if (options_.volumeSize) options_.volumeSize = std::max(options_.volumeSize, kMinVolumeSize);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  openError_ = fd_ < 0 ? errno : 0;
  if (fd_ < 0) return (errno == EACCES || errno == EPERM) ? kXferCreateDenied : kXferCannotCreate;
  head_ = head;
  head_.SetContinues(true);  // until the run ends normally
  paths_ = {path};
  volumeBytes_ = head_.kSize;
  buffer_.reserve(kWriteBuffer);
  return PutHeader() == kXferOk ? kXferOk : kXferCannotCreate;
}

int XferVolumeWriter::Append(const std::string& path, int plan, int clients,
                             const Options& options) {
  options_ = options;
  if (options_.volumeSize) options_.volumeSize = std::max(options_.volumeSize, kMinVolumeSize);
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  openError_ = fd_ < 0 ? errno : 0;
  if (fd_ < 0) return (errno == EACCES || errno == EPERM) ? kXferCreateDenied : kXferCannotCreate;
  struct stat st {};
  XferVolumeHeader h;
  if (::fstat(fd_, &st) != 0 || !ReadAt(fd_, h.bytes, h.kSize, 0) ||
      h.Signature() != XferSignature(plan))
    return kXferWrongType;
  // The end of the set is not in this file: either another volume follows or the run that wrote it
  // never finished.
  if (h.Continues()) return kXferNotLastVolume;
  if (h.Format() >= '7') return kXferNewerFormat;
  // Appending takes formats 45 to 54, a narrower range than the 19 to 54 that CheckHeader lets a
  // reader open.
  if (h.Format() <= ',') return kXferOlderFormat;
  uint8_t tail[XferIntRec::kSize];
  // The last bytes must form a whole end record, or the new families would follow an unfinished
  // one. Up to here the file has only been read, so a refused append leaves it unchanged.
  if (st.st_size <= 150 ||
      !ReadAt(fd_, tail, sizeof tail, off_t(st.st_size - off_t(sizeof tail))) ||
      XferRecHead::Length(tail) != XferIntRec::kSize ||
      XferTagOf(tail + XferRecHead::kTag) != XferTag::kEnd)
    return kXferNoEnd;
  head_ = h;
  head_.SetContinues(true);
  // The count stops at 65535: 65530 and 10 more give 65535. A negative `clients` adds nothing.
  head_.SetClients(std::min(0xFFFF, h.Clients() + std::max(0, clients)));
  if (PutHeader() != kXferOk) return kXferWriteError;
  // The first volume of the same set, beside this one: its count too.
  const std::string first = XferFirstVolumePath(path, h.Volume());
  if (first != path) {
    int fd = ::open(first.c_str(), O_RDWR | O_CLOEXEC);
    XferVolumeHeader one;
    // Only a volume 1 with the same signature and creation time is touched; if another file lies
    // there, or none, the append goes on without it.
    if (fd >= 0 && ReadAt(fd, one.bytes, one.kSize, 0) && one.Signature() == h.Signature() &&
        one.Created() == h.Created() && one.Volume() == 1) {
      one.SetClients(std::min(0xFFFF, one.Clients() + std::max(0, clients)));
      batch_io::WriteAll(fd, one.bytes, one.kSize, 0);
    }
    if (fd >= 0) ::close(fd);
  }
  paths_ = {path};
  // New records start right after the old end record. A file already at or over the cap sends them
  // to a new volume at the first flush.
  volumeBytes_ = uint64_t(st.st_size);
  buffer_.reserve(kWriteBuffer);
  return kXferOk;
}

int XferVolumeWriter::Write(const uint8_t* data, size_t n) {
  if (fd_ < 0) return kXferBadState;
  while (n > 0) {
    // Never fills past kWriteBuffer: 40000 bytes into an empty buffer flush 35256 and leave 4744
    // waiting.
    size_t take = std::min(n, kWriteBuffer - buffer_.size());
    buffer_.insert(buffer_.end(), data, data + take);
    data += take;
    n -= take;
    if (buffer_.size() == kWriteBuffer)
      if (int rc = Flush()) return rc;
  }
  return kXferOk;
}

int XferVolumeWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    // The inner min keeps the unsigned difference from wrapping when an appended file is already
    // larger than the cap. With a cap of 1000, 900 bytes in the file and 300 buffered, 100 go here
    // and 200 follow the next volume's header.
    uint64_t room = options_.volumeSize ? options_.volumeSize - std::min(options_.volumeSize, volumeBytes_)
                                        : std::numeric_limits<uint64_t>::max();
    // Reached only with bytes still to write, so a volume filled exactly by the last record is not
    // followed by an empty one.
    if (room == 0) {
      if (int rc = OpenNextVolume()) return rc;
      continue;
    }
    size_t n = size_t(std::min<uint64_t>(room, buffer_.size() - done));
    ssize_t w = ::pwrite(fd_, buffer_.data() + done, n, off_t(volumeBytes_));
    if (w < 0 && errno == EINTR) continue;
    // A full medium is handled like a reached cap: `done` holds what was written, and the rest
    // goes on in the next volume.
    if (w < 0 && (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
      if (int rc = OpenNextVolume()) return rc;
      continue;
    }
    if (w <= 0) return kXferWriteError;
    done += size_t(w);
    volumeBytes_ += uint64_t(w);
  }
  buffer_.clear();
  return kXferOk;
}

int XferVolumeWriter::OpenNextVolume() {
  head_.SetContinues(true);
  // The old volume is flagged, synced and closed before the callback is asked for the next. If
  // that fails or no path comes, fd_ stays -1 and later Write and Finish calls give kXferBadState.
  bool closed = PutHeader() == kXferOk && ::fsync(fd_) == 0;
  ::close(fd_);
  fd_ = -1;
  if (!closed) return kXferWriteError;
  const int next = head_.Volume() + 1;
  int problem = 0;
  // Asks for the same volume number until one opens or the callback returns nothing, so a callback
  // must react to `problem`: repeating a bad path forever never ends the loop.
  for (;;) {
    std::optional<std::string> path = options_.nextVolume ? options_.nextVolume(next, problem)
                                                          : std::nullopt;
    if (!path) return kXferAbandon;
    // Must come before the open below, whose O_TRUNC would empty an earlier volume of this same
    // set.
    if (HoldsVolumeOfSet(*path, head_)) {
      problem = kXferSameSet;
      continue;
    }
    fd_ = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      problem = kXferCannotCreate;
      continue;
    }
    head_.SetVolume(next);
    head_.SetContinues(true);
    if (PutHeader() != kXferOk) {
      ::close(fd_);
      fd_ = -1;
      problem = kXferCannotCreate;
      continue;
    }
    paths_.push_back(*path);
    volumeBytes_ = head_.kSize;
    return kXferOk;
  }
}

int XferVolumeWriter::Finish() {
  if (fd_ < 0) return kXferBadState;
  // Flushing comes first because it may move on to another volume, and only the last one may lose
  // its continuation flag. After a failed flush the flag stays set.
  int rc = Flush();
  if (rc == kXferOk) {
    head_.SetContinues(false);
    rc = PutHeader();
  }
  if (rc == kXferOk && ::fsync(fd_) != 0) rc = kXferWriteError;
  // A failing close counts as a write error, but does not replace an earlier code.
  if (::close(fd_) != 0 && rc == kXferOk) rc = kXferWriteError;
  fd_ = -1;
  return rc;
}

// ---- reader ----

XferReader::~XferReader() {
  if (fd_ >= 0) ::close(fd_);
}

int XferReader::CheckHeader(const XferVolumeHeader& h, int plan, const XferVolumeHeader* first,
                            int expectedVolume) {
  // Plan 0 accepts the signature of any known return type.
  if (plan ? h.Signature() != XferSignature(plan) : XferPlanOfSignature(h.Signature()) == 0)
    return kXferFileMissing;
  if (first && h.Signature() != first->Signature()) return kXferFileMissing;
  if (h.Format() >= 55) return kXferFormatTooNew;
  if (h.Format() <= 18) return kXferFormatTooOld;
  // Tested before the volume number, so volume 3 of another set, where volume 2 is expected, is
  // reported as another set and not as a wrong volume.
  if (first && h.Created() != first->Created()) return kXferOtherSet;
  if (h.Volume() != expectedVolume) return kXferWrongType;
  return kXferOk;
}

int XferReader::Open(const std::string& path, int plan, NextVolumeAsk nextVolume) {
  nextVolume_ = std::move(nextVolume);
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return OpenErrorCode(errno);
  XferVolumeHeader h;
  if (!ReadAt(fd_, h.bytes, h.kSize, 0)) return kXferFileMissing;
  if (int rc = CheckHeader(h, plan, nullptr, 1)) return rc;
  first_ = h;
  // Taken from the signature, so later volumes are held to the actual type even when the caller
  // passed 0.
  plan_ = XferPlanOfSignature(h.Signature());
  volume_ = 1;
  continues_ = h.Continues();
  volumeOffset_ = h.kSize;
  // Fill reads on from the file position, which must therefore stand just past the header.
  if (::lseek(fd_, off_t(h.kSize), SEEK_SET) < 0) return kXferReadError;
  chunk_.reserve(kReadChunk);
  if (onVolume) onVolume(h, path);
  return kXferOk;
}

bool XferReader::NextVolume() {
  ::close(fd_);
  fd_ = -1;
  int problem = 0;
  for (;;) {
    std::optional<std::string> path = nextVolume_ ? nextVolume_(volume_ + 1, problem) : std::nullopt;
    if (!path) {
      code_ = kXferAbandoned;
      return false;
    }
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      problem = OpenErrorCode(errno);
      continue;
    }
    XferVolumeHeader h;
    // volume_ and continues_ change only once a header is accepted, so after an abandoned run
    // FailVolume still names the last volume that was read.
    problem = ReadAt(fd, h.bytes, h.kSize, 0) ? CheckHeader(h, plan_, &first_, volume_ + 1)
                                              : kXferFileMissing;
    if (problem == kXferOk && ::lseek(fd, off_t(h.kSize), SEEK_SET) < 0) problem = kXferReadError;
    if (problem != kXferOk) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    ++volume_;
    continues_ = h.Continues();
    volumeOffset_ = h.kSize;
    if (onVolume) onVolume(h, *path);
    return true;
  }
}

bool XferReader::Fill() {
  // Call only with the chunk used up, since unread bytes would be dropped. False with code_ still
  // 0 is the clean end; otherwise code_ holds the failure.
  chunkPos_ = 0;
  for (;;) {
    chunk_.resize(kReadChunk);
    ssize_t r = fd_ < 0 ? 0 : ::read(fd_, chunk_.data(), kReadChunk);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      chunk_.clear();
      code_ = kXferReadError;
      return false;
    }
    if (r > 0) {
      chunk_.resize(size_t(r));
      return true;
    }
    chunk_.clear();
    if (!continues_ || fd_ < 0) return false;  // the end of the set
    // The loop then reads the new volume, so one with nothing after its header is passed over.
    if (!NextVolume()) return false;
  }
}

bool XferReader::ReadBytes(uint8_t* out, size_t n, size_t* got) {
  *got = 0;
  while (*got < n) {
    // With 10 bytes left in one volume and 30 wanted, 10 are copied, Fill opens the next volume,
    // and 20 come from there.
    if (chunkPos_ == chunk_.size() && !Fill()) return false;
    size_t take = std::min(n - *got, chunk_.size() - chunkPos_);
    std::memcpy(out + *got, chunk_.data() + chunkPos_, take);
    chunkPos_ += take;
    volumeOffset_ += take;
    *got += take;
  }
  return true;
}

XferReader::Status XferReader::Next(XferRecord* rec) {
  // The first failure is final: each later call fails with the same code.
  if (code_ != kXferOk) return Status::kFailed;
  auto fail = [&](int code) {
    code_ = code;
    return Status::kFailed;
  };
  // Where the record starts: past the end of a full volume, in the next one.
  if (chunkPos_ == chunk_.size() && !Fill()) return code_ ? Status::kFailed : Status::kEnd;
  rec->volume = volume_;
  rec->offset = volumeOffset_;
  failOffset_ = volumeOffset_;
  uint8_t head[XferRecHead::kSize];
  size_t got;
  // At least one byte was there, so an end inside the head is a truncation, unless Fill has set a
  // code of its own.
  if (!ReadBytes(head, sizeof head, &got)) return fail(code_ ? code_ : kXferTruncated);
  const uint32_t length = XferRecHead::Length(head);
  const XferTag tag = XferTagOf(head + XferRecHead::kTag);
  // Checked before the resize, so a damaged length cannot ask for more than kMaxLength, nor make
  // the length less the head wrap below zero.
  if (length < XferRecHead::kSize || length > XferRecHead::kMaxLength) return fail(kXferBadLength);
  if (tag == XferTag::kUnknown) return fail(kXferBadRecord);
  switch (tag) {
    case XferTag::kFamily: case XferTag::kYear: case XferTag::kPlan: case XferTag::kEnd:
      if (length != XferIntRec::kSize) return fail(kXferBadLength);
      break;
    case XferTag::kMember:
      if (length != XferMemberRec::kSize) return fail(kXferBadLength);
      break;
    case XferTag::kRecord: case XferTag::kFamilyRecord:
      if (length < XferDataHead::kSize) return fail(kXferBadLength);
      break;
    default:
      break;
  }
  // Set only after the checks: on an earlier failure `rec` has the new volume and offset but still
  // the previous tag and bytes.
  rec->tag = tag;
  rec->bytes.resize(length);
  std::memcpy(rec->bytes.data(), head, sizeof head);
  if (!ReadBytes(rec->bytes.data() + sizeof head, length - sizeof head, &got))
    return fail(code_ ? code_ : kXferTruncated);
  return Status::kRecord;
}

}  // namespace kx::clist
