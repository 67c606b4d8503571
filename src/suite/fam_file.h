// Family files: for each return type, tax year and file id, the members of one family with
// their roles (1 head, 2 spouse, 3 dependant, 4 other dependant) and, per member, its data
// records by type (type 1 the permanent record, keywords from byte 150; type 22 the client data
// record, keywords from byte 20). Reached through g_pCFamFileMgr.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "btrieve_status.h"

namespace kx {

class ClientDb;

struct CFamMem {
  int32_t client = 0;
  int role = 0;  // 1 head, 2 spouse, 3 dependant, 4 other dependant
  bool inactive = false;
};

class CFamFile {
 public:
  CFamFile(ClientDb& db, int plan, int year, int32_t fileId);
  ~CFamFile();
  int32_t FileId() const;
  int Year() const;
  const std::vector<CFamMem>& Members() const;
  // Adds or changes a member (by client number).
  void SetMember(const CFamMem& m);
  void RemoveMember(int32_t client);
  // A member's record of a type: copies at most `size` bytes into buf and gives the record's
  // full length; status 4 when the member has no such record, 22 when buf is too short.
  int GetClientRec(int32_t client, int type, uint8_t* buf, uint32_t size, uint32_t* length);
  void SetClientRec(int32_t client, int type, const uint8_t* data, uint32_t length);
  // Every record of a member, by ascending type, changes not yet committed included; false
  // when the file could not be read.
  bool GetClientRecs(int32_t client, std::vector<std::pair<int, std::vector<uint8_t>>>* out);
  // Writes every change made through this object in one transaction; false when it failed
  // (nothing of it is then stored).
  bool Commit();
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class CFamFileMgr {
 public:
  CFamFileMgr(ClientDb& db, int plan);
  ~CFamFileMgr();
  bool Exists(int32_t fileId, int year);
  // The family file of a file id and year; null when it does not exist and `create` is false.
  std::unique_ptr<CFamFile> Open(int32_t fileId, int year, bool create);
  // Whether the client is inactive in its family file of that year.
  bool IsInactive(int32_t fileId, int32_t client, int year);
  // Puts many members into the family files of a year (file id, member), each family file
  // created when missing and a member already there changed; one transaction. False when it
  // failed (nothing is then stored).
  bool AddMembers(int year, const std::vector<std::pair<int32_t, CFamMem>>& members);
  // Copies a member of a family as a new client: its database record, its summary record of
  // the year and every record it has in its family file, as client `newClient` with `role` in
  // the family `destFileId` (created when missing), all in one transaction. `error`: 0 done,
  // 4 no such client in that family, 5 the number is taken, another status when the database
  // failed; nothing is stored unless it is 0.
  bool CopyMember(int32_t srcFileId, int32_t client, int year, int32_t destFileId,
                  int32_t newClient, int role, int* error);
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Stores the members' records of many family files of a return type and year that hold none
// of them yet (a new practice), one after the other, inside the caller's Transaction: faster
// than a CFamFile per family, as its statements are kept and nothing is read first. A family
// file is created when missing. Put refuses a record that is stored already; after a false Put
// the caller rolls its transaction back.
class CFamRecordWriter {
 public:
  CFamRecordWriter(ClientDb& db, int plan, int year);
  ~CFamRecordWriter();
  CFamRecordWriter(const CFamRecordWriter&) = delete;
  CFamRecordWriter& operator=(const CFamRecordWriter&) = delete;
  bool Put(int32_t fileId, int32_t client, int type, const std::vector<uint8_t>& data);
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

extern CFamFileMgr* g_pCFamFileMgr;

}  // namespace kx
