/*
 * Runs one export of a client batch, with the mode number deciding which routine takes the batch.
 * RunExport hands modes 3, 4 and 5 to their own routines and the other modes from 1 up to
 * ClientWalk, which writes one line or XML element per listed client. ClientWalk and EfileRequest
 * write through ExportFile, which converts Windows-1252 text on the way out and, unless it
 * appends, puts a new file in place only in Close. The progress, message box, database and row
 * source can be unset, so the code here tests them before calling them. The batch is a cursor that
 * First starts and Next moves on.
 */
#include "clist/exchange/exporter.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "clist/common/resource_strings.h"
#include "clist/exchange/billing.h"
#include "clist/exchange/export_columns.h"
#include "clist/exchange/export_strings.h"
#include "clist/exchange/export_writers.h"
#include "clist/exchange/practice_export.h"
#include "platform/message_box.h"
#include "suite/batch_progress.h"
#include "suite/client_db.h"
#include "suite/client_keywords.h"
#include "suite/cp1252.h"
#include "suite/efile_xml.h"
#include "suite/fam_file.h"
#include "suite/file_cabinet.h"
#include "suite/kw_export_xml.h"
#include "suite/latin1_xml.h"
#include "suite/pages.h"
#include "suite/setup_block.h"

namespace kx::clist {

namespace fs = std::filesystem;

namespace {

// Strips spaces at both ends and no other white space: "  57 " gives "57". Text made only of
// spaces becomes empty, which the callers' tests for a missing value rely on.
std::string TrimBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  // Without this length test the loop below would read past the end of a shorter string.
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The per-client walk: the progress, a cancel, the log line. False when the user cancelled.
bool NextClient(const ExportContext& ctx, const ExportEntry& e) {
  if (!ctx.progress) return true;
  // Pending messages come first, so that a cancel among them is seen before this client is
  // exported and not one client later.
  ctx.progress->CheckForMessages();
  if (ctx.progress->GetCancelled()) return false;
  ctx.progress->NextBatchTransaction();
  ctx.progress->PostToLog(FormatExportString(kStrExportClient, ctx.language, e.client));
  return true;
}

// An error that ends the export: in a box and in the log.
void ShowFailure(const ExportContext& ctx, const std::string& text) {
  // The flag is raised even when there is neither a box nor a log, so the caller can still tell
  // that the export ended on an error.
  if (ctx.failureShown) *ctx.failureShown = true;
  if (ctx.messageBox) ctx.messageBox->Show(text, "", kMbOk | kMbIconError);
  if (ctx.progress) ctx.progress->PostToLog(text);
}

// `error`: the system's reason, when it gave one.
void ShowCannotOpen(const ExportContext& ctx, const std::string& path, int error = 0) {
  ShowFailure(ctx, CannotOpenText(ctx.language, path, error));
}

// The output file of the text and XML modes. Replacing writes a new file that takes the old
// one's place when it is closed, so an interrupted export leaves the old file; appending adds
// to the file as it is.
class ExportFile {
 public:
  // XML overrides both options: an XML file is written anew, never appended to, and takes its own
  // conversion in Write instead of the UTF-8 one.
  ExportFile(std::string path, bool append, bool utf8, bool xml)
      : path_(std::move(path)), append_(append && !xml), utf8_(utf8 && !xml), xml_(xml) {
    std::error_code ec;
    // A byte-order mark belongs only at the very start of a file. Appending to a file that already
    // has content must not put one in the middle, so only a new, absent or zero-length file counts
    // as empty.
    const bool empty = !append_ || !fs::exists(path_, ec) || fs::file_size(path_, ec) == 0;
    // Cleared first, so that a value left by an earlier call is not reported as the reason this
    // file could not be opened.
    errno = 0;
    out_.open(append_ ? path_ : path_ + ".part",
              std::ios::binary | (append_ ? std::ios::app : std::ios::trunc));
    if (!out_) openError_ = errno;
    if (out_ && utf8_ && empty) out_.write("\xEF\xBB\xBF", 3);
  }
  // The early returns of the users end here. If Close has not run, a new file's ".part" is removed
  // and the old file stays; bytes already appended stay in the file.
  ~ExportFile() {
    if (out_.is_open()) Close(false);
  }
  bool ok() const { return bool(out_); }
  // The system's reason the file could not be opened (0 when it gave none).
  int OpenError() const { return openError_; }
  // Writes Windows-1252 bytes in the file's encoding; false when they could not be written.
  bool Write(std::string_view text) {
    const std::string bytes = xml_ ? Cp1252ToLatin1Xml(text) : utf8_ ? Cp1252ToUtf8(text)
                                                                     : std::string(text);
    out_.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out_);
  }
  // Ends the file; `keep` false throws away a new file.
  bool Close(bool keep) {
    // The flush pushes buffered bytes out before the state is read, so a full disk shows up in
    // `written` and not after the decision to keep the file.
    out_.flush();
    const bool written = bool(out_);
    out_.close();
    // An appended file was written in place: there is no ".part" to rename or remove, and `keep`
    // has no effect.
    if (append_) return written;
    std::error_code ec;
    if (!keep || !written) {
      fs::remove(path_ + ".part", ec);
      return false;
    }
    // The rename replaces the old file in one step. Both names are in the same folder, so nothing
    // has to be copied between volumes.
    fs::rename(path_ + ".part", path_, ec);
    return !ec;
  }

