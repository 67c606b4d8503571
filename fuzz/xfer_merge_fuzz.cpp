// A transfer file of any content, read and merged into a practice: the merge must end without
// reading past a buffer, whatever the bytes. The input is volume 1; a continued set finds no
// further volume.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "clist/transfer/merge_client_dlg.h"
#include "clist/transfer/xfer_merge.h"
#include "clist/transfer/xfer_volumes.h"
#include "suite/client_db.h"
#include "suite/log_error.h"

namespace {

struct Place {
  std::string folder, file;
  std::unique_ptr<kx::ClientDb> db;
  Place() {
    char tmpl[] = "/tmp/kx-fuzz-XXXXXX";
    folder = ::mkdtemp(tmpl);
    file = folder + "/input.kxt";
    std::string error;
    db = kx::ClientDb::Open(kx::ClientDb::PathInFolder(folder),
                            kx::ClientDb::Mode::kCreateIfMissing, &error);
    if (!db) std::abort();
    kx::SetErrorLogFolder(folder);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  std::ofstream(place.file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  for (int plan = 1; plan <= 4; ++plan) {
    kx::clist::XferReader in;
    if (in.Open(place.file, plan, nullptr) != 0) continue;
    kx::clist::MergeOptions o;
    o.plan = plan;
    o.year = 2025;
    kx::clist::MergeSinks s;
    s.ask = [](kx::clist::CMergeThisClientDlg& d) {
      d.choice = kx::clist::CMergeThisClientDlg::kReplaceAll;
      return true;
    };
    kx::clist::MergeTransferFile(*place.db, o, in, s);
  }
  return 0;
}
