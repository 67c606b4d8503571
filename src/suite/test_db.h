// ScratchDbTest: a test fixture holding a client database in a scratch folder, created before
// each test and reopened on demand in another mode (to read back what was stored, or
// read-only). For tests only.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "client_db.h"
#include "client_db_impl.h"
#include "scratch_dir.h"

namespace kx {

class ScratchDbTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(ClientDb::Mode::kCreateIfMissing); }
  // Closes the database and opens it again in `mode`, then calls Opened().
  void Reopen(ClientDb::Mode mode) {
    db.reset();
    std::string error;
    db = ClientDb::Open(ClientDb::PathInFolder(dir.Path()), mode, &error);
    ASSERT_TRUE(db) << error;
    Opened();
  }
  // What the test takes from the database each time it is opened.
  virtual void Opened() {}

  ScratchDir dir;
  std::unique_ptr<ClientDb> db;
};

// A transaction that could not begin because another program held the database, which lets
// go right after: what runs inside it finds the database free, and must still change nothing.
// Leaves the database without a wait for a busy file.
class LockedOutTransaction {
 public:
  explicit LockedOutTransaction(ClientDb& db) {
    sqlite3_open(db.Path().c_str(), &other_);
    sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db.impl().db, 0);
    tx_.emplace(db);
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~LockedOutTransaction() {
    tx_.reset();
    sqlite3_close(other_);
  }
  bool ok() const { return tx_->ok(); }

 private:
  sqlite3* other_ = nullptr;
  std::optional<ClientDb::Transaction> tx_;
};

// Another program holding a write transaction on the database file at `path` for as long as
// this lives.
class HeldByOtherProgram {
 public:
  explicit HeldByOtherProgram(const std::string& path) {
    if (sqlite3_open(path.c_str(), &other_) == SQLITE_OK)
      holding_ = sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~HeldByOtherProgram() {
    if (holding_) sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
  }
  HeldByOtherProgram(const HeldByOtherProgram&) = delete;
  HeldByOtherProgram& operator=(const HeldByOtherProgram&) = delete;
  bool holding() const { return holding_; }

 private:
  sqlite3* other_ = nullptr;
  bool holding_ = false;
};

// Databases opened while it lives wait only briefly for another program's change.
struct ShortBusyWait {
  ShortBusyWait() { ClientDb::SetBusyWait(50); }
  ~ShortBusyWait() { ClientDb::SetBusyWait(30000); }
};

}  // namespace kx
