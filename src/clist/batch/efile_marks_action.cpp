// Marking for e-filing (32802): the e-file code of each return the entry's code selects
// becomes 2 in the client's summary record.
#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/row_window.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"
#include "suite/sum_file.h"

namespace kx::clist {
namespace {

constexpr int kMarked = 2;

// The e-file code word with the selected returns' codes set to "marked": T1 bit value 1 is
// byte 47 and 2 byte 46; T2 1 bits 12-15, 4 bits 8-11, 2 bits 0-3, 8 bits 4-7; T3 and T5013
// 1 bits 12-15 and 2 bits 0-3.
uint16_t MarkReturns(int plan, uint16_t word, uint8_t select) {
  struct Part {
    uint8_t bit;
    int shift, width;
  };
  static constexpr Part kT1[] = {{1, 8, 8}, {2, 0, 8}};
  static constexpr Part kT2[] = {{1, 12, 4}, {4, 8, 4}, {2, 0, 4}, {8, 4, 4}};
  static constexpr Part kOther[] = {{1, 12, 4}, {2, 0, 4}};
  auto apply = [&](const auto& parts) {
    for (const Part& p : parts) {
      if (!(select & p.bit)) continue;
      const uint16_t mask = uint16_t(((1u << p.width) - 1) << p.shift);
      word = uint16_t((word & ~mask) | (kMarked << p.shift));
    }
  };
  if (plan == kPlanT1) apply(kT1);
  else if (plan == kPlanT2) apply(kT2);
  else apply(kOther);
  return word;
}

}  // namespace

bool MarkEfileCodesAction(BatchRun& run) {
  if (run.progress) run.progress->Init(158, run.reader.GetBatchCtrl()->Count());
  ListObjects* o = run.doc.Objects();
  CSumFile* sums = o && o->summaries ? o->summaries->Open(o->settings.year) : nullptr;
  bool done = ForEachBatchClient(run, [&](const BatchClient& e) {
    KxDbRec_t rec;
    CSumRec sum;
    if (!sums || !o->db || !o->clients || !o->clients->GetKxDbRec(int32_t(e.client), &rec) ||
        sums->Read(rec.SumIndex(), &sum) != kBtrOk || sum.Client() != int32_t(e.client))
      return;
    sum.SetInputs(MarkReturns(o->settings.plan, sum.Inputs(), uint8_t(e.code)));
    ClientDb::Transaction tx(*o->db);
    if (!tx.ok() || sums->Write(sum) != kBtrOk || !tx.Commit()) {
      BatchLogIfHeldByAnother(run);
      return;
    }
    if (o->window) o->window->RefreshClient(int32_t(e.client));
    BatchLog(run, BatchText(run, 161, e.client));
  });
  BatchFinish(run, BatchText(run, done ? 159 : 160));
  run.doc.UpdateAllViews(nullptr);
  return done;
}

}  // namespace kx::clist
