// What a host hands the extraction: the clients' batch entries, one run per family, and the
// batch itself (command 32805 with option 1), run through the document.
#pragma once

#include <cstdint>
#include <vector>

#include "clist/model/user_access.h"
#include "clist/transfer/extract_option.h"
#include "clist/transfer/xfer_extract.h"

namespace kx {
class CKxDb;
class CBatchProgressDlg;
}

namespace kx::clist {

class CClDoc;

// The title of an extraction's progress ("Extracting clients").
constexpr int kExtractProgressTitle = 91612;

// The entries of the families of `clients`: the clients named, then every other member of
// their families that `user` may reach (a family travels whole but for the clients restricted
// to another preparer, so the batch counts the clients the file will hold), the families in
// the order first met, each client once. False, with `missing` the client, when a client has
// no database record.
bool FamilyEntries(CKxDb& db, const UserAccess& user, const std::vector<int32_t>& clients,
                   std::vector<XferEntry>* out, int32_t* missing);

// Writes the batch control file in a private temporary folder (the header naming `progress`),
// runs it through BatchProc and removes it. False when it could not be written or the
// extraction did not end normally.
bool RunExtractBatch(CClDoc& doc, const ExtractOption& option,
                     const std::vector<XferEntry>& entries, CBatchProgressDlg* progress);

}  // namespace kx::clist
