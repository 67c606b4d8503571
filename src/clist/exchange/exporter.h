// The exporter of a batch's clients: a text file with the list's columns (fixed-width or
// comma-separated, Windows-1252 or UTF-8), the billing file of the custom billing edition, the
// file-cabinet registration, the practice-management export, an e-filing request or the
// keyword library's XML export, and the client XML files. One pass over the batch per call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "clist/exchange/export_batch.h"
#include "clist/exchange/export_options.h"
#include "clist/exchange/export_session.h"
#include "clist/model/lst_rec.h"

namespace kx {
class SetupBlock;
}

namespace kx::clist {

// Output modes.
enum ExportMode : int {
  kExportFixedWidth = 1,
  kExportCommaSeparated = 2,  // the billing file in the custom edition with no column chosen
  kExportFileCabinet = 3,
  kExportPractice = 4,
  kExportKeywords = 5,        // or an e-filing request
  kExportClientXml = 6,       // 6 to 9 with the columns, 10 and 11 without
};

// Where an export runs.
struct ExportContext : ExportSession {
  int programYear = 0;                // the program year of the list's year and plan
  std::string dataPath;               // the data folder, ending with "/"
  const SetupBlock* setup = nullptr;  // the setup values the exports read
  bool customBilling = false;         // the custom billing edition
  bool utf8 = false;                  // text files in UTF-8 (with a byte-order mark)
  bool* failureShown = nullptr;       // set when the export ends on an error it shows
  // The list row of a client (the document's print data).
  std::function<bool(int32_t fileId, int32_t client, CLstRec*)> rowData;
};

// Runs the export that `options` asks for over `batch`. True when it ran to its end; false
// when it was cancelled or could not start (an output file that cannot be opened: a message
// names it).
bool RunExport(const ExportContext& context, ExportBatch& batch, const ExportOptionBlock& options);

// Whether an export path names an e-filing request ("RQxx" or "RCxx", or "T1013...").
bool IsEfileRequestName(const std::string& path);

// The namespace of the client and family XML files.
constexpr const char* kClientXmlNamespace = "http://schemas.korvax.invalid/ClientInfo";

}  // namespace kx::clist
