// What the suite's own storage classes share of an open client database. Not for callers
// outside src/suite.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "client_db.h"
#include "sqlite_stmt.h"

namespace kx {

struct ClientDb::Impl {
  sqlite3* db = nullptr;
  std::string path;
  bool readOnly = false;
  bool building = false;  // opened with Mode::kBuild and not yet finished
  int txDepth = 0;        // open Transaction objects
  bool txFailed = false;  // a nested part failed: the outermost commit rolls back
  int readDepth = 0;      // open ReadScope objects
  bool readOpen = false;  // a read snapshot is held
  int64_t rollbacks = 0;  // changes of this connection undone so far: caches of it compare
  int lastRc = 0;            // what the last Run gave
  bool heldByOther = false;  // the last change could not begin or commit: the file was busy
  int heldCount = 0;         // changes that failed so, since the open

  std::map<std::string, std::unique_ptr<Stmt>> statements;
  // Statements left running inside a held read snapshot or a transaction (walks that read on
  // through an index); all are reset before the snapshot or the transaction ends.
  std::set<Stmt*> held;
  // Moves on at every such reset: at the end of each snapshot and transaction, at each rollback
  // and each Exec. While a snapshot or transaction is held and it stays, nothing another
  // program did can appear and the schema is as it was, so caches need not check again.
  int64_t heldEpoch = 0;
  void ReleaseHeld();
  bool Held() const { return readOpen || txDepth > 0; }
  std::map<std::pair<int, int>, std::unique_ptr<CBtrvEx>> recordFiles;
  std::map<int, std::unique_ptr<CSumFileMgr>> summaries;
  std::map<int, std::unique_ptr<CFamFileMgr>> families;
  std::map<std::pair<int, int>, std::unique_ptr<CKxDb>> clients;

  ~Impl();
  // Runs statements without results (changes of the schema, rare changes); walks left running
  // end first. False on failure (LastError says why).
  bool Exec(const std::string& sql);
  // Runs one statement prepared once and kept (transaction control on hot paths).
  bool Run(const std::string& sql);
  // Whether the last Run failed because another connection holds the database.
  bool LastRunBusy() const;
  // A statement prepared once and kept for the life of the database, reset for reuse.
  // Null when it cannot be prepared.
  Stmt* Cached(const std::string& sql);
  // The last error of the connection, for messages.
  std::string LastError() const;
  // Changes whenever another connection (another program) committed a change; lets caches of
  // this connection notice such changes. Its own changes do not move it.
  int64_t DataVersion();
};

// "<base>_<plan>_<year>": the name of one table of a return type and year (numbers only).
std::string TableName(const char* base, int plan, int year);

}  // namespace kx
