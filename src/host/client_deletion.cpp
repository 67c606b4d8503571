/*
 * Takes a client out of the stores that hold a part of it, inside one ClientDb::Transaction. The
 * record is read first, since its file id, role and summary index steer the later steps, and the
 * check on a family's head comes before the first delete. The copy in memory goes on serving after
 * the stored record is gone. Each failure returns ahead of the commit with a text in the caller's
 * language.
 */
#include "host/client_deletion.h"

#include "clist/common/resource_strings.h"
#include "suite/btrieve_status.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/fam_file.h"
#include "suite/kx_db_rec.h"
#include "suite/pages.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

constexpr int kFileIdKey = 2;
constexpr int kRoleHead = 1;

// The list reaches a family through its head's record: whether the other members of the head's
// family would be left without one.
bool LeavesFamilyWithoutHead(CBtrvEx& file, const KxDbRec_t& head) {
  // Walks the records under one file id until the id changes. With head 10 and spouse 11 in file
  // 10, it skips 10, finds 11 in another role and answers true; a second head would answer false
  // at once.
  KxDbRec_t r;
  int32_t pos = 0;
  bool others = false;
  for (int st = file.GetEqual(kFileIdKey, KeyValue::Number(head.FileId()), r.bytes,
                              KxDbRec_t::kSize, &pos);
       st == kBtrOk && r.FileId() == head.FileId();
       st = file.GetNext(kFileIdKey, &pos, r.bytes, KxDbRec_t::kSize)) {
    if (r.Client() == head.Client()) continue;
    if (r.Relationship() == kRoleHead) return false;
    others = true;
  }
  return others;
}

}  // namespace

bool DeleteClient(ClientDb& db, int plan, int year, int32_t client, char language,
                  std::string* error) {
  // Returns false so that a failed step can end in one return statement; `error` may be null.
  // French literals are split after \xA9 where the next letter is a hex digit, which the escape
  // would otherwise take in.
  auto fail = [&](const std::string& english, const std::string& french) {
    if (error) *error = language == 'F' ? french : english;
    return false;
  };
  CBtrvEx* file = db.RecordFile(plan, year);
  if (!file)
    return fail("no client file for this return type and year",
                "aucun fichier de clients pour ce type de d\xC3\xA9" "claration et cette "
                "ann\xC3\xA9" "e");
  // Another program holding the database past the wait is named as the batches name it.
  auto held = [&] {
    if (error) *error = Cp1252ToUtf8(clist::ClientsHeldByAnotherText(db.Path(), language));
    return false;
  };
  ClientDb::Transaction tx(db);
  if (!tx.ok() && db.HeldByAnother()) return held();
  if (!tx.ok())
    return fail("the client database is busy",
                "la base de donn\xC3\xA9" "es des clients est occup\xC3\xA9" "e");
  KxDbRec_t rec;
  int32_t pos = 0;
  if (file->ReadClient(client, rec.bytes, KxDbRec_t::kSize, &pos) != 0)
    return fail("client " + std::to_string(client) + " is not in the list",
                "le client " + std::to_string(client) + " n'est pas dans la liste");
  // Roles are looked at for T1 alone; a client of another plan goes without this check.
  if (plan == kPlanT1 && rec.Relationship() == kRoleHead && LeavesFamilyWithoutHead(*file, rec))
    return fail("client " + std::to_string(client) +
                    " heads a family whose other members would no longer be listed: delete them "
                    "first",
                "le client " + std::to_string(client) +
                    " est le chef d'une famille dont les autres membres ne seraient plus "
                    "list\xC3\xA9s : supprimez-les d'abord");
  if (file->Delete(pos) != 0)
    return fail("the client's record could not be deleted",
                "la fiche du client n'a pas pu \xC3\xAAtre supprim\xC3\xA9" "e");
  if (CFamFileMgr* families = db.Families(plan)) {
    if (auto family = families->Open(rec.FileId(), year, false)) {
      family->RemoveMember(client);
      if (!family->Commit())
        return fail("the client's family could not be changed",
                    "la famille du client n'a pas pu \xC3\xAAtre modifi\xC3\xA9" "e");
    }
  }
  // Its own summary only: a record may name an index that holds another client's.
  CSumFileMgr* summaries = db.Summaries(plan);
  // Index 0 means the record names no summary, so there is nothing to remove.
  if (CSumFile* sums = summaries ? summaries->Open(year) : nullptr; sums && rec.SumIndex() != 0) {
    CSumRec sum;
    int st = sums->Read(rec.SumIndex(), &sum);
    // If client 11's record names the summary of client 20, the read succeeds but the owner
    // differs: the status becomes not found, which passes below, and the summary stays.
    if (st == kBtrOk && sum.Client() == client) st = sums->Delete(rec.SumIndex());
    else if (st == kBtrOk) st = kBtrNotFound;
    if (st != kBtrOk && st != kBtrNotFound)
      return fail("the client's summary could not be deleted",
                  "le sommaire du client n'a pas pu \xC3\xAAtre supprim\xC3\xA9");
  }
  if (!RemoveClientPages(db, plan, year, client))
    return fail("the client's computed pages could not be deleted",
                "les pages calcul\xC3\xA9" "es du client n'ont pas pu \xC3\xAAtre "
                "supprim\xC3\xA9" "es");
  // The hold by another program is asked about again here, because the commit can fail after the
  // transaction was opened.
  if (!tx.Commit()) {
    if (db.HeldByAnother()) return held();
    return fail("the deletion could not be written",
                "la suppression n'a pas pu \xC3\xAAtre enregistr\xC3\xA9" "e");
  }
  return true;
}

}  // namespace kx::host