 private:
  std::string path_;
  bool append_, utf8_, xml_;
  int openError_ = 0;
  std::ofstream out_;
};

// Registers each client with its name first, then adds the email and the insurance number. A
// client without a row, or one the cabinet does not take, is passed over and the walk goes on;
// only a cancel or a missing setup or row source gives false.
bool FileCabinetExport(const ExportContext& ctx, ExportBatch& batch) {
  if (!ctx.setup || !ctx.rowData) return false;
  FileCabinet cabinet(*ctx.setup);
  ExportEntry e;
  for (bool more = batch.First(&e); more; more = batch.Next(&e)) {
    if (!NextClient(ctx, e)) return false;
    CLstRec row;
    if (!ctx.rowData(e.fileId, e.client, &row)) continue;
    const std::string folder = TrimBlanks(cabinet.GetFileCabinetDataDirectory(true, false));
    const std::string name = TrimBlanks(row.Get(CLstRec::kName));
    if (!cabinet.AddClientToFileCabinet(e.client, name, folder)) continue;
    const std::string email = TrimBlanks(row.Get(CLstRec::kEmail));
    // An address counts only when it has an "@", so a blank or a stray note in the email field is
    // not stored.
    if (cabinet.IsFcabExportEmailEnabled() && email.find('@') != std::string::npos)
      cabinet.SetFileCabinetClientEmail(e.client, email, folder);
    const std::string sin = TrimBlanks(row.Get(CLstRec::kIdNumber));
    // The number is sent for plan 1 only, even when the setting is on.
    if (ctx.plan == 1 && cabinet.IsFcabExportSINEnabled() && !sin.empty())
      cabinet.SetFileCabinetClientSIN(e.client, sin, folder);
  }
  return true;
}

bool PracticeManagementExport(const ExportContext& ctx, ExportBatch& batch) {
  PracticeExportContext p;
  // Copies just the ExportSession part that both contexts share; the practice settings are then
  // read from the setup block separately.
  static_cast<ExportSession&>(p) = ctx;
  if (ctx.setup) p.setup = PracticeSetup::From(*ctx.setup);
  return RunPracticeExport(p, batch).ok;
}

// Writes the return of the first batch entry only to E_Out, under the request name: "RC01" gives
// E_Out/RC01.XML. Later entries of the batch are not read.
bool EfileRequest(const ExportContext& ctx, ExportBatch& batch, const std::string& name) {
  // The name becomes a file name: one without a folder in it.
  const std::string path = ctx.dataPath + "E_Out/" + name + ".XML";
  std::error_code ec;
  fs::create_directories(ctx.dataPath + "E_Out", ec);
  const bool safe = name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                    name.find("..") == std::string::npos;
  ExportFile file(path, false, false, false);
  if (!safe || !file.ok() || !ctx.db) {
    ShowCannotOpen(ctx, path, safe ? file.OpenError() : 0);
    return ctx.progress == nullptr;
  }
  InitT2EfileDLL();
  char form[16];
  // The form name follows the request's prefix and the last two digits of the program year: "RQ01"
  // in 2023 gives "kx1weq23", while "RC01" or a T1013 name gives "kx1wef23".
  std::snprintf(form, sizeof form, StartsWithNoCase(name, "RQ") ? "kx1weq%02d" : "kx1wef%02d",
                ctx.programYear % 100);
  ExportEntry e;
  bool ok = true;
  if (batch.First(&e)) {
    int status = 0;
    GenXmlFromPrintQueue(*ctx.db, ctx.plan, [&](std::string_view b) { return file.Write(b); },
                         e.fileId, e.client, 0, ctx.year, form, name.substr(0, 31), ctx.progress,
                         &status);
  }
  ok = file.Close(true);
  return ok;
}

// The library drives this export and asks for families through a callback, so the batch is not
// walked here. Failures are told through ShowFailure and its flag; the return value is still true
// after them.
bool KeywordLibraryExport(const ExportContext& ctx, ExportBatch& batch, const std::string& path) {
  if (!ctx.db) return false;
  CExportKwXML kw(*ctx.db);
  int status = 0;
  kw.Init(ctx.plan, ctx.programYear, &status);
  bool started = false;
  // Gives the library its next family: 0 with `next` filled in, 1 at the end of the batch, -1 on a
  // cancel. It holds references to locals, so `kw` must not call it after this function returns.
  kw.SetNextFamilyCallBack([&](int32_t previous, int32_t* next) {
    ExportEntry e;
    bool have;
    // The batch lists clients but the library wants families, so entries of the family just done
    // are skipped: with file ids 100, 100, 200 and `previous` 100, the answer is 200. Only
    // neighbouring entries are compared, so a family's members must stand together.
    do {
      have = started ? batch.Next(&e) : batch.First(&e);
      started = true;
    } while (have && e.fileId == previous);
    if (ctx.progress) {
      ctx.progress->CheckForMessages();
      if (ctx.progress->GetCancelled()) return -1;
    }
    // A file id of 0 ends the walk just as the end of the batch does.
    if (!have || e.fileId == 0) return 1;
    *next = e.fileId;
    if (ctx.progress) {
      ctx.progress->NextBatchTransaction();
      ctx.progress->PostToLog(FormatExportString(kStrExportClient, ctx.language, e.fileId));
    }
    return 0;
  });
  const std::string request = ctx.dataPath + "E_In/KORVAX_EXPORT_REQUEST.XML";
  if (!fs::exists(request)) {
    ShowFailure(ctx, FormatExportString(kStrExportCannotFind, ctx.language, ShownPath(request)));
    return true;
  }
  // A file name with this prefix, in upper or lower case, asks for one file per family in the
  // path's folder; with another name everything goes into the one file at `path`.
  const fs::path p(path);
  bool done;
  if (StartsWithNoCase(p.filename().string(), "brenmoor"))
    done = kw.ExportFilePerFamily(p.parent_path().string(), 1, request, &status);
  else
    done = kw.Export(path, request, &status);
  if (!done && status != CExportKwXML::kStopped) {
    // A request file that cannot be read, or an output that cannot be written, is named.
    ShowFailure(ctx, status == CExportKwXML::kBadRequest
                         ? FormatExportString(kStrExportBadRequest, ctx.language, ShownPath(request))
                         : FormatExportString(kStrExportCannotOpen, ctx.language, ShownPath(path)));
  }
  return true;
}

// Modes 1, 2, 6 to 11 and 12 and more, and the billing file.
bool ClientWalk(const ExportContext& ctx, ExportBatch& batch, const ExportOptionBlock& o,
                const std::string& path) {
  const int mode = o.Mode();
  // The billing file is mode 2 with no column chosen. Choosing even one column gives the ordinary
  // comma-separated file, also in the custom edition.
  const bool billing = ctx.customBilling && mode == kExportCommaSeparated && !o.AnySelected();
  const bool xml = mode >= 6 && mode <= 11;
  const bool xmlColumns = mode >= 6 && mode <= 9;
  const bool csv = mode == kExportCommaSeparated;
  ExportFile file(path, o.Append(), ctx.utf8, xml);
  if (!file.ok()) {
    ShowCannotOpen(ctx, path, file.OpenError());
    return false;
  }
  // On a failed write the return lets the destructor drop the ".part", so the old file is
  // untouched.
  if (xml && !file.Write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ns0:ClientInfoList "
                         "xmlns:ns0=\"" + std::string(kClientXmlNamespace) + "\">\n"))
    return false;
  if (xml) InitT2EfileDLL();
  char form[16];
  std::snprintf(form, sizeof form, "kx1wef%02d", ctx.programYear % 100);
  const auto columns = ExportColumns(ctx.plan);
  bool headerDone = false, ok = true;
  ExportEntry e;
  for (bool more = batch.First(&e); more && ok; more = batch.Next(&e)) {
    if (!NextClient(ctx, e)) {
      ok = false;
      break;
    }
    std::string line;
    CLstRec row;
    const bool haveRow = ctx.rowData && ctx.rowData(e.fileId, e.client, &row);
    // Nothing of a client the list does not show this user (restricted to another preparer:
    // its row is an empty record) is read or written.
    const bool listed =
        haveRow && TrimBlanks(row.Get(CLstRec::kClient)) == std::to_string(e.client);
    if (billing) {
      if (!headerDone && !file.Write(std::string(kBillingHeader) + "\n")) {
        ok = false;
        break;
      }
      headerDone = true;
      // The client's return and records are read in one snapshot.
      std::optional<ClientDb::ReadScope> snapshot;
      // Declared after the snapshot so that they are destroyed before it: the reader and the
      // family file never outlive the read scope they were opened in.
      std::unique_ptr<PQPageRdr> reader;
      std::unique_ptr<CFamFile> family;
      if (ctx.db && listed) {
        snapshot.emplace(*ctx.db);
        reader = std::make_unique<PQPageRdr>(*ctx.db, ctx.plan);
        family = ctx.db->Families(ctx.plan)->Open(e.fileId, ctx.year, false);
      }
      const bool started = reader && reader->StartClient(e.fileId, e.client, ctx.year, nullptr);
      ClientKeywords records(ctx.plan);
      BillingClient b;
      b.fileId = e.fileId;
      b.client = e.client;
      // These pointers refer to locals of this block, so `b` must be used up by
      // AppendBillingValues before the block ends. A null reader or null records means that source
      // could not be read for this client.
      b.reader = started ? reader.get() : nullptr;
      b.records = family && records.Read(*family, e.client) ? &records : nullptr;
      if (ctx.setup) {
        b.officeNumber = ctx.setup->Text(SetupBlock::kOfficeNumber);
        b.taxesIncluded = ctx.setup->Signed(SetupBlock::kTaxesIncluded) != 0;
      }
      if (haveRow) b.employee = TrimBlanks(row.Get(CLstRec::kPreparer));
      AppendBillingValues(&line, ctx.year, b);
    }
    // A client that is not listed leaves no trace in the file: any billing values gathered in
    // `line` are dropped with it.
    if (!listed) continue;
    // Of the modes that come here, only 1 and 2 pass this test. The header waits for the first
    // listed client, so a batch without one writes no header.
    if (!headerDone && mode < 5) {
      std::string header;
      for (const ExportColumn& c : columns)
        if (o.Selected(c.tag))
          AppendTextField(&header, ExportColumnTitle(c, ctx.language), -std::abs(c.width), csv);
      if (!file.Write(header + "\n")) {
        ok = false;
        break;
      }
    }
    headerDone = true;
    std::string elements = xml ? "<ns0:ClientInfo>\n" : "";
    for (const ExportColumn& c : columns) {
      // The billing file has no selected columns by definition, so columns 10 and 13 are let
      // through by hand and follow the billing values on the line.
      const bool always = billing && (c.tag == 10 || c.tag == 13);
      if (!always && !o.Selected(c.tag)) continue;
      const std::string value = ExportColumnValue(c, row);
      // The width's sign is ignored and the value is cut to its size: a width of -20 or 20 keeps
      // the first 20 bytes. Modes 10 and 11 take neither branch, so their element holds only what
      // the generator writes.
      if (xmlColumns)
        AppendXmlElement(&elements, c.tag == 3 ? "FirstName" : ExportColumnTitle(c, ctx.language),
                         value.substr(0, size_t(std::abs(c.width))));
      else if (!xml)
        AppendTextField(&line, value, c.width, csv || billing);
    }
    if (xml) {
      if (!file.Write(elements)) ok = false;
      int status = 0;
      if (ok && ctx.db)
        GenXmlFromPrintQueue(*ctx.db, ctx.plan, [&](std::string_view b) { return file.Write(b); },
                             e.fileId, e.client, 0, ctx.year, form, "BM01", ctx.progress, &status);
      // If a write inside the generator failed, the stream stays failed, so this write reports it
      // as well.
      if (ok && !file.Write("</ns0:ClientInfo>\n")) ok = false;
    } else if (!file.Write(line + "\n")) {
      ok = false;
    }
  }
  // A cancel found by NextClient falls between two clients, so with the root closed here the kept
  // file is still a complete XML document.
  if (xml) file.Write("</ns0:ClientInfoList>\n");
  // A cancelled export keeps what it wrote; a failed write keeps the old file.
  const bool cancelled = ctx.progress && ctx.progress->GetCancelled();
  // After a cancel the new file takes its place although the function returns false. Close makes
  // its own check of the stream, so a cancel cannot put a badly written file in place.
  if (!file.Close(ok || cancelled)) return false;
  return ok;
}

}  // namespace

