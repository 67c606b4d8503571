// The clients known to the practice-management program: for each client of a return type, its
// practice client ID and whether it was exported, so that a client is exported once. Kept in
// the client database; every change is one transaction.
//
// PracticeClientInfo is the 32-byte record the suite exchanges:
//
//  off  width  field
//    0   4     client number (int32)
//    4  25     practice client ID (text, terminated when shorter)
//   29   1     1 once exported
//   30   2     not used
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_layout.h"

namespace kx {

class ClientDb;

struct PracticeClientInfo {
  static constexpr size_t kSize = 32, kClient = 0, kId = 4, kIdWidth = 25, kExported = 29;
  uint8_t bytes[kSize] = {};

  int32_t Client() const { return int32_t(GetLE32(bytes + kClient)); }
  void SetClient(int32_t v) { PutLE32(bytes + kClient, uint32_t(v)); }
  std::string Id() const { return GetFixedText(bytes + kId, kIdWidth); }
  void SetId(std::string_view id) { PutFixedText(bytes + kId, kIdWidth, id); }
  bool Exported() const { return bytes[kExported] != 0; }
  void SetExported(bool v) { bytes[kExported] = v ? 1 : 0; }
};
static_assert(sizeof(PracticeClientInfo) == PracticeClientInfo::kSize);

// The records of one return type (clients of different return types may share a number).
class PracticeClients {
 public:
  PracticeClients(ClientDb& db, int plan);

  // The client's record; false when it has none or the database cannot be read.
  bool GetPracticeClientInfo(PracticeClientInfo* out, int32_t client);
  // Stores a record (replacing the client's earlier one); false when it could not be written.
  bool AddOrUpdatePracticeClientInfo(const PracticeClientInfo& info);
  // Stores many records in one transaction: all of them or none.
  bool AddOrUpdateAll(const std::vector<PracticeClientInfo>& infos);
  // Removes the client's record; true also when there was none.
  bool DeletePracticeClient(int32_t client);

 private:
  bool EnsureTable();
  bool Put(const PracticeClientInfo& info);

  ClientDb& db_;
  int plan_;
};

}  // namespace kx
