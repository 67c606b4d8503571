/*
 * Removes a client from the list file and from the records tied to it, under one transaction begun
 * before the first read. The record read first gives the family's file id and the summary index
 * for the later steps. A step that fails returns before the closing Commit.
 */
#include "client_deletion.h"

#include "suite/btrieve_status.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/kx_db_rec.h"
#include "suite/pages.h"
#include "suite/sum_file.h"

namespace kx::host {

bool DeleteClient(ClientDb& db, int plan, int year, int32_t client, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  CBtrvEx* file = db.RecordFile(plan, year);
  if (!file) return fail("no client file for this return type and year");
  ClientDb::Transaction tx(db);
  if (!tx.ok()) return fail("the client database is busy");
  KxDbRec_t rec;
  int32_t pos = 0;
  // Fills rec and also pos, the position that Delete needs; rec stays in use after the record is
  // gone.
  if (file->ReadClient(client, rec.bytes, KxDbRec_t::kSize, &pos) != 0)
    return fail("client " + std::to_string(client) + " is not in the list");
  if (file->Delete(pos) != 0) return fail("the client's record could not be deleted");
  if (CFamFileMgr* families = db.Families(plan)) {
    if (auto family = families->Open(rec.FileId(), year, false)) {
      family->RemoveMember(client);
      if (!family->Commit()) return fail("the client's family could not be changed");
    }
  }
  // Its own summary only: a record may name an index that holds another client's.
  CSumFileMgr* summaries = db.Summaries(plan);
  if (CSumFile* sums = summaries ? summaries->Open(year) : nullptr; sums && rec.SumIndex() != 0) {
    CSumRec sum;
    int st = sums->Read(rec.SumIndex(), &sum);
    // If the index leads to another client's summary, st turns from kBtrOk to kBtrNotFound, which
    // the next test lets pass: that summary stays and the deletion goes on.
    if (st == kBtrOk && sum.Client() == client) st = sums->Delete(rec.SumIndex());
    else if (st == kBtrOk) st = kBtrNotFound;
    if (st != kBtrOk && st != kBtrNotFound)
      return fail("the client's summary could not be deleted");
  }
  if (!RemoveClientPages(db, plan, year, client))
    return fail("the client's computed pages could not be deleted");
  if (!tx.Commit()) return fail("the deletion could not be written");
  return true;
}

}  // namespace kx::host
