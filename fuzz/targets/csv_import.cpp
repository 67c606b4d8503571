// A CSV file imported into a practice: the first byte picks the return type, the rest is the
// file. Nothing stays: each import is rolled back.
#include <memory>
#include <set>
#include <string>

#include "fuzz_entries.h"
#include "host/csv_import.h"
#include "scratch_files.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"

namespace kx::fuzz {

int CsvImport(const uint8_t* data, size_t size) {
  static std::unique_ptr<ClientDb> db = [] {
    std::string error;
    auto d = ClientDb::Open(ClientDb::PathInFolder(ScratchFolder()) + ".csv",
                            ClientDb::Mode::kCreateIfMissing, &error);
    Expect(d != nullptr, "the scratch practice does not open");
    return d;
  }();
  if (size == 0) return 0;
  int plan = 1 + data[0] % 4;
  std::string_view csv(reinterpret_cast<const char*>(data + 1), size - 1);
  ClientDb::Transaction tx(*db);
  host::ImportResult r = host::ImportCsv(*db, {plan, 2025, 1750000000}, csv);
  Expect(r.added == int64_t(r.clients.size()), "added clients and their numbers differ");
  Expect(r.error.empty() || r.added == 0, "clients added beside an error");
  std::set<int32_t> seen;
  for (int32_t c : r.clients) {
    Expect(c >= 1 && c <= 99999999, "a client number out of range");
    Expect(seen.insert(c).second, "a client number given twice");
    Expect(db->Clients(plan, 2025)->Exists(c), "an added client is not in the practice");
  }
  int line = 0;
  for (const host::RefusedRow& row : r.refused) {
    Expect(row.line > 1 && row.line >= line, "refused rows out of line order");
    line = row.line;
  }
  return 0;  // the transaction rolls back
}

}  // namespace kx::fuzz
