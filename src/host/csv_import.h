// Adding clients from a CSV file: one client per row, columns named by the first row (see the
// "CSV columns" section of README.md). Good rows are added, refused rows are reported with
// their line and reason and nothing of them is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {
class ClientDb;
}

namespace kx::host {

struct ImportOptions {
  int plan = 1;              // 1 T1, 2 T2, 3 T3, 4 T5013
  int year = 0;              // tax year of the records
  uint32_t activityTime = 0;  // time of last activity written into the new clients
  char language = 'E';        // of the rows' reasons: 'F' French, else English
};

struct RefusedRow {
  int line = 0;        // the file's line on which the row starts (the header is line 1)
  std::string reason;  // Windows-1252
};

struct ImportResult {
  std::string error;  // the whole file was refused (nothing written): why, Windows-1252
  std::vector<RefusedRow> refused;  // in line order
  int64_t added = 0;
  std::vector<int32_t> clients;  // the numbers of the clients added, in row order
};

// Adds the clients of a CSV file (its bytes: UTF-8, or Windows-1252 when not valid UTF-8),
// all in one transaction.
ImportResult ImportCsv(ClientDb& db, const ImportOptions& options, std::string_view bytes);

}  // namespace kx::host
