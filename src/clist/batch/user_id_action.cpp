// The user id change batch (32922): each client's family gets the id made from its old one by
// the pattern of option 1.
#include "batch_actions.h"
#include "batch_ctrl_rdr.h"
#include "clist/filters/text_match.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "suite/audit.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/family_user.h"
#include "suite/kx_db.h"
#include "user_id_pattern.h"

namespace kx::clist {
namespace {

// The ten option bytes are read in one go, and the pattern is bytes 5 to 8 of them, so an offset
// plus width above 10 would read past the buffer.
constexpr unsigned kOptionSize = 10;
constexpr size_t kPatternAt = 5, kPatternWidth = 4;
constexpr int kAuditUserIdChange = 116;

}  // namespace

bool ChangeUserIdAction(BatchRun& run) {
  uint8_t option[kOptionSize];
  if (!run.reader.ReadOption(option, sizeof option, 1)) return false;
  std::string pattern(reinterpret_cast<const char*>(option + kPatternAt), kPatternWidth);
  // The stored pattern may be filled up with NULs. They become blanks here, and a blank in the
  // pattern replaces the old character instead of keeping it.
  for (char& c : pattern) c = c == '\0' ? ' ' : FoldChar(c);
  if (run.progress) run.progress->Init(58675, run.reader.GetBatchCtrl()->Count());
  BatchLog(run, BatchText(run, 58676));
  ListObjects* o = run.doc.Objects();
  int changed = 0;
  // A return inside the callback skips one client and the batch goes on. The result of
  // ForEachBatchClient decides which closing line is logged and what the action returns.
  bool done = ForEachBatchClient(run, [&](const BatchClient& e) {
    if (e.client < 1 || !o || !o->db || !o->families || !o->clients) return;
    KxDbRec_t rec;
    if (!o->clients->GetKxDbRec(int32_t(e.client), &rec)) return;
    // The old id is taken before the change because the audit event below records it.
    const std::string oldId = rec.User();
    const std::string newId = ApplyUserIdPattern(oldId, pattern);
    ClientDb::Transaction tx(*o->db);
    // The chain stops at the first failure, so Commit is reached only once both the family's new
    // id and the audit event were accepted.
    if (!tx.ok() ||
        !SetFamilyUserId(*o->db, o->settings.plan, o->settings.year, rec.FileId(),
                         int32_t(e.client), newId) ||
        !KXAudit_RecordSysEvent(kAuditUserIdChange, int32_t(e.client), 0, 0, oldId) ||
        !tx.Commit()) {
      BatchLogIfHeldByAnother(run);
      return;
    }
    BatchLog(run, BatchText(run, 58677, e.client));
    ++changed;
    // The host hears of the change after the commit, so a client whose change failed is neither
    // counted nor announced.
    run.doc.PostToHost(kMsgClientChanged, 2, LParam(e.client));
  });
  BatchFinish(run, BatchText(run, done ? 58678 : 58679));
  BatchFinish(run, BatchText(run, CountStringId(58680, changed, run.doc.Language()), changed));
  return done;
}

}  // namespace kx::clist
