// Extraction: the families of a batch written into a transfer file, family by family, with
// their database records, family-file records for a range of tax years and a CRC per record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "clist/model/user_access.h"

namespace kx {
class ClientDb;
class CBatchProgressDlg;
}

namespace kx::clist {

class XferVolumeWriter;

// One batch entry; a run of entries with the same file id is one family.
struct XferEntry {
  int32_t fileId = 0;
  int32_t client = 0;
};

// An audit event of a transfer (18 extracted, 19 merged; 135 and 136 the system's events
// of a run, with no client).
using XferAudit = std::function<void(int event, int32_t fileId, int32_t client)>;

struct ExtractOptions {
  int plan = 1;
  int year = 0;           // the module's tax year (two digits: 88-99 are 19yy, others 20yy)
  bool allSections = false;
  int yearLow = 0, yearHigh = 0;  // 0: the year and the one before
  char lang = 'E';
  // The user extracting: a member restricted to another preparer stays behind (logged).
  // Unset: every member goes.
  std::optional<UserAccess> user;
};

struct ExtractResult {
  int code = 0;          // 0 normal end, else the failure (XferCode)
  bool cancelled = false;
  int64_t clients = 0;   // members extracted
  int64_t leftOut = 0;   // members left out: restricted to another preparer
  int64_t families = 0;
};

// Writes the families of `entries` through `out` (created or opened for append by the caller,
// and finished here on a normal end). Logs each extracted member to `progress` (may be null),
// advances its transaction counter by each family's entries, stops when it is cancelled.
ExtractResult ExtractFamilies(ClientDb& db, const ExtractOptions& options,
                              std::span<const XferEntry> entries, XferVolumeWriter& out,
                              CBatchProgressDlg* progress, const XferAudit& audit);

// The tax year of a module year given with two or four digits.
int XferFullYear(int year);
// "Surname, Given" (T1, T3: the two 10-character halves of the 20-character name), the name
// otherwise; trailing blanks dropped. Windows-1252.
std::string XferMemberName(int plan, const uint8_t* name20);

}  // namespace kx::clist
