// Summary files: for each return type and tax year, one 676-byte SumRec_t per client's return,
// numbered by the client's summary index (KxDbRec_t offset 48). Reached through the manager
// g_pCSumFileMgr of the open practice database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "btrieve_status.h"
#include "kx_db_rec.h"
#include "sum_rec.h"

namespace kx {

class ClientDb;

// A summary record with the tests the list makes of it.
struct CSumRec : SumRec_t {
  bool IsOnPrintQ() const;   // in the print queue
  bool IsOnEfileQ() const;   // in the e-file queue (status_words.h says which bit)
  // The record is the return of that database record's client (same client number and family).
  bool BelongsTo(const KxDbRec_t& rec) const;
  // "Surname, Given" for T1 (plan 1), the name otherwise; Windows-1252.
  std::string DisplayName(int plan) const;
};

class CSumFile {
 public:
  CSumFile(ClientDb& db, int plan, int year);
  ~CSumFile();
  int Plan() const;
  int Year() const;
  // The record with that number; status 4 when there is none. A stored record longer than a
  // summary record is damaged: it is logged (file and number) and read as none, and Next and
  // CSumFileReader pass over it. Inside a ClientDb::ReadScope, reads of rising numbers close
  // to each other read on from the one before instead of seeking (a page of rows in
  // client-number order).
  int Read(uint32_t index, CSumRec* out);
  // The first record with a number above *index, in number order; *index becomes its number.
  // Status 9 past the last.
  int Next(uint32_t* index, CSumRec* out);
  // Writes the record under its own number (SumRec_t::Index()), replacing any earlier one.
  int Write(const SumRec_t& rec);
  int Delete(uint32_t index);
  struct Impl;

 private:
  friend class CSumFileReader;
  std::unique_ptr<Impl> impl_;
};

// A walk of a summary file in number order that reads on from record to record instead of
// seeking each one (a search through a whole file). It holds a read of the database open while
// it lives: keep it for one operation only.
class CSumFileReader {
 public:
  // The records numbered above `after`; a null file has none.
  CSumFileReader(CSumFile* file, uint32_t after);
  ~CSumFileReader();
  CSumFileReader(const CSumFileReader&) = delete;
  CSumFileReader& operator=(const CSumFileReader&) = delete;
  // The next record and its number; false past the last (or on a read error).
  bool Next(uint32_t* index, CSumRec* out);
  // The same, passing over the records for which `wanted` is false: it sees each record as
  // stored (`size` bytes; the record's bytes beyond them are zeros) before it is copied out.
  bool NextWanted(uint32_t* index, CSumRec* out,
                  const std::function<bool(const uint8_t* bytes, size_t size)>& wanted);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class CSumFileMgr {
 public:
  CSumFileMgr(ClientDb& db, int plan);
  ~CSumFileMgr();
  // The summary file of a year; null when the practice has none for that year.
  CSumFile* Open(int year);
  // The summary file of a year, created empty when missing.
  CSumFile* OpenOrCreate(int year);
  // The client's best summary record: the one of `year`, else of the nearest earlier year,
  // looking back at most `yearsBack` years (setup value at offset 1014). Gives the record and
  // its year; false when the client has none.
  bool GetBestSumRec(const KxDbRec_t& rec, int year, int yearsBack, CSumRec* out, int* outYear);
  // A summary index not used by any client of the return type.
  uint32_t NewIndex();
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Best summary records for many clients in a row (a walk): the year files are looked up once.
// Valid while no summary file is created or dropped.
class BestSumReader {
 public:
  BestSumReader(CSumFileMgr& mgr, int year, int yearsBack);
  // As CSumFileMgr::GetBestSumRec.
  bool Get(const KxDbRec_t& rec, CSumRec* out, int* outYear) const;

 private:
  int year_;
  std::vector<std::pair<int, CSumFile*>> files_;  // newest year first
};

// The summary file manager of the practice database the module works on (null when none).
extern CSumFileMgr* g_pCSumFileMgr;

}  // namespace kx
