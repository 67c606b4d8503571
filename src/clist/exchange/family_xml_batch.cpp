/*
 * Writes one XML file per family from a flat run of batch entries, where status 'A' marks the
 * first entry of a family. RunFamilyXmlExport closes the file at hand when the next 'A' comes and
 * once more after the loop, and each member in between is appended to the open file. A file is
 * built under a ".part" name and renamed when it is complete. FamilyXmlBatch is the entry point
 * that reads the folder from the options and builds the context.
 */
#include "clist/exchange/family_xml_batch.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "clist/batch/batch_action.h"
#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/exchange/doc_export_context.h"
#include "clist/exchange/export_strings.h"
#include "clist/exchange/reader_batch.h"
#include "platform/message_box.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/efile_xml.h"
#include "suite/kx_db.h"
#include "suite/latin1_xml.h"
#include "suite/setup_block.h"
#include "suite/sum_file.h"

namespace kx::clist {

namespace {

// The file of the family `fileId` begins: named by its head's insurance number.
std::string FamilyFileName(const ExportContext& ctx, int32_t fileId) {
  // Zero stands until a summary is found, so without a database, a head or a summary the name is
  // "0.xml".
  long number = 0;
  if (ctx.db) {
    CKxDb* clients = ctx.db->Clients(ctx.plan, ctx.year);
    const int32_t head = clients->GetHouseHeadForFileId(fileId);
    KxDbRec_t rec;
    CSumRec sum;
    int year = 0;
    // The head's summary may come from an earlier year: the search is given the export year and
    // the number of years it may go back.
    if (head > 0 && clients->GetKxDbRec(head, &rec) &&
        ctx.db->Summaries(ctx.plan)->GetBestSumRec(rec, ctx.year, ctx.summaryYearsBack, &sum, &year))
      number = sum.Number();
  }
  return std::to_string(number) + ".xml";
}

}  // namespace

bool RunFamilyXmlExport(const ExportContext& ctx, ExportBatch& batch, const std::string& folder) {
  CBatchProgressDlg* progress = ctx.progress;
  if (progress) {
    progress->Init(kStrFamilyXmlTitle, batch.Count());
    progress->InitAtomicProgressBar(8);
  }
  InitT2EfileDLL();
  char form[16];
  std::snprintf(form, sizeof form, "kx1wcm%02d", ctx.programYear % 100);
  std::ofstream out;
  std::string path;
  int files = 0, entries = 0;
  bool ok = true;
  // Ends the open family file and counts it; with no file open it does nothing, so it can be
  // called before the first family and after the last. The stream state is read after close,
  // because buffered bytes may fail only then, and a failed file is not renamed over an older one.
  auto finish = [&]() {
    if (!out.is_open()) return;
    out << "   </Family>\n</ns0:Vorla>\n";
    out.close();
    std::error_code ec;
    if (!out.fail()) std::filesystem::rename(path + ".part", path, ec);
    if (out.fail() || ec) ok = false;
    else ++files;
  };
  ExportEntry e, next;
  bool more = batch.First(&e);
  while (more && ok) {
    if (progress) {
      progress->CheckForMessages();
      if (progress->GetCancelled()) {
        ok = false;
        break;
      }
    }
    // A new family: the previous file must be finished before `path` changes, since finish()
    // renames by the current `path`.
    if (e.status == 'A') {
      finish();
      if (progress) progress->AdvanceAtomicProgressBar();
      path = (std::filesystem::path(folder) / FamilyFileName(ctx, e.fileId)).string();
      // Cleared so that the message below gives the reason for this open and not one from an
      // earlier call.
      errno = 0;
      out.open(path + ".part", std::ios::binary | std::ios::trunc);
      if (!out) {
        const std::string text = CannotOpenText(ctx.language, path, errno);
        if (ctx.messageBox) ctx.messageBox->Show(text, "", kMbOk | kMbIconError);
        if (progress) progress->PostToLog(text);
        ok = false;
        break;
      }
      out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<ns0:Vorla xmlns:ns0=\""
          << kClientXmlNamespace << "\">\n   <Family>\n";
    }
    // Entries that come before the first 'A' have no file to go to; they are counted but not
    // written.
    if (out.is_open() && ctx.db) {
      int status = 0;
      GenXmlFromPrintQueue(*ctx.db, ctx.plan,
                           [&](std::string_view b) {
                             const std::string bytes = Cp1252ToLatin1Xml(b);
                             out.write(bytes.data(), std::streamsize(bytes.size()));
                             return bool(out);
                           },
                           e.fileId, e.client, 0, ctx.year, form, "BM01", progress, &status);
    }
    // Counts clients while `files` counts families, so two families of three and two members are
    // logged as 2 and 5.
    ++entries;
    if (progress) progress->NextBatchTransaction();
    more = batch.Next(&next);
    if (more) e = next;
  }
  finish();
  if (progress) {
    progress->ClearStatusLines();
    progress->PostToLog(ResourceString(ok ? kStrFamilyXmlDone : kStrFamilyXmlFailed, ctx.language)
                            .value_or(""));
    progress->PostToLog(FormatExportString(kStrFamilyXmlCount, ctx.language, files, entries));
  }
  return ok;
}

bool FamilyXmlBatch(BatchRun& run) {
  FamilyXmlOptions options;
  run.reader.ReadOption(options.bytes, FamilyXmlOptions::kSize, 1);
  // The folder field takes what is left of the block after its offset, less one byte: 360 - 20 - 1
  // = 339 bytes.
  const std::string folder =
      GetFixedText(options.bytes + FamilyXmlOptions::kFolder, FamilyXmlOptions::kSize - FamilyXmlOptions::kFolder - 1);
  // The context keeps only a pointer to its setup, so the block is a local here that lives until
  // the export has returned.
  SetupBlock setup;
  ExportContext ctx;
  if (!ExportContextOf(run.doc, run.progress, &setup, &ctx)) return false;
  ReaderBatch batch(run.reader);
  return RunFamilyXmlExport(ctx, batch, folder);
}

}  // namespace kx::clist
