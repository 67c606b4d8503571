/*
 * Turns a list of clients into batch entries grouped by family, and runs such entries as command
 * 32805. The batch goes through a control file on disk, which the document reads back from a
 * descriptor. That file lives in a folder made for the one run and removed afterwards.
 */
#include "clist/transfer/extract_request.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/model/cl_doc.h"
#include "platform/live_objects.h"
#include "suite/batch_progress.h"
#include "suite/btrv_file.h"
#include "suite/kx_db.h"

namespace kx::clist {

bool FamilyEntries(CKxDb& db, const UserAccess& user, const std::vector<int32_t>& clients,
                   std::vector<XferEntry>* out, int32_t* missing) {
  // The map sorts by file id, so the order of first meeting is kept apart.
  std::vector<int32_t> order;
  std::map<int32_t, std::vector<int32_t>> families;
  for (int32_t c : clients) {
    const int32_t fileId = db.GetFileId(c);
    // Returning here leaves `out` as the caller passed it, since it is cleared only once every
    // client has a file id.
    if (!fileId) {
      if (missing) *missing = c;
      return false;
    }
    if (!families.count(fileId)) order.push_back(fileId);
    std::vector<int32_t>& named = families[fileId];
    if (std::find(named.begin(), named.end(), c) == named.end()) named.push_back(c);
  }
  out->clear();
  for (int32_t fileId : order) {
    std::vector<int32_t>& members = families[fileId];
    if (CBtrvEx* f = db.RecordFile()) {
      KxDbRec_t r;
      int32_t pos = 0;
      int st = f->GetEqual(2, KeyValue::Number(fileId), r.bytes, int(r.kSize), &pos);
      while (st == kBtrOk && r.FileId() == fileId) {
        // Clients named by the caller skip the access check. If 101 and 102 share file 101, naming
        // 102, 201, 102 gives 102, 101, 201, provided the user may reach 101.
        if (std::find(members.begin(), members.end(), r.Client()) == members.end() &&
            UserMayReach(user, r.User(), r.Restricted(), true))
          members.push_back(r.Client());
        st = f->GetNext(2, &pos, r.bytes, int(r.kSize));
      }
    }
    for (int32_t c : members) out->push_back({fileId, c});
  }
  return true;
}

bool RunExtractBatch(CClDoc& doc, const ExtractOption& option,
                     const std::vector<XferEntry>& entries, CBatchProgressDlg* progress) {
  std::string folder = (std::filesystem::temp_directory_path() / "kxbatch-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return false;
  const std::string path = folder + "/extract.ctl";
  // Declared outside the block below so that the id in the header still exists while BatchProc
  // runs.
  LiveObjectId<CBatchProgressDlg> progressId(progress);
  bool written = false;
  {
    // The writer is gone before the file is reopened for reading.
    CBatchCtrlWtr w;
    if (w.Init(path.c_str(), true, nullptr)) {
      _tag_BatchCtrl_t h;
      h.SetCommand(32805);
      h.SetFormat(1);
      h.SetProgressDlg(progressId.id());
      ExtractOption o = option;
      written = w.WriteBatchCtrl(&h, _tag_BatchCtrl_t::kSize, true) &&
                w.WriteOption(o.bytes, ExtractOption::kSize, false);
      for (const XferEntry& e : entries)
        written = written && w.WriteClient('P', e.fileId, e.client, "");
      written = written && w.EndClients();
    }
  }
  int fd = written ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  const bool ok = fd >= 0 && doc.BatchProc(fd);
  if (fd >= 0) ::close(fd);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return ok;
}

}  // namespace kx::clist
