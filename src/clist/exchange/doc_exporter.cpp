// CClDoc::Exporter: the document's side of the exports, which gathers what they work with.
#include <memory>

#include "clist/batch/batch_action.h"
#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/exchange/doc_export_context.h"
#include "clist/exchange/exporter.h"
#include "clist/exchange/reader_batch.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"
#include "suite/years.h"

namespace kx::clist {

// Gathers the context from the list objects and the setup file. It may have filled part of `setup`
// when it returns false, so neither output should be used then.
bool ExportContextOf(CClDoc& doc, CBatchProgressDlg* progress, SetupBlock* setup,
                     ExportContext* ctx) {
  ListObjects* objects = doc.Objects();
  const SetupFile* file = doc.GetSetupHandle();
  if (!objects || !file) return false;
  std::string error;
  if (file->ReadAll(setup, &error) != 0) return false;
  const Settings& s = objects->settings;
  ctx->db = objects->db;
  ctx->plan = s.plan;
  ctx->year = s.year;
  SuiteYears years;
  // When the suite's years cannot be read, the list's own year stands in for the program year and
  // the export still goes ahead.
  ctx->programYear = GetCurrentLatestYear(*file, &years, &error) ? GetProgramYear(years, s.year, s.plan)
                                                                  : s.year;
  ctx->summaryYearsBack = s.summaryYearsBack;
  ctx->language = s.language;
  ctx->dataPath = s.dataPath;
  ctx->setup = setup;
  ctx->customBilling = objects->editions.IsQuintrelVersion();
  // The callback holds the document by reference, so the context must not outlive it.
  ctx->rowData = [&doc](int32_t fileId, int32_t client, CLstRec* out) {
    return doc.GetClientListPrintData(fileId, client, out);
  };
  ctx->progress = progress;
  ctx->messageBox = doc.GetMessageBox();
  return true;
}

bool CClDoc::Exporter(CBatchCtrlRdr* reader, int mode, const char* path) {
  // Cleared before the first early return, so a refused export does not show the flag of an
  // earlier one.
  exportFailureShown_ = false;
  if (!reader || reader->GetBatchCtrl()->Length() == 0) return false;
  CBatchProgressDlg* progress = BatchProgressOf(*reader);
  ExportOptionBlock options;
  reader->ReadOption(options.bytes, ExportOptionBlock::kSize, 1);
  // Mode and path are set after the stored options are read, so the caller's values replace those
  // in the block. A null path becomes an empty one.
  options.SetMode(mode);
  options.SetPath(path ? path : "");
  // Declared before the context, which keeps a plain pointer to it, so the block lives until
  // RunExport has returned.
  auto setup = std::make_unique<SetupBlock>();
  ExportContext ctx;
  if (!ExportContextOf(*this, progress, setup.get(), &ctx)) return false;
  ctx.utf8 = exportUtf8_;
  ctx.askId = practiceIdPresenter_;
  // Gives the export a way to report back through the member cleared above, which remains readable
  // after this call.
  ctx.failureShown = &exportFailureShown_;
  ReaderBatch batch(*reader);
  return RunExport(ctx, batch, options);
}

}  // namespace kx::clist
