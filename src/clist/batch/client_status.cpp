// CClDoc::ChangeClientStatus / ChangeClientStatusEx: one action code applied to one client's
// records in its family file of the module's year, with its history notes, e-file states and
// queues, the summary record kept in step and the audit event, all in one transaction.
#include <memory>

#include "clist/filters/time_text.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "status_action.h"
#include "suite/audit.h"
#include "suite/client_db.h"
#include "suite/client_records.h"
#include "suite/clock.h"
#include "suite/efile_rec.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/pages.h"
#include "suite/sum_file.h"
#include "user_id_pattern.h"

namespace kx::clist {
namespace {

constexpr int kNothingDone = 999;
constexpr int kAuditStatusChange = 16;
constexpr int kKwSigningOfficerPrior = 28763;  // T2: looked for in the prior years' records
constexpr int kT2PriorLookBack = 5;
constexpr int kKwNoteKind = 9998, kKwNoteDate = 12502, kKwNoteEnd = 9999;
constexpr int kNotePriorFound = 43;

constexpr uint32_t B(int bit) { return uint32_t(1) << bit; }

bool HasProvincialReturn(int plan, uint32_t bits) {
  if (plan == kPlanT1 && (bits & B(3))) return bits & B(5);
  return bits & B(13);
}

// A history note: its kind, the date of today with the note's number, and the end mark. Each
// entry that would not fit in the record is dropped.
void AddHistoryNote(ClientRecord& data, int note) {
  char date[32] = {};
  TimeToDateText(uint32_t(Now()), date);
  data.Add(kKwNoteKind, "72");
  data.Add(kKwNoteDate, std::string(date) + " " + std::to_string(note));
  data.Add(kKwNoteEnd, "");
}

// T2: whether the first of the five years before `year` whose family file gives the client's
// keyword 28763 gives it a value.
bool PriorYearHasValue(CFamFileMgr& families, int32_t fileId, int32_t client, int year) {
  for (int y = year - 1; y >= year - kT2PriorLookBack; --y) {
    if (!families.Exists(fileId, y)) continue;
    std::unique_ptr<CFamFile> family = families.Open(fileId, y, false);
    ClientRecord perm;
    if (!family || ClientRecord::Read(*family, client, ClientRecord::kPermanentType, &perm) != kBtrOk)
      continue;
    if (std::optional<std::string> v = perm.Value(kKwSigningOfficerPrior)) return !v->empty();
  }
  return false;
}

// The e-file states of the code, written where the current state allows it.
void WriteEfileStates(EfileRec_t& e, int plan, unsigned code, const StatusAction& a, bool fed,
                      bool prov) {
  const bool undo = code == 46;
  if (plan == kPlanT1) {
    auto allowed = [&](int current, int state) {
      if (state == 0) return false;
      if (state == 6) return true;
      return !(current == 9 || current == 10 || (current == 6 && !undo));
    };
    if (fed && allowed(e.FederalState(plan), a.fedState)) e.SetFederalState(plan, a.fedState);
    if (prov && allowed(e.ProvincialState(plan), a.provState))
      e.SetProvincialState(plan, a.provState);
    return;
  }
  if (fed && (a.fedState != 0 || undo)) {
    if (a.fedState == 6 || e.FederalState(plan) != 6 || undo) e.SetFederalState(plan, a.fedState);
  }
  if (prov && (a.provState != 0 || undo)) {
    if (a.provState == 6 || undo || e.ProvincialState(plan) != 6)
      e.SetProvincialState(plan, a.provState);
  }
}

// Codes 19 and 45: the returns' e-file queue bits (federal bits 0-1, provincial 2-3).
void WriteQueueBits(EfileRec_t& e, unsigned code, bool fed, bool prov) {
  uint32_t bits = e.QueueBits();
  auto apply = [&](int shift) {
    const uint32_t mask = uint32_t(3) << shift, one = uint32_t(1) << shift;
    if (code == 19) bits = (bits & ~mask) | one;
    else if ((bits & mask) == one) bits &= ~mask;
  };
  if (fed) apply(0);
  if (prov) apply(2);
  e.SetQueueBits(bits);
}

}  // namespace

int CClDoc::ChangeClientStatus(unsigned code, ClientFileID_t* client) {
  if (!client) return kNothingDone;
  return ChangeClientStatusEx(client->fileId, client->client, code, 0, false);
}

int CClDoc::ChangeClientStatusEx(int32_t fileId, int32_t clientId, unsigned code, int selection,
                                 bool removeFromPrintQueue) {
  ListObjects* o = objects_.get();
  if (!o || !o->db || !o->families) return kNothingDone;
  const Settings& s = o->settings;
  const int plan = s.plan, year = s.year;
  ClientDb::Transaction tx(*o->db);
  if (!tx.ok()) return kNothingDone;
  std::unique_ptr<CFamFile> family = o->families->Open(fileId, year, true);
  ClientRecord perm;
  if (!family ||
      ClientRecord::Read(*family, clientId, ClientRecord::kPermanentType, &perm) != kBtrOk)
    return kNothingDone;
  // A restricted client is changed only by its preparer; the host still repaints it.
  if (perm.Get(ClientRecord::Perm::kRestricted) == "1" &&
      !UserIdMatches(s.userId, perm.Get(ClientRecord::Perm::kUser))) {
    PostToHost(kMsgClientChanged, 2, LParam(clientId));
    return kNothingDone;
  }

  uint32_t permBits = perm.LE32(ClientRecord::Perm::kStatus);
  if (code == 0) {
    perm.SetLE32(ClientRecord::Perm::kStatus, permBits | B(0));
    perm.Write(*family, clientId);
    if (!family->Commit() || !RemoveClientPages(*o->db, plan, year, clientId) || !tx.Commit())
      return kNothingDone;
    PostToHost(kMsgClientChanged, 2, LParam(clientId));
    return 0;
  }
  perm.SetLE32(ClientRecord::Perm::kStatus, permBits & ~(code == 1 ? B(7) : B(0)));
  perm.Write(*family, clientId);

  ClientRecord data(ClientRecord::kDataType);
  if (ClientRecord::Read(*family, clientId, ClientRecord::kDataType, &data) != kBtrOk) {
    data = ClientRecord(ClientRecord::kDataType);
    data.SetLE32(ClientRecord::Data::kClient, uint32_t(clientId));
    data.SetLE16(ClientRecord::Data::kPreparer, uint16_t(s.userNumber));
    data.SetLE32(ClientRecord::Data::kIdent1, perm.LE32(ClientRecord::Perm::kIdent1));
    data.SetLE32(ClientRecord::Data::kRevision, perm.LE32(ClientRecord::Perm::kRevision));
  }
  // The summary record keeps the same word and is what the list shows: the change starts from
  // it, so that a client data record started here or written without its word loses nothing.
  KxDbRec_t rec;
  CSumFile* sums = o->summaries ? o->summaries->Open(year) : nullptr;
  CSumRec sum;
  const bool hasSum = sums && o->clients && o->clients->GetKxDbRec(clientId, &rec) &&
                      sums->Read(rec.SumIndex(), &sum) == kBtrOk && sum.Client() == clientId;
  uint32_t bits = hasSum ? sum.Status() : data.LE32(ClientRecord::Data::kStatus);
  const StatusAction& a = StatusActionFor(code);
  const bool provExists = HasProvincialReturn(plan, bits);
  const bool fed = selection == 0 || selection == 2;
  const bool prov = (selection == 1 || selection == 2) && provExists;

  if (a.reset) {
    uint32_t keep = a.keep;
    if (code == 6 && plan == kPlanT2 && year > 2010) keep |= B(4);
    bits &= keep;
    if (code != 1 && provExists) bits |= B(13);
  }
  bits = (bits & ~a.clear) | a.set;
  if (fed) bits = (bits & ~a.fedClear) | a.fedSet;
  if (prov) bits = (bits & ~a.provClear) | a.provSet;
  bool priorNote = false;
  if (code == 17 && fed && plan == kPlanT2 && year > 2015 &&
      PriorYearHasValue(*o->families, fileId, clientId, year)) {
    bits &= ~(B(9) | B(27));
    priorNote = true;
  }
  data.SetLE32(ClientRecord::Data::kStatus, bits);
  if (fed && a.fedNote) AddHistoryNote(data, a.fedNote);
  if (prov && a.provNote) AddHistoryNote(data, a.provNote);
  if (a.note) AddHistoryNote(data, a.note);
  if (priorNote) AddHistoryNote(data, kNotePriorFound);
  data.Write(*family, clientId);

  EfileRec_t efile;
  efile.bytes.resize(EfileRec_t::kMinSize + 1024);
  uint32_t length = 0;
  if (family->GetClientRec(clientId, EfileRec_t::kType, efile.bytes.data(),
                           uint32_t(efile.bytes.size()), &length) == kBtrOk)
    efile.bytes.resize(length);
  else
    efile.bytes.clear();
  if (efile.Usable()) {
    WriteEfileStates(efile, plan, code, a, fed, prov);
    if (!a.reset && (code == 19 || code == 45)) WriteQueueBits(efile, code, fed, prov);
    family->SetClientRec(clientId, EfileRec_t::kType, efile.bytes.data(),
                         uint32_t(efile.bytes.size()));
  }
  if (!family->Commit()) return kNothingDone;

  // The summary record shows the same status word; a client taken off the print queue has no
  // adjustment left. The e-file queue is the word's bits 14 and 15.
  if (hasSum) {
    sum.SetStatus(bits);
    if (a.reset || removeFromPrintQueue) sum.SetAdjust(0);
    if (sums->Write(sum) != kBtrOk) return kNothingDone;
  }
  if (!KXAudit_RecordEvent(kAuditStatusChange, fileId, clientId, 0, int32_t(bits), "") ||
      !tx.Commit())
    return kNothingDone;
  PostToHost(kMsgClientChanged, 2, LParam(clientId));
  return 0;
}

}  // namespace kx::clist
