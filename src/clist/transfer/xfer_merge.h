// The native merge: the families of a transfer file brought into the client database, family
// by family, member by member, record by record, with checks against the database and a
// question per client. Each family's file of one year is committed whole or not at all, the
// database records of its new members with it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "clist/model/user_access.h"
#include "clist/transfer/merge_client_dlg.h"
#include "clist/transfer/xfer_extract.h"

namespace kx {
class ClientDb;
class CBatchProgressDlg;
}

namespace kx::clist {

class XferReader;

struct MergeOptions {
  int plan = 1;
  int year = 0;  // the module's tax year
  char lang = 'E';
  // The user merging: a client of the practice restricted to another preparer is refused.
  // Unset: no client is refused for it.
  std::optional<UserAccess> user;
};

struct MergeSinks {
  CBatchProgressDlg* progress = nullptr;
  // Asks the question; true when closed with OK. Null: every undecided client is skipped.
  std::function<bool(CMergeThisClientDlg&)> ask;
  XferAudit audit;
  // Tells the host a client was merged (message 32917, wParam 0, lParam the client).
  std::function<void(unsigned message, int32_t client)> notify;
};

struct MergeResult {
  int code = 0;               // 0: the file was read to its end; else what ended it (XferCode)
  bool stopped = false;       // the merge question or the user stopped it
  bool insideFamily = false;  // it ended inside a family, which was not committed
  int64_t merged = 0;         // clients merged (added or written)
  int64_t families = 0;       // families committed
};

// Reads `in` (opened and checked) to its end, its last volume, or the first damage.
MergeResult MergeTransferFile(ClientDb& db, const MergeOptions& options, XferReader& in,
                              const MergeSinks& sinks);

}  // namespace kx::clist
