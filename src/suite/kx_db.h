// CKxDb: the client services of one return type and year, over its record file, summary file
// and family files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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
  // Every record once, in the order the records were entered (key 7); the visitor returns
  // false to stop.
  int WalkPhysical(const std::function<bool(const KxDbRec_t&, int32_t pos)>& visit);

  // A new client: its database record, its summary record for the year (none when `sum` is
  // null) and its place in its family file, all in one transaction. The summary index is
  // assigned here; the client number, file id (0 becomes the client's own number), summary
  // index and role are written into both records, so that they agree. Status 5 when the
  // client number is taken; nothing is then stored.
  int AddClient(KxDbRec_t* rec, SumRec_t* sum, int role);
  // A new client's database record alone, for a caller that writes its summaries and family
  // files itself in the same transaction: the summary index is assigned here (and written into
  // `rec`). Status 5 when the client number is taken.
  int AddClientRecord(KxDbRec_t* rec);

  // One client for AddClients, filled by the caller.
  struct NewClient {
    KxDbRec_t rec;
    SumRec_t sum;
    bool withSum = true;     // write `sum` as the summary of the year
    SumRec_t priorSum;       // the summary of the year before, when withPriorSum
    bool withPriorSum = false;
    int role = 1;
  };
  // Many new clients at once (a new practice, an import): each as AddClient makes it, all in
  // one transaction. `next` fills the next client (a fresh NewClient each time) and returns
  // false after the last. Status 5 when a client number is taken or given twice: nothing is
  // then stored. `count` receives the number of clients stored.
  int AddClients(const std::function<bool(NewClient*)>& next, int64_t* count);

 private:
  ClientDb& db_;
  int plan_, year_;
};

}  // namespace kx
