/*
 * Tests opening, building and transactions of ClientDb against real files in a scratch folder.
 * Each test makes its own file, changes it through the record file of one plan and year, and often
 * closes and reopens it, so that the checks see what reached the file and not what the connection
 * remembers. Other programs are played by a raw SQLite connection or a second ClientDb on the same
 * path. Tests that need a short busy wait set it before opening and put the usual one back, as it
 * is shared by the whole process.
 */
#include "client_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "btrv_file.h"
#include "client_db_impl.h"
#include "scratch_dir.h"

namespace kx {
namespace {

constexpr int kYear = 2024;

// A raw connection of "another program" to the same file.
class OtherProgram {
 public:
  // No busy timeout is set, so a statement that meets a lock fails at once instead of waiting.
  explicit OtherProgram(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherProgram() { sqlite3_close(db_); }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  int64_t Count(const std::string& table) {
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the table is missing or cannot be read, so a failed count is not taken for an
    // empty table.
    int64_t n = -1;
    if (sqlite3_prepare_v2(db_, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
};

std::unique_ptr<ClientDb> OpenOrFail(const std::string& path, ClientDb::Mode mode) {
  std::string error;
  auto db = ClientDb::Open(path, mode, &error);
  // Does not end the test, and a null pointer can be returned; callers that go on to use it assert
  // it themselves.
  EXPECT_TRUE(db) << error;
  return db;
}

KxDbRec_t Rec(int32_t client) {
  KxDbRec_t r;
  r.SetClient(client);
  // Room for any number: "Client " and "-2147483648" take 18 characters and the closing zero.
  char name[24];
  std::snprintf(name, sizeof name, "Client %d", int(client));
  r.SetName(name);
  return r;
}

// Any result but kBtrOk counts as absent, a read error included.
bool Has(ClientDb& db, int32_t client) {
  KxDbRec_t r;
  int32_t pos;
  return db.RecordFile(kPlanT1, kYear)->ReadClient(client, r.bytes, sizeof r.bytes, &pos) ==
         kBtrOk;
}

int Insert(ClientDb& db, int32_t client) {
  int32_t pos;
  return db.RecordFile(kPlanT1, kYear)->Insert(Rec(client).bytes, &pos);
}

// ---- opening ------------------------------------------------------------------------------

TEST(ClientDbOpenTest, UnusableFilesGiveAnErrorNamingTheFileAndStayUntouched) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;  // null: no file
    ClientDb::Mode mode;
    const char* says;
  } cases[] = {
      {"missing", nullptr, ClientDb::Mode::kOpenExisting, "does not exist"},
      {"missing, read-only", nullptr, ClientDb::Mode::kReadOnly, "does not exist"},
      {"another program's database",
       [](const std::string& p) {
         // Holds no meta table, so Open finds no format mark and refuses it. The connection closes
         // at the end of the lambda, before the bytes are compared.
         OtherProgram o(p);
         o.Exec("CREATE TABLE invoices(id INTEGER PRIMARY KEY, total REAL);"
                "INSERT INTO invoices VALUES(1, 9.5)");
       },
       ClientDb::Mode::kCreateIfMissing, "not a client database"},
      {"a later layout",
       [](const std::string& p) {
         // The format mark is right and only the version differs from "1", so Open gets as far as
         // the version check.
         OtherProgram o(p);
         o.Exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                "INSERT INTO meta VALUES('format','korvax-client-database'),('version','2')");
       },
       ClientDb::Mode::kCreateIfMissing, "another version"},
      {"random bytes",
       [](const std::string& p) {
         // A fixed seed gives the same bytes in every run.
         std::mt19937 rng(3);
         std::ofstream out(p, std::ios::binary);
         for (int i = 0; i < 8192; ++i) out.put(char(rng()));
       },
       ClientDb::Mode::kCreateIfMissing, "damaged"},
      {"an empty file", [](const std::string& p) { std::ofstream out(p); },
       ClientDb::Mode::kOpenExisting, "no client database"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    std::string path = dir.File("clients.db");
    if (c.make) c.make(path);
    std::string before = FileBytes(path);
    std::string error;
    EXPECT_FALSE(ClientDb::Open(path, c.mode, &error)) << c.what;
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    // A refused open must not leave a new file behind where there was none.
    EXPECT_EQ(std::filesystem::exists(path), c.make != nullptr) << c.what;
    EXPECT_EQ(FileBytes(path), before) << c.what;
  }
}

TEST(ClientDbOpenTest, FileLockedByAnotherProgramGivesAnErrorAndStaysUntouched) {
  ScratchDir dir;
  std::string path = dir.File("clients.db");
  {
    auto db = OpenOrFail(path, ClientDb::Mode::kCreateIfMissing);
    ASSERT_EQ(Insert(*db, 1), kBtrOk);
  }
  OtherProgram other(path);
  // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode keeps
  // even Open's first read out.
  ASSERT_TRUE(other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "DELETE FROM rec_1_2024"));
  std::string before = FileBytes(path);
  std::string error;
  ClientDb::SetBusyWait(50);  // the wait is not what is tested
  EXPECT_FALSE(ClientDb::Open(path, ClientDb::Mode::kOpenExisting, &error));
  // The wait is one setting for the whole process, so it is put back for the tests that follow.
  ClientDb::SetBusyWait(30000);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), before);
}

TEST(ClientDbOpenTest, CreatesANewFileAndReopensIt) {
  ScratchDir dir;
  // The folder is given with a slash at its end, which must not be doubled in the path.
  std::string path = ClientDb::PathInFolder(dir.Path() + "/");
  EXPECT_EQ(path, dir.Path() + "/clients.db");
  {
    auto db = OpenOrFail(path, ClientDb::Mode::kCreateIfMissing);
    ASSERT_EQ(Insert(*db, 7), kBtrOk);
  }
  auto db = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  ASSERT_TRUE(db);
  EXPECT_TRUE(Has(*db, 7));
  EXPECT_EQ(db->Path(), path);
}

// ---- a new file filled in one go ----------------------------------------------------------

std::string JournalMode(const std::string& path) {
  // WAL is recorded in the file itself, so a fresh connection reports it. A file still using a
  // rollback journal would answer "delete" here.
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  std::string mode;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return mode;
}

TEST(ClientDbBuildTest, RollbacksStillUndoAndTheFinishedFileIsAnOrdinaryDatabase) {
  ScratchDir dir;
  std::string path = dir.File("clients.db.new");
  {
    auto db = OpenOrFail(path, ClientDb::Mode::kBuild);
    ASSERT_TRUE(db);
    {
      ClientDb::Transaction outer(*db);
      ASSERT_EQ(Insert(*db, 1), kBtrOk);
      {
        // Destroyed without Commit, so client 2 is undone by its savepoint while client 1 stays in
        // the outer transaction.
        ClientDb::Transaction inner(*db);
        ASSERT_EQ(Insert(*db, 2), kBtrOk);
      }
      EXPECT_FALSE(Has(*db, 2));
      // Must leave the open transaction as it is: the outer Commit right after still has to
      // succeed.
      EXPECT_FALSE(db->FinishBuild()) << "not inside a transaction";
      ASSERT_TRUE(outer.Commit());
    }
    {
      ClientDb::Transaction tx(*db);
      ASSERT_EQ(Insert(*db, 3), kBtrOk);
    }
    EXPECT_FALSE(Has(*db, 3));
    ASSERT_TRUE(db->FinishBuild());
    EXPECT_FALSE(db->FinishBuild()) << "finished once";
    EXPECT_EQ(Insert(*db, 4), kBtrOk);  // an ordinary database from now on
  }
  EXPECT_EQ(JournalMode(path), "wal");
  auto db = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  ASSERT_TRUE(db);
  EXPECT_TRUE(Has(*db, 1));
  EXPECT_FALSE(Has(*db, 2));
  EXPECT_FALSE(Has(*db, 3));
  EXPECT_TRUE(Has(*db, 4));
  EXPECT_FALSE(db->FinishBuild()) << "not opened to be built";
}

TEST(ClientDbBuildTest, AFileThatHoldsADatabaseIsRefusedAndStaysUntouched) {
  ScratchDir dir;
  std::string path = dir.File("clients.db.new");
  {
    auto db = OpenOrFail(path, ClientDb::Mode::kCreateIfMissing);
    ASSERT_EQ(Insert(*db, 1), kBtrOk);
  }
  // Taken after the first database is closed, so the bytes hold the finished file and differ only
  // if the refused build wrote to it.
  std::string before = FileBytes(path);
  std::string error;
  EXPECT_FALSE(ClientDb::Open(path, ClientDb::Mode::kBuild, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(FileBytes(path), before);
}

// ---- transactions -----------------------------------------------------------------------

class ClientDbTxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = OpenOrFail(path, ClientDb::Mode::kCreateIfMissing);
    // The table must exist before a test starts, because the other connection locks it, counts it
    // or deletes from it.
    db->RecordFile(kPlanT1, kYear);  // creates the table
  }
  // The order of these members matters: path is made from dir, and db, declared last, is destroyed
  // first, so the file is closed before its folder object goes.
  ScratchDir dir;
  std::string path = dir.File("clients.db");
  std::unique_ptr<ClientDb> db;
};

TEST_F(ClientDbTxTest, OuterRollbackUndoesCommittedInnerParts) {
  {
    ClientDb::Transaction outer(*db);
    ASSERT_EQ(Insert(*db, 1), kBtrOk);
    {
      ClientDb::Transaction inner(*db);
      ASSERT_EQ(Insert(*db, 2), kBtrOk);
      // Only releases savepoint kx_1; the change still belongs to the outer transaction, which is
      // then destroyed without Commit.
      ASSERT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(Has(*db, 2));
  }
  EXPECT_FALSE(Has(*db, 1));
  EXPECT_FALSE(Has(*db, 2));
  // Reopening shows that the file, too, holds neither client.
  db.reset();
  db = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  EXPECT_FALSE(Has(*db, 1));
  EXPECT_FALSE(Has(*db, 2));
}

TEST_F(ClientDbTxTest, InnerRollbackUndoesOnlyItsPartAndOnlyTheOutermostCommitWrites) {
  OtherProgram other(path);
  {
    ClientDb::Transaction outer(*db);
    ASSERT_EQ(Insert(*db, 1), kBtrOk);
    {
      ClientDb::Transaction inner(*db);
      ASSERT_EQ(Insert(*db, 2), kBtrOk);
    }
    {
      // Uses the savepoint name kx_1 again, after the first inner transaction rolled back and
      // released it.
      ClientDb::Transaction inner(*db);
      ASSERT_EQ(Insert(*db, 3), kBtrOk);
      ASSERT_TRUE(inner.Commit());
    }
    EXPECT_EQ(other.Count("rec_1_2024"), 0);  // nothing on disk yet
    ASSERT_TRUE(outer.Commit());
  }
  // Clients 1 and 3; client 2 went with its savepoint.
  EXPECT_EQ(other.Count("rec_1_2024"), 2);
  db.reset();
  db = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  EXPECT_TRUE(Has(*db, 1));
  EXPECT_FALSE(Has(*db, 2));
  EXPECT_TRUE(Has(*db, 3));
}

TEST_F(ClientDbTxTest, TransactionThatCannotBeginChangesNothing) {
  // Set on the connection itself, since the wait was taken over when the database was opened. With
  // 0 the begin fails at once.
  sqlite3_busy_timeout(db->impl().db, 0);
  OtherProgram other(path);
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
  {
    ClientDb::Transaction tx(*db);
    EXPECT_FALSE(tx.ok());
    EXPECT_TRUE(db->HeldByAnother());
    ASSERT_TRUE(other.Exec("COMMIT"));
    // The database is free again, but changes inside the failed transaction must not be
    // written on their own.
    {
      // SQLite lets a SAVEPOINT outside a transaction start one, and its RELEASE would commit. The
      // failed outer transaction therefore keeps the inner one from running any.
      ClientDb::Transaction inner(*db);
      EXPECT_FALSE(inner.ok());
      EXPECT_EQ(Insert(*db, 1), kBtrIoError);
      EXPECT_FALSE(inner.Commit());
    }
    EXPECT_FALSE(tx.Commit());
  }
  EXPECT_FALSE(Has(*db, 1));
  EXPECT_EQ(other.Count("rec_1_2024"), 0);
  // The end of the outermost transaction clears the failed state, so a later change can begin.
  EXPECT_EQ(Insert(*db, 1), kBtrOk);  // and the database works again
}

// A change that waited its time for another program's transaction is told apart from other
// failures; the next change that gets the database clears it, while the count of such
// failures since the open stays.
TEST_F(ClientDbTxTest, ChangeBlockedByAnotherWriterSaysSoUntilTheNextChangeBegins) {
  // The short wait holds only for databases opened after it is set, so the one from SetUp is
  // opened again.
  db.reset();
  ClientDb::SetBusyWait(50);
  db = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  ClientDb::SetBusyWait(30000);
  EXPECT_FALSE(db->HeldByAnother());
  EXPECT_EQ(db->HeldByAnotherCount(), 0);
  {
    // Declared before tx and so destroyed after it. Closing the connection rolls back its open
    // DELETE and frees the lock for the next block.
    OtherProgram other(path);
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE; DELETE FROM rec_1_2024"));
    ClientDb::Transaction tx(*db);
    EXPECT_FALSE(tx.ok());
    EXPECT_TRUE(db->HeldByAnother());
    EXPECT_FALSE(tx.Commit());
  }
  {
    ClientDb::Transaction tx(*db);
    ASSERT_TRUE(tx.ok());
    EXPECT_FALSE(db->HeldByAnother());
    ASSERT_EQ(Insert(*db, 1), kBtrOk);
    EXPECT_TRUE(tx.Commit());
  }
  EXPECT_FALSE(db->HeldByAnother());
  // The failed begin counted once; the Commit of that same transaction adds nothing, because it
  // never began.
  EXPECT_EQ(db->HeldByAnotherCount(), 1);
  EXPECT_TRUE(Has(*db, 1));
}

TEST_F(ClientDbTxTest, ReadScopeHoldsOneSnapshotAndResumesAfterAChange) {
  ASSERT_EQ(Insert(*db, 1), kBtrOk);
  auto second = OpenOrFail(path, ClientDb::Mode::kOpenExisting);
  {
    ClientDb::ReadScope scope(*db);
    // Also fixes the snapshot: SQLite takes it at the first read after BEGIN, so this must come
    // before the insert of client 2.
    EXPECT_TRUE(Has(*db, 1));
    // WAL lets another connection commit while this one holds its snapshot.
    ASSERT_EQ(Insert(*second, 2), kBtrOk);
    EXPECT_FALSE(Has(*db, 2));  // the snapshot of the scope
    {
      ClientDb::Transaction tx(*db);
      ASSERT_EQ(Insert(*db, 3), kBtrOk);
      ASSERT_TRUE(tx.Commit());
    }
    // The transaction ended the old snapshot and its Commit began another, so client 2 is now
    // visible. This read fixes the new snapshot before client 4 is inserted.
    EXPECT_TRUE(Has(*db, 2));
    EXPECT_TRUE(Has(*db, 3));
    ASSERT_EQ(Insert(*second, 4), kBtrOk);
    EXPECT_FALSE(Has(*db, 4));  // a snapshot again after the change
  }
  EXPECT_TRUE(Has(*db, 4));
}

}  // namespace
}  // namespace kx
