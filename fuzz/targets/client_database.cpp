// A practice's clients.db as found on disk, damaged in any way: opened, then every record file
// walked on every key in both directions, directly and through the list's cursors. Every walk
// ends within as many steps as the file has records.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clist/model/db_trav.h"
#include "clist/model/fam_grp.h"
#include "fuzz_entries.h"
#include "scratch_files.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/client_db_impl.h"
#include "suite/log_error.h"
#include "suite/sum_file.h"

namespace kx::fuzz {
namespace {

// The (plan, year) of every record file the database holds.
std::vector<std::pair<int, int>> RecordFiles(ClientDb& db) {
  std::vector<std::pair<int, int>> out;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db.impl().db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                         &st, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    int plan = 0, year = 0;
    char end = 0;
    if (name && std::sscanf(name, "rec_%d_%d%c", &plan, &year, &end) == 2 && plan >= 1 &&
        plan <= 4 && year >= 1900 && year <= 2100 && out.size() < 8)
      out.push_back({plan, year});
  }
  sqlite3_finalize(st);
  return out;
}

// `bound` is the most records the file can hold: its count, or its size in bytes when a damaged
// file cannot count them (every record takes at least a byte).
void WalkFile(ClientDb& db, CBtrvEx* f, int plan, int year, int64_t fileBytes) {
  const int64_t bound = std::max(f->RecordCount(), fileBytes) + 2;
  CSumFile* sums = db.Summaries(plan)->Open(year);
  for (int key = 0; key <= 7; ++key) {
    for (bool forward : {true, false}) {
      KxDbRec_t r;
      int32_t pos = 0;
      int st = forward ? f->GetFirst(key, r.bytes, sizeof r.bytes, &pos)
                       : f->GetLast(key, r.bytes, sizeof r.bytes, &pos);
      int64_t steps = 0;
      while (st == kBtrOk) {
        Expect(++steps <= bound, "a walk of the client file does not end");
        int pct = 0;
        f->GetPercentage(key, pos, &pct);
        Expect(pct >= 0 && pct <= 10000, "a percentage out of range");
        if (sums && key == 0) {
          CSumRec s;
          sums->Read(r.SumIndex(), &s);
        }
        st = forward ? f->GetNext(key, &pos, r.bytes, sizeof r.bytes)
                     : f->GetPrevious(key, &pos, r.bytes, sizeof r.bytes);
      }
    }
    KxDbRec_t r;
    int32_t pos = 0;
    f->GetByPercentage(key, 5000, r.bytes, sizeof r.bytes, &pos);
    f->GetGreaterOrEqual(key, KeyValue::Text("M"), r.bytes, sizeof r.bytes, &pos);
  }

  // The list's cursors: the plain one on the name key, the family one on the families.
  clist::CDbTrav plain(f, 0, plan, 1, "ADM ");
  clist::CFamGrp families(f, 0, plan, 1, "ADM ");
  for (clist::CDbTrav* cursor : {&plain, static_cast<clist::CDbTrav*>(&families)}) {
    for (bool forward : {true, false}) {
      int status = 0, length = 0;
      int64_t rows = 0;
      for (const uint8_t* rec = cursor->GetEndRecord(forward, &length, nullptr); rec;
           rec = cursor->GetStepRecord(forward, &length, nullptr))
        Expect(++rows <= 2 * bound, "a walk of the list does not end");
      (void)status;
    }
  }
}

}  // namespace

int ClientDatabase(const uint8_t* data, size_t size) {
  const std::string path = ClientDb::PathInFolder(ScratchFolder());
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
  std::filesystem::remove(ErrorLogPath(), ec);  // the last input's damage reports
  WriteScratch(path, data, size);
  std::string error;
  auto db = ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error);
  if (!db) return 0;
  for (auto [plan, year] : RecordFiles(*db))
    if (CBtrvEx* f = db->RecordFile(plan, year)) WalkFile(*db, f, plan, year, int64_t(size));
  return 0;
}

}  // namespace kx::fuzz
