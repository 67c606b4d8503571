// A transfer file of any content, read and merged into a practice under every return type: the
// merge must end without reading past a buffer, whatever the bytes. The input is volume 1; a
// continued set finds no further volume.
#include <memory>
#include <string>

#include "clist/transfer/merge_client_dlg.h"
#include "clist/transfer/xfer_merge.h"
#include "clist/transfer/xfer_volumes.h"
#include "fuzz_entries.h"
#include "scratch_files.h"
#include "suite/client_db.h"

namespace kx::fuzz {

int TransferFile(const uint8_t* data, size_t size) {
  static std::unique_ptr<ClientDb> db = [] {
    std::string error;
    auto d = ClientDb::Open(ClientDb::PathInFolder(ScratchFolder()) + ".xfer",
                            ClientDb::Mode::kCreateIfMissing, &error);
    Expect(d != nullptr, "the scratch practice does not open");
    return d;
  }();
  const std::string file = ScratchFolder() + "/input.kxt";
  WriteScratch(file, data, size);
  for (int plan = 1; plan <= 4; ++plan) {
    clist::XferReader in;
    if (in.Open(file, plan, nullptr) != 0) continue;
    clist::MergeOptions o;
    o.plan = plan;
    o.year = 2025;
    clist::MergeSinks s;
    s.ask = [](clist::CMergeThisClientDlg& d) {
      d.choice = clist::CMergeThisClientDlg::kReplaceAll;
      return true;
    };
    clist::MergeTransferFile(*db, o, in, s);
  }
  return 0;
}

}  // namespace kx::fuzz
