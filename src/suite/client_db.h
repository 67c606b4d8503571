// The practice's client database: one durable file per data folder ("clients.db"), holding for
// each return type and tax year the client record file, the summary file and the family files.
// Every change is one transaction: a change is wholly on disk or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kx {

class CBtrvEx;
class CSumFileMgr;
class CFamFileMgr;
class CKxDb;

// Return types: 1 T1, 2 T2, 3 T3, 4 T5013.
constexpr int kPlanT1 = 1, kPlanT2 = 2, kPlanT3 = 3, kPlanT5013 = 4;

class ClientDb {
 public:
  // kBuild creates a new file that is filled in one go and then put in place by the caller
  // (a new practice): while it is filled its journal is kept in memory and nothing is synced,
  // so a kill leaves a file to throw away. FinishBuild() then makes it an
  // ordinary database, wholly on disk. A file that already holds a database is refused.
  enum class Mode { kOpenExisting, kCreateIfMissing, kReadOnly, kBuild };

  // Opens the database file at `path`. A file that is missing (unless created), locked by
  // another writer, of another layout or corrupt gives null and a message naming the file in
  // `error`; nothing is overwritten.
  static std::unique_ptr<ClientDb> Open(const std::string& path, Mode mode, std::string* error);
  // How long opening and changes wait for another program's change to finish before they give
  // up (30 s); for the databases opened afterwards.
  static void SetBusyWait(int milliseconds);
  static int BusyWait();
  // The database file of a data folder ("<folder>/clients.db").
  static std::string PathInFolder(const std::string& folder);

  ~ClientDb();
  ClientDb(const ClientDb&) = delete;
  ClientDb& operator=(const ClientDb&) = delete;

  const std::string& Path() const;
  // Ends the filling of a database opened with Mode::kBuild, outside any Transaction: its
  // usual journal from now on, and every byte written to the disk. False when that failed
  // (the file must then be thrown away).
  bool FinishBuild();
  // Whether the last change failed because another program held the database for longer
  // than the busy wait (its transaction could not begin or commit; nothing was written).
  // Cleared when the next change begins.
  bool HeldByAnother() const;
  // How many changes have failed so since the database was opened (never cleared).
  int HeldByAnotherCount() const;

  // The client record file of a return type and year; created empty when missing and the
  // database is writable; null when it cannot be had. Owned by the database.
  CBtrvEx* RecordFile(int plan, int year);
  // The families, summaries and client services of one return type and year.
  CSumFileMgr* Summaries(int plan);
  CFamFileMgr* Families(int plan);
  CKxDb* Clients(int plan, int year);

  // Groups several changes into one transaction; nests. Destroyed without Commit(), it rolls
  // back every change made since it began (an inner one only its own; the outermost all).
  // The changes reach the file when the outermost one commits.
  class Transaction {
   public:
    explicit Transaction(ClientDb& db);
    ~Transaction();
    // False when the transaction could not begin (another program holds the database):
    // make no changes then.
    bool ok() const;
    bool Commit();  // false when the changes could not be written (all of them are then lost)
   private:
    ClientDb& db_;
    bool done_ = false;
    bool began_ = false;
  };

  // Holds one read snapshot across many reads (one paint, one scroll): faster, and the reads
  // see one state of the data. Nests; does nothing inside a Transaction.
  class ReadScope {
   public:
    explicit ReadScope(ClientDb& db);
    ~ReadScope();
   private:
    ClientDb& db_;
  };

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  explicit ClientDb(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx
