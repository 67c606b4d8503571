// CBtrvEx: one client record file (a return type and year) of 90-byte KxDbRec_t records,
// read in the order of its keys:
//   0 client number (unique)      1 name            2 file id (families)
//   3 insurance/business number   4 user id + name  5 date (birth or year end)
//   6 time of last activity       7 summary index (order of entry)
//   9 extra sort-key items (built by the caller before a column sort)
// Text keys (1, 4, 9) order by the accent-folded, case-blind text (fold.h); every key breaks
// ties by client number. A record's physical position is stable for its lifetime.
// Results are BtrStatus codes. All changes to the file go through this object (its counts
// for the percentages follow them); changes by other programs are noticed and re-read.
// The counts are kept in the database when the object goes, and the next one takes them while
// the file's own change counter says they are current. Inside a ClientDb::ReadScope or
// Transaction, steps on a key read on from the previous read instead of seeking again: hold
// one around a page of rows or a walk of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "btrieve_status.h"
#include "kx_db_rec.h"
#include "sort_items.h"

namespace kx {

class ClientDb;

// A value to seek on a key: a number for keys 0, 2, 3, 5, 6 and 7; a text for keys 1 and 4
// (key 4: the 4-character user id, blank-padded, followed by the name). Keys 6 and 7 read the
// number as unsigned. On key 9 a text seeks the items' texts; a number is a client number and
// finds that client's own item. A text on a numeric key is read as a decimal number.
struct KeyValue {
  bool numeric = true;
  int32_t number = 0;
  std::string text;
  static KeyValue Number(int32_t n) { return {true, n, {}}; }
  static KeyValue Text(std::string_view t) { return {false, 0, std::string(t)}; }
};

class CBtrvEx {
 public:
  static constexpr int kRecordLength = 90;
  static constexpr int kExtraKey = 9;

  CBtrvEx(ClientDb& db, int plan, int year);
  ~CBtrvEx();

  int Plan() const;
  int Year() const;
  int RecordLength() const { return kRecordLength; }
  int64_t RecordCount();

  // Every read copies min(len, 90) bytes of the record into `rec` (status 22 when len < 90)
  // and gives its physical position in `pos`.
  int GetFirst(int key, uint8_t* rec, int len, int32_t* pos);
  int GetLast(int key, uint8_t* rec, int len, int32_t* pos);
  int GetEqual(int key, const KeyValue& v, uint8_t* rec, int len, int32_t* pos);
  int GetGreaterOrEqual(int key, const KeyValue& v, uint8_t* rec, int len, int32_t* pos);
  int GetLessOrEqual(int key, const KeyValue& v, uint8_t* rec, int len, int32_t* pos);
  // The next or previous record in key order after the record at *pos; *pos becomes its
  // position. Status 43 when *pos holds no record (any more).
  int GetNext(int key, int32_t* pos, uint8_t* rec, int len);
  int GetPrevious(int key, int32_t* pos, uint8_t* rec, int len);
  // The record at a physical position, as the starting point of GetNext/GetPrevious on `key`.
  int GetDirect(int key, int32_t pos, uint8_t* rec, int len);
  int ReadClient(int32_t client, uint8_t* rec, int len, int32_t* pos);

  // The place of the record at `pos` in the order of `key`, 0 to 10000, and the record at such
  // a place. Exact, and cost grows with log n (not with the rank).
  int GetPercentage(int key, int32_t pos, int* percentage);
  int GetByPercentage(int key, int percentage, uint8_t* rec, int len, int32_t* pos);

  // Extra sort-key items: key 9 orders the records that have an item by its text (folded like
  // the names), ties by client number. An item names its record by the record's summary index
  // (status 4 when no record has it); a record has at most one item, a later one replaces it.
  // Items are held by this object in memory (one program's column sort is not another's); an
  // item keeps its text while its record changes, follows its client number, and goes with
  // the record (by this program or another; it comes back when the deletion is rolled back).
  int ClearExtraKeys();
  int AddExtraKey(const char* text, int len, uint32_t sumIndex);
  // The items of a whole column sort at once, each naming its record by position and client
  // number; they replace every item. Made inside the read snapshot of the pass that computed
  // them they are taken as they are, otherwise matched with the records there now.
  // `keepGoing`, when given, is asked before they replace the others; false cancels: the
  // earlier items stay (status kBtrOk is not returned).
  int SetExtraKeys(SortItems&& items, const std::function<bool()>& keepGoing = nullptr);

  // Every record once, in physical order: the quickest pass over the whole file. `each` gets a
  // record and its position and returns false to stop the pass (status kBtrOk all the same).
  int ForEachRecord(const std::function<bool(const KxDbRec_t&, int32_t pos)>& each);

  // Changes; each is one transaction unless a ClientDb::Transaction is open.
  // A client number already in the file gives status 5.
  int Insert(const uint8_t* rec, int32_t* pos);
  int Update(int32_t pos, const uint8_t* rec);
  int Delete(int32_t pos);
  // Many new records at once (a new practice, an import): one transaction; into an empty file
  // the key indexes are built once, after the load. `next` fills the next record and returns
  // false after the last. Status 5 when a client number is used twice (nothing is then stored).
  int InsertAll(const std::function<bool(KxDbRec_t*)>& next, int64_t* count);

  // Records found damaged so far (a record that disagrees with its keys or has the wrong
  // length, a damaged index): each is logged once with the file and the client, and passed
  // over or the walk stops there.
  int64_t DamagedRecords() const;

  // Moves on whenever the records may have changed since it was last taken: a change made
  // through this object, another program's commit, a rolled-back transaction. While it stays,
  // records read earlier are still what the file holds.
  uint64_t ChangeMark();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx
