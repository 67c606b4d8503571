// The volumes of a transfer file: a writer that fills volume after volume (a full medium or
// the size cap closes one with its continuation flag and asks where the next goes) and a
// reader that gives the records back whole, also across volumes, whatever the file holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clist/transfer/xfer_records.h"

namespace kx::clist {

// Where volume `volume` (2, 3 ...) goes or comes from; `problem` is the code of what went
// wrong with the last answer (0 none). Nothing abandons the run.
using NextVolumeAsk = std::function<std::optional<std::string>(int volume, int problem)>;

// "FILE.n": the command line's name of volume n (n from 2) beside FILE.
std::string XferVolumePath(const std::string& first, int volume);
// FILE, for volume `volume` of a set at "FILE.n" beside it; `path` itself otherwise.
std::string XferFirstVolumePath(const std::string& path, int volume);

class XferVolumeWriter {
 public:
  static constexpr size_t kWriteBuffer = 35256;
  static constexpr uint64_t kMinVolumeSize = 64;

  struct Options {
    uint64_t volumeSize = 0;  // the most bytes of a volume file, header included; 0 no cap
    NextVolumeAsk nextVolume;
  };

  XferVolumeWriter() = default;
  ~XferVolumeWriter();
  XferVolumeWriter(const XferVolumeWriter&) = delete;
  XferVolumeWriter& operator=(const XferVolumeWriter&) = delete;

  // Creates volume 1 (replacing a file there) and writes its header at once, marked as
  // continuing until Finish. 0 or the code of the failure.
  int Create(const std::string& path, const XferVolumeHeader& head, const Options& options);
  // Continues a transfer file of return type `plan` at its end, after the checks of an
  // append: signature, last volume, format, and a last record that ends a family. Its header
  // then counts `clients` more batch entries, and so does the header of the set's first
  // volume when it lies beside (XferFirstVolumePath), which the merge reads the count from.
  int Append(const std::string& path, int plan, int clients, const Options& options);

  // Buffered; 0 or the code of the failure (the run then ends).
  int Write(const uint8_t* data, size_t n);
  // Writes what is buffered, marks the last volume as the last and closes it.
  int Finish();

  const XferVolumeHeader& Header() const { return head_; }
  int Volume() const { return head_.Volume(); }
  // The system's error (errno) of the file the last Create or Append could not open; 0 when
  // it opened.
  int OpenError() const { return openError_; }
  // The paths of the volumes written, first to last.
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  int Flush();
  int OpenNextVolume();
  int PutHeader();

  int fd_ = -1;
  XferVolumeHeader head_;
  Options options_;
  uint64_t volumeBytes_ = 0;  // bytes in the volume file
  std::vector<uint8_t> buffer_;
  std::vector<std::string> paths_;
  int openError_ = 0;
};

// One record as read: its bytes (head included) and where it started.
struct XferRecord {
  std::vector<uint8_t> bytes;
  XferTag tag = XferTag::kUnknown;
  int volume = 0;
  uint64_t offset = 0;  // in its volume file
};

class XferReader {
 public:
  static constexpr size_t kReadChunk = 35256;

  XferReader() = default;
  ~XferReader();
  XferReader(const XferReader&) = delete;
  XferReader& operator=(const XferReader&) = delete;

  // Opens volume 1 of a transfer file of return type `plan` (0: any) and checks its header.
  // 0, or 27 missing (or no header, or another return type), 13 access denied, 2 other open
  // error, 17 or 19 the format, 58233 not volume 1.
  int Open(const std::string& path, int plan, NextVolumeAsk nextVolume);
  const XferVolumeHeader& FirstHeader() const { return first_; }
  // Told each volume header accepted (the first included).
  std::function<void(const XferVolumeHeader&, const std::string& path)> onVolume;

  enum class Status { kRecord, kEnd, kFailed };
  // The next record. kEnd at the clean end of the last volume; kFailed with Code() when the
  // file ends inside a record (kXferTruncated), a record is impossible (kXferBadLength,
  // kXferBadRecord), a read fails (18) or the next volume was not given (kXferAbandoned).
  Status Next(XferRecord* rec);
  int Code() const { return code_; }
  // Where the damage was found.
  int FailVolume() const { return volume_; }
  uint64_t FailOffset() const { return failOffset_; }

  // The checks of a volume header against the first volume's (null: it is the first).
  static int CheckHeader(const XferVolumeHeader& h, int plan, const XferVolumeHeader* first,
                         int expectedVolume);

 private:
  // Up to n bytes of the file, across volumes; false at the end of the set or on failure.
  bool ReadBytes(uint8_t* out, size_t n, size_t* got);
  bool Fill();
  bool NextVolume();

  int fd_ = -1;
  int plan_ = 0;
  int volume_ = 0;
  bool continues_ = false;
  XferVolumeHeader first_;
  NextVolumeAsk nextVolume_;
  std::vector<uint8_t> chunk_;
  size_t chunkPos_ = 0;
  uint64_t volumeOffset_ = 0;  // file offset of chunk_[chunkPos_]
  uint64_t failOffset_ = 0;
  int code_ = 0;
};

}  // namespace kx::clist
