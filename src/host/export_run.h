// An export of a list's clients as the hosts run it: the clients and the export's options
// written into a batch control file (a temporary file) of the print batch, which the list's
// dispatcher hands to its exporter, with the host's progress dialog.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "clist/exchange/export_options.h"

namespace kx {
class CBatchProgressDlg;
}
namespace kx::clist {
class CClDoc;
}

namespace kx::host {

// The clients as (file id, client number). True when the export ran to its end; false when
// it failed, was cancelled or the batch file could not be made (`error` then says so).
bool RunExportBatch(clist::CClDoc& doc, const std::vector<std::pair<long, long>>& clients,
                    const clist::ExportOptionBlock& options, CBatchProgressDlg& progress,
                    std::string* error);

}  // namespace kx::host
