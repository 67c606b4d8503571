// A batch control file's client entries as an export batch.
#pragma once

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/exchange/export_batch.h"

namespace kx::clist {

// Adapts the reader's first/next calls to the ExportBatch interface, so an export can run straight
// from a control file. The reader is borrowed: it must outlive the batch and it holds the
// position.
class ReaderBatch : public ExportBatch {
 public:
  explicit ReaderBatch(CBatchCtrlRdr& reader) : reader_(reader) {}
  bool First(ExportEntry* e) override { return Read(e, true); }
  bool Next(ExportEntry* e) override { return Read(e, false); }
  int Count() const override { return reader_.GetBatchCtrl()->Count(); }

 private:
  bool Read(ExportEntry* e, bool first) {
    long fileId = 0, client = 0;
    char code = 0;
    const bool ok = first ? reader_.GetFirstClient(&fileId, &client, &code)
                          : reader_.GetNextClient(&fileId, &client, &code);
    // At the end of the entries `*e` keeps its former content.
    if (!ok) return false;
    *e = {int32_t(fileId), int32_t(client), code};
    return true;
  }
  CBatchCtrlRdr& reader_;
};

}  // namespace kx::clist
