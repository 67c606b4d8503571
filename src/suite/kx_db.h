// CKxDb: the client services of one return type and year, over its record file, summary file
// and family files.
#pragma once

#include <cstdint>
#include <functional>

#include "btrieve_status.h"
#include "kx_db_rec.h"
#include "sum_rec.h"

namespace kx {

class ClientDb;
class CBtrvEx;

class CKxDb {
 public:
  CKxDb(ClientDb& db, int plan, int year);
  int Plan() const { return plan_; }
  int Year() const { return year_; }
  CBtrvEx* RecordFile();

  bool Exists(int32_t client);
  // The client's database record; false when there is none.
  bool GetKxDbRec(int32_t client, KxDbRec_t* out);
  // The client's file id; 0 when there is no such client.
  int32_t GetFileId(int32_t client);
  // The client number of the family's head (relationship 1); 0 when the family has none.
  int32_t GetHouseHeadForFileId(int32_t fileId);
  // The lowest unused client number in [low, high]; 0 when the range is full.
  int32_t FreeClientNumber(int32_t low, int32_t high);
  // Every record in physical order; the visitor returns false to stop.
  int WalkPhysical(const std::function<bool(const KxDbRec_t&, int32_t pos)>& visit);

  // A new client: its database record, its summary record for the year and its place in its
  // family file, all in one transaction. The summary index is assigned here and written into
  // both records. Status 5 when the client number is taken.
  int AddClient(KxDbRec_t* rec, SumRec_t* sum, int role);

 private:
  ClientDb& db_;
  int plan_, year_;
};

}  // namespace kx