// Upper and lower case are equal. The two-letter forms must be exactly four characters, so "rc01"
// matches but "RC01.xml" and "out/RC01" do not; a T1013 name may have any length.
bool IsEfileRequestName(const std::string& path) {
  return ((StartsWithNoCase(path, "RC") || StartsWithNoCase(path, "RQ")) && path.size() == 4) ||
         StartsWithNoCase(path, "T1013");
}

bool RunExport(const ExportContext& ctx, ExportBatch& batch, const ExportOptionBlock& options) {
  // Tested before an output is opened, so a cancel made earlier leaves existing files as they
  // were.
  if (ctx.progress && ctx.progress->GetCancelled()) return false;
  const int mode = options.Mode();
  const std::string path = options.Path();
  switch (mode) {
    case kExportFileCabinet: return FileCabinetExport(ctx, batch);
    case kExportPractice: return PracticeManagementExport(ctx, batch);
    case kExportKeywords:
      // Mode 5 has two meanings, told apart by the path alone: a request name goes to the e-filing
      // export, anything else is the output path of the keyword library.
      return IsEfileRequestName(path) ? EfileRequest(ctx, batch, path)
                                      : KeywordLibraryExport(ctx, batch, path);
    default: return mode >= 1 && ClientWalk(ctx, batch, options, path);
  }
}

}  // namespace kx::clist
