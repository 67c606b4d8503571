/*
 * Stores one user id for a whole family by walking its member list once inside a database
 * transaction. For each member the database record is rewritten first, then the summary record and
 * the permanent record where they can be read; the family file and the transaction are committed
 * only after the loop.
 */
#include "family_user.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "btrv_file.h"
#include "client_db.h"
#include "client_records.h"
#include "fam_file.h"
#include "kx_db_rec.h"
#include "sum_file.h"

namespace kx {

bool SetFamilyUserId(ClientDb& db, int plan, int year, int32_t fileId, int32_t client,
                     std::string_view id) {
  ClientDb::Transaction tx(db);
  CBtrvEx* file = db.RecordFile(plan, year);
  if (!tx.ok() || !file) return false;
  std::unique_ptr<CFamFile> family = db.Families(plan)->Open(fileId, year, false);
  std::vector<int32_t> members;
  if (family)
    for (const CFamMem& m : family->Members()) members.push_back(m.client);
  // Covers a client the family file does not list, or a missing family file, without updating a
  // listed client twice.
  if (std::find(members.begin(), members.end(), client) == members.end())
    members.push_back(client);
  CSumFile* sums = db.Summaries(plan)->Open(year);
  for (int32_t member : members) {
    KxDbRec_t rec;
    int32_t pos = 0;
    if (file->ReadClient(member, rec.bytes, KxDbRec_t::kSize, &pos) != kBtrOk) {
      // A failed read ends the call only for the requested client; other members are skipped.
      if (member == client) return false;
      continue;
    }
    rec.SetUser(id);
    if (file->Update(pos, rec.bytes) != kBtrOk) return false;
    CSumRec sum;
    // The summary is found through an index held in the client's record, so its client number must
    // match before it is overwritten.
    if (sums && sums->Read(rec.SumIndex(), &sum) == kBtrOk && sum.Client() == member) {
      sum.Set(SumRec_t::kUser, id);
      if (sums->Write(sum) != kBtrOk) return false;
    }
    ClientRecord perm;
    if (family && ClientRecord::Read(*family, member, ClientRecord::kPermanentType, &perm) == kBtrOk) {
      perm.Set(ClientRecord::Perm::kUser, id);
      perm.Write(*family, member);
    }
  }
  // The family file goes first: if it fails, the transaction is never committed.
  if (family && !family->Commit()) return false;
  return tx.Commit();
}

}  // namespace kx
