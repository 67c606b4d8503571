// For the batch tests: a batch control file written in a scratch folder and opened for
// BatchProc, with a headless progress dialog registered under the id its header carries.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "batch_ctrl_wtr.h"
#include "platform/headless_progress.h"
#include "platform/live_objects.h"
#include "suite/scratch_dir.h"

namespace kx::clist::testing {

struct BatchEntry {
  char code = ' ';
  int32_t fileId = 0;
  int32_t client = 0;
  const char* text = "";
};

class BatchFile {
 public:
  // `withDialog` false: the header names no progress dialog.
  explicit BatchFile(bool withDialog = true)
      : dialogId_(withDialog ? LiveObjects::Add<CBatchProgressDlg>(&progress) : 0) {}
  ~BatchFile() {
    if (fd_ >= 0) ::close(fd_);
    if (dialogId_) LiveObjects::Remove(dialogId_);
  }
  BatchFile(const BatchFile&) = delete;
  BatchFile& operator=(const BatchFile&) = delete;

  // Writes the file in format 3 and opens it; the handle for BatchProc.
  int Write(int command, std::initializer_list<BatchEntry> entries,
            std::initializer_list<std::pair<int, int32_t>> reserves = {},
            const std::vector<uint8_t>& option1 = {}) {
    _tag_BatchCtrl_t h;
    h.SetCommand(command);
    h.SetFormat(3);
    for (auto [i, v] : reserves) h.SetReserve(unsigned(i), v);
    h.SetCount(int32_t(entries.size()));
    return Write(h, entries, option1);
  }
  // Writes the file with the caller's header (the progress dialog set here) and opens it,
  // for reading and writing when `writable`; the handle.
  int Write(_tag_BatchCtrl_t h, std::initializer_list<BatchEntry> entries,
            const std::vector<uint8_t>& option1 = {}, bool writable = false) {
    if (fd_ >= 0) ::close(fd_);
    std::string path = dir_.File("batch.ctl");
    CBatchCtrlWtr w;
    w.Init(path.c_str(), true, nullptr);
    h.SetProgressDlg(dialogId_);
    w.WriteBatchCtrl(&h, _tag_BatchCtrl_t::kSize, !option1.empty());
    if (!option1.empty()) {
      std::vector<uint8_t> o = option1;
      w.WriteOption(o.data(), unsigned(o.size()), false);
    }
    for (const BatchEntry& e : entries) w.WriteClient(e.code, e.fileId, e.client, e.text);
    w.EndClients();
    fd_ = ::open(path.c_str(), writable ? O_RDWR : O_RDONLY);
    return fd_;
  }
  int Handle() const { return fd_; }
  std::string Path() const { return dir_.File("batch.ctl"); }

  HeadlessProgressDlg progress;

 private:
  ScratchDir dir_;
  uint32_t dialogId_;
  int fd_ = -1;
};

}  // namespace kx::clist::testing
