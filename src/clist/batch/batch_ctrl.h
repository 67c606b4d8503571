// _tag_BatchCtrl_t: the 72-byte header of a batch control file, the set of clients one batch
// action runs on. The host and the suite's modules fill it; fields this module does not read
// are carried unchanged.
//
// A batch control file: the marker "BATCHPR" and a NUL (8 bytes), the header as a sized block,
// the option blocks when the header's options flag is set, then one entry per client up to the
// end of the file. A sized block starts with its total length (int32, these 4 bytes included)
// and a continuation flag (1 byte): in the header it says options follow, in an option that
// another option follows.
//
//  off  width  field
//    0   4     block length (72)
//    4   1     options flag
//    6   4     request kind (103: inactive clients are left out of processing lists)
//   10   4     command identifier of the batch action
//   22   4     the caller's progress dialog: a live-object id (0: none)
//   26   4     processing-list selection (21: nothing to list)
//   30   4     grouping of T1 processing lists (0, 1, -1 by family; 100 by client)
//   34   1     processing-list option byte
//   36   4     list kind
//   40   4     client entry format: 1, 2 or 3
//   44   4     number of client entries
//   48  24     six reserve values (int32)
// Bytes 5, 14-21 and 35 are reserved.
//
// Entry formats: 1 = file id, client id (int32 each); 2 = a code byte, then both ids; 3 = the
// text line "%c %8.8ld %8.8ld,%s\r\n" (code, file id, client id, a text) and its NUL.
#pragma once

#include <cstdint>

#include "suite/byte_layout.h"

namespace kx::clist {

inline constexpr char kBatchMarker[8] = {'B', 'A', 'T', 'C', 'H', 'P', 'R', '\0'};
inline constexpr unsigned kBatchMarkerSize = 8;

struct _tag_BatchCtrl_t {
  static constexpr unsigned kSize = 72;
  static constexpr unsigned kReserveCount = 6;
  static constexpr size_t kLength = 0, kOptionsFlag = 4, kRequestKind = 6, kCommand = 10,
                          kProgressDlg = 22, kListSelection = 26, kGrouping = 30,
                          kListOption = 34, kListKind = 36, kFormat = 40, kCount = 44,
                          kReserve = 48;

  uint8_t bytes[kSize] = {};

  int32_t Length() const { return Int(kLength); }
  void SetLength(int32_t v) { SetInt(kLength, v); }
  uint8_t OptionsFlag() const { return bytes[kOptionsFlag]; }
  void SetOptionsFlag(uint8_t v) { bytes[kOptionsFlag] = v; }
  int32_t RequestKind() const { return Int(kRequestKind); }
  void SetRequestKind(int32_t v) { SetInt(kRequestKind, v); }
  int32_t Command() const { return Int(kCommand); }
  void SetCommand(int32_t v) { SetInt(kCommand, v); }
  // The progress dialog's id among the process's live objects; never an address.
  uint32_t ProgressDlg() const { return GetLE32(bytes + kProgressDlg); }
  void SetProgressDlg(uint32_t id) { PutLE32(bytes + kProgressDlg, id); }
  int32_t ListSelection() const { return Int(kListSelection); }
  void SetListSelection(int32_t v) { SetInt(kListSelection, v); }
  int32_t Grouping() const { return Int(kGrouping); }
  void SetGrouping(int32_t v) { SetInt(kGrouping, v); }
  uint8_t ListOption() const { return bytes[kListOption]; }
  void SetListOption(uint8_t v) { bytes[kListOption] = v; }
  int32_t ListKind() const { return Int(kListKind); }
  void SetListKind(int32_t v) { SetInt(kListKind, v); }
  int32_t Format() const { return Int(kFormat); }
  void SetFormat(int32_t v) { SetInt(kFormat, v); }
  int32_t Count() const { return Int(kCount); }
  void SetCount(int32_t v) { SetInt(kCount, v); }
  // Reserve value 0-5 (0 for another index).
  int32_t Reserve(unsigned i) const { return i < kReserveCount ? Int(kReserve + 4 * i) : 0; }
  void SetReserve(unsigned i, int32_t v) {
    if (i < kReserveCount) SetInt(kReserve + 4 * i, v);
  }

 private:
  int32_t Int(size_t off) const { return int32_t(GetLE32(bytes + off)); }
  void SetInt(size_t off, int32_t v) { PutLE32(bytes + off, uint32_t(v)); }
};
static_assert(sizeof(_tag_BatchCtrl_t) == _tag_BatchCtrl_t::kSize);

// Errors of CBatchCtrlRdr::Init besides the system's error numbers.
inline constexpr int kBatchErrMarker = 100;   // the file does not start with the marker
inline constexpr int kBatchErrDamaged = 101;  // the header block is cut short or its length is not possible

}  // namespace kx::clist
