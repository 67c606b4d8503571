/*
 * Runs an export by writing its options and clients to a temporary batch control file, then
 * handing that file, reopened for reading, to the list's BatchProc. The writer's block ends before
 * the file is read back. Once created, the temporary file is removed on every return.
 */
#include "host/export_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/model/cl_doc.h"
#include "host/batch_console.h"
#include "platform/live_objects.h"
#include "suite/batch_progress.h"

namespace kx::host {

bool RunExportBatch(clist::CClDoc& doc, const std::vector<std::pair<long, long>>& clients,
                    const clist::ExportOptionBlock& options, CBatchProgressDlg& progress,
                    std::string* error) {
  // mkstemp replaces the X's in place, so path then names the real file.
  std::string path = (std::filesystem::temp_directory_path() / "kxexport-XXXXXX").string();
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    *error = "cannot create a temporary batch file";
    return false;
  }
  struct Remove {
    std::string path;
    int fd;
    ~Remove() {
      ::close(fd);
      ::unlink(path.c_str());
    }
  } remove{path, fd};
  // The batch header carries the dialog as an id, held here until BatchProc has returned.
  LiveObjectId<CBatchProgressDlg> progressId(&progress);
  {
    clist::CBatchCtrlWtr w;
    w.Init(fd, nullptr);
    clist::_tag_BatchCtrl_t h;
    h.SetCommand(32920);
    h.SetFormat(3);
    h.SetProgressDlg(progressId.id());
    h.SetCount(int32_t(clients.size()));
    clist::ExportOptionBlock block = options;
    bool ok = w.WriteBatchCtrl(&h, clist::_tag_BatchCtrl_t::kSize, true) &&
              w.WriteOption(block.bytes, clist::ExportOptionBlock::kSize, false);
    for (const auto& [fileId, client] : clients) ok = ok && w.WriteClient('P', fileId, client, "");
    if (!ok || !w.EndClients()) {
      *error = "cannot write the batch file";
      return false;
    }
  }
  // The list's dispatcher runs it as the print batch, which hands it to the exporter.
  const int readFd = ::open(path.c_str(), O_RDONLY);
  if (readFd < 0) {
    *error = "cannot read the batch file back";
    return false;
  }
  const HeldByAnotherWatch held(doc);
  const bool ok = doc.BatchProc(readFd);
  ::close(readFd);
  // A message from the watch means failure even if BatchProc succeeded, and takes precedence over
  // the general texts below.
  if (const std::string text = held.Text(); !text.empty()) {
    *error = text;
    return false;
  }
  if (!ok) {
    *error = progress.GetCancelled() ? "the export was cancelled" : "the export did not run to its end";
    return false;
  }
  return true;
}

}  // namespace kx::host
