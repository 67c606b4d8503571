#include "btrv_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "client_db_impl.h"
#include "fold.h"
#include "ladder_store.h"
#include "log_error.h"
#include "rank_ladder.h"
#include "sort_items.h"

namespace kx {
namespace {

constexpr int kKeys = 10;           // key numbers 0..9; 8 is not a key
constexpr int64_t kRung = 64;      // keys per rung of a fresh ladder
constexpr int64_t kSplitAt = 4 * kRung;

constexpr int64_t kMaxClientNumber = 99999999;

bool ValidKey(int key) { return (key >= 0 && key <= 7) || key == CBtrvEx::kExtraKey; }
bool TextKey(int key) { return key == 1 || key == 4 || key == CBtrvEx::kExtraKey; }

// Column of a key in its table: the record table for keys 0-7, the item table for key 9.
std::string Column(int key) {
  if (key == 0) return "client";
  if (key == CBtrvEx::kExtraKey) return "k";
  return "k" + std::to_string(key);
}

// Key 4's text: the user id blank-padded to 4 characters, then the name.
std::string UserAndName(const KxDbRec_t& r) {
  std::string t = r.User();
  t.resize(KxDbRec_t::kUserWidth, ' ');
  t.append(reinterpret_cast<const char*>(r.bytes + KxDbRec_t::kName), KxDbRec_t::kNameWidth);
  return t;
}

// The value of key 0-7 of a record, with its tie-breaker.
OrderKey KeyOf(const KxDbRec_t& r, int key) {
  OrderKey k;
  k.client = r.Client();
  switch (key) {
    case 0: k.num = r.Client(); break;
    case 1:
      k.text = FoldKey(std::string_view(reinterpret_cast<const char*>(r.bytes + KxDbRec_t::kName),
                                        KxDbRec_t::kNameWidth));
      break;
    case 2: k.num = r.FileId(); break;
    case 3: k.num = r.Number(); break;
    case 4: k.text = FoldKey(UserAndName(r)); break;
    case 5: k.num = r.Date(); break;
    case 6: k.num = r.Activity(); break;
    case 7: k.num = r.SumIndex(); break;
  }
  return k;
}

// Below every key of the set: the start of a ladder's first rung.
OrderKey MinKey(int key) {
  OrderKey k;
  k.num = TextKey(key) ? 0 : INT64_MIN;
  k.client = INT32_MIN;
  return k;
}

void BindValue(Stmt* st, int i, int key, const OrderKey& k) {
  if (TextKey(key))
    st->Bind(i, std::string_view(k.text));
  else
    st->Bind(i, k.num);
}

OrderKey RowKey(Stmt* st, int key) {
  OrderKey k;
  if (TextKey(key))
    k.text = std::string(st->Blob(0));
  else
    k.num = st->Int(0);
  k.client = int32_t(st->Int(1));
  return k;
}

// The percentage (0 to 10000) of a rank among last + 1 keys, and the rank at a percentage.
int PercentOfRank(int64_t rank, int64_t last) {
  int64_t pct = last <= 0 ? 0 : (rank * 20000 + last) / (2 * last);
  return int(std::clamp<int64_t>(pct, 0, 10000));
}
int64_t RankOfPercent(int percentage, int64_t last) {
  int64_t p = std::clamp(percentage, 0, 10000);
  return (2 * p * last + 10000) / 20000;
}

int Deliver(const KxDbRec_t& r, uint8_t* out, int len) {
  if (len < 0) len = 0;
  size_t n = std::min<size_t>(size_t(len), KxDbRec_t::kSize);
  if (out && n) std::memcpy(out, r.bytes, n);
  return len < int(KxDbRec_t::kSize) ? kBtrBufferShort : kBtrOk;
}

}  // namespace

struct CBtrvEx::Impl {
  ClientDb& owner;
  ClientDb::Impl& m;
  int plan, year;
  std::string table;  // the records
  bool ready = false;  // the record table exists
  int64_t seenVersion = INT64_MIN;
  int64_t seenRollbacks = 0;
  int64_t syncedEpoch = -1;  // the connection's epoch of the last check, while it holds

  // The record last read or written, and its stored key values.
  int32_t curPos = 0;
  KxDbRec_t cur;
  size_t curLength = KxDbRec_t::kSize;  // the stored record's length
  OrderKey curKeys[kKeys];             // keys 0-7; key 9 when curHasItem
  bool curHasItem = false;

  // Key 9's items, held by this object (one program's column sort is not another's), and the
  // record table's change counter they were last matched with (kUnknown: not matched yet).
  SortItems sortItems;
  int64_t itemsVersion = -1;

  // Per key, where the last read on that key left off (position and key value): the next
  // step starts there, so a walk moves strictly on in the key's order whatever a record holds.
  struct Mark {
    int32_t pos = 0;
    OrderKey key;
  };
  Mark marks[kKeys];

  // A walk kept running inside the caller's read snapshot or transaction, so that steps one
  // after the other in one direction read on through the index instead of seeking again.
  struct Walk {
    Stmt* st = nullptr;  // one of the connection's held statements while epoch is current
    int64_t epoch = -1;
    int key = -1;
    bool forward = true;
    bool later = false;  // reading the key values after `start` (else the equal ones)
    OrderKey start;      // the key value the walk began after
    int32_t lastPos = 0;  // the record it gave last
  };
  Walk walks[kKeys];  // one per key: a walk on one key goes on while another key is read
  std::set<std::pair<int32_t, int>> reported;  // damage already in the log (position, key)
  std::set<int32_t> damaged;                   // the positions of damaged records

  RankLadder ladders[kKeys];
  // The ladders of keys 0-7 kept in the database, and which built ladders match what is kept.
  LadderStore store;
  bool ladderKept[kKeys] = {};
  // The change counter of the state the built ladders count (own changes move it on);
  // kUnknown before the first ladder, kMismatch once the counter moved otherwise.
  static constexpr int64_t kUnknown = -1, kMismatch = -2;
  int64_t countedVersion = kUnknown;
  uint64_t changeMark = 0;  // ChangeMark()

  Impl(ClientDb& db, int p, int y)
      : owner(db),
        m(db.impl()),
        plan(p),
        year(y),
        table(TableName("rec", p, y)),
        store(db, table) {}

  // ---- statements ----------------------------------------------------------------------

  // Key column and client column of the reads on keys 0-7; rows give
  // (pos, rec, NULL, client, k1 ... k7): the stored key values, read from the index the read
  // walks where it holds them. Key 9 reads its items in memory and its records by position.
  std::string Col(int key) const { return "r." + Column(key); }
  std::string Cli(int) const { return "r.client"; }
  std::string Select(int = 0) const {
    return "SELECT r.pos, r.rec, NULL, r.client, r.k1, r.k2, r.k3, r.k4, r.k5, r.k6, r.k7 FROM " +
           table + " r";
  }
  std::string Asc(int key) const { return " ORDER BY " + Col(key) + ", " + Cli(key); }
  std::string Desc(int key) const {
    return " ORDER BY " + Col(key) + " DESC, " + Cli(key) + " DESC";
  }
  // The table whose rows the ladder of a key counts, and its columns unprefixed.
  std::string CountTable(int) const { return table; }

  Stmt* Q(const std::string& sql) { return m.Cached(sql); }

  // ---- freshness -----------------------------------------------------------------------

  void DropCaches() {
    ++changeMark;
    curPos = 0;
    curHasItem = false;
    for (auto& k : marks) k = Mark();
    EndWalks();
    for (auto& l : ladders) l.Clear();
    countedVersion = kUnknown;
  }

  // An own change reached the table: the counter moved one step with it.
  void Changed() {
    ++changeMark;
    if (countedVersion >= 0) ++countedVersion;
  }

  // Notices changes that this object did not make: another program's commits (the data
  // version moves) and rolled-back transactions of this connection.
  void Sync() {
    if (m.Held() && syncedEpoch == m.heldEpoch && m.rollbacks == seenRollbacks) return;
    syncedEpoch = m.Held() ? m.heldEpoch : -1;
    int64_t v = m.DataVersion();
    if (v == seenVersion && m.rollbacks == seenRollbacks) return;
    seenVersion = v;
    seenRollbacks = m.rollbacks;
    DropCaches();
    // A rollback may have undone the creation of the table too.
    ready = false;
    // Items of records another program deleted or renumbered, or whose deletion or change
    // was rolled back.
    if (sortItems.Size() > 0) MatchItems();
  }

  bool EnsureTable(bool create) {
    if (ready) return true;
    Stmt* st = Q("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!st) return false;
    st->BindText(1, table);
    ready = st->Step() == SQLITE_ROW;
    st->Reset();
    if (ready) store.Prepare(create);
    if (ready || !create || m.readOnly) return ready;
    std::string sql = "CREATE TABLE " + table +
                      "(pos INTEGER PRIMARY KEY AUTOINCREMENT, client INTEGER NOT NULL UNIQUE,"
                      " k1 BLOB NOT NULL, k2 INTEGER NOT NULL, k3 INTEGER NOT NULL,"
                      " k4 BLOB NOT NULL, k5 INTEGER NOT NULL, k6 INTEGER NOT NULL,"
                      " k7 INTEGER NOT NULL, rec BLOB NOT NULL);" +
                      CreateIndexes();
    {
      ClientDb::Transaction tx(owner);
      ready = tx.ok() && m.Exec(sql) && tx.Commit();
    }
    if (ready) store.Prepare(true);
    return ready;
  }

  std::string CreateIndexes() const {
    std::string sql;
    for (int k = 1; k <= 7; ++k)
      sql += "CREATE INDEX IF NOT EXISTS " + table + "_k" + std::to_string(k) + " ON " + table +
             "(k" + std::to_string(k) + ", client);";
    return sql;
  }

  // A read is possible: false when there is nothing to read.
  bool Readable(int) {
    Sync();
    return EnsureTable(false);
  }

  // ---- reading -------------------------------------------------------------------------

  // Takes the current row of a read statement as the current record (without giving it out).
  void Take(Stmt* st) {
    std::string_view blob = st->Blob(1);
    curLength = blob.size();
    std::memset(cur.bytes, 0, sizeof cur.bytes);
    if (!blob.empty()) std::memcpy(cur.bytes, blob.data(), std::min(blob.size(), sizeof cur.bytes));
    curPos = int32_t(st->Int(0));
    curKeys[0] = OrderKey{st->Int(3), {}, int32_t(st->Int(3))};
    for (int k = 1; k <= 7; ++k) {
      // Assigned in place: the texts keep their room from one row to the next.
      OrderKey& o = curKeys[k];
      o.client = int32_t(st->Int(3));
      o.num = TextKey(k) ? 0 : st->Int(3 + k);
      if (TextKey(k))
        o.text.assign(st->Blob(3 + k));
      else
        o.text.clear();
    }
    curHasItem = false;
  }

  int Give(uint8_t* out, int len, int32_t* pos) {
    if (pos) *pos = curPos;
    return Deliver(cur, out, len);
  }

  // What is wrong with the current record as read on a key: its length, or a key value its
  // bytes do not give. Empty when it is sound.
  std::string Fault(int key) const {
    if (curLength != KxDbRec_t::kSize)
      return "its record is " + std::to_string(curLength) + " bytes long instead of " +
             std::to_string(KxDbRec_t::kSize);
    if (cur.Client() != curKeys[0].client) return "its record holds another client number";
    if (key != kExtraKey && !(KeyOf(cur, key) == curKeys[key]))
      return "its record disagrees with its key " + std::to_string(key);
    return {};
  }

  std::string FileName() const {
    return m.path + " (T" + std::to_string(plan == 4 ? 5013 : plan) + " " + std::to_string(year) +
           ")";
  }

  // Logs damage once per record and key.
  void Report(int key, const std::string& what) {
    if (!reported.insert({curPos, key}).second) return;
    damaged.insert(curPos);
    LogError(FileName() + ": client " + std::to_string(curKeys[0].client) + ": " + what, kLogLevelError);
  }

  // Runs a read statement on a key: its first row is the result, `none` when there is no row.
  // A damaged record is reported; `onward` (forward or backward) then passes over it in the
  // key's order, otherwise the read finds nothing.
  int Read(Stmt* st, int key, uint8_t* out, int len, int32_t* pos, int none,
           std::optional<bool> onward = std::nullopt) {
    if (!st) return kBtrIoError;
    int rc = st->Step();
    if (rc == SQLITE_ROW) Take(st);
    st->Reset();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? none : kBtrIoError;
    if (std::string fault = Fault(key); !fault.empty()) {
      Report(key, fault + (onward ? "; passed over" : "; not read"));
      if (!onward) return none;
      marks[key] = Mark{curPos, curKeys[key]};
      return StepFrom(key, *onward, curKeys[key], out, len, pos);
    }
    marks[key] = Mark{curPos, curKeys[key]};
    return Give(out, len, pos);
  }

  // The record at a position as seen on a key (key 9 needs its item); false when none.
  bool Load(int key, int32_t pos) {
    if (key == kExtraKey) return LoadItemOf(pos) != SortItems::npos;
    if (curPos == pos && pos != 0) return true;
    Stmt* st = Q(Select(key) + " WHERE r.pos = ?1");
    if (!st) return false;
    st->Bind(1, int64_t(pos));
    bool found = st->Step() == SQLITE_ROW;
    if (found)
      Take(st);
    else if (curPos == pos)
      curPos = 0;
    st->Reset();
    return found;
  }

  // A seek value as the key's order sees it.
  OrderKey SeekValue(int key, const KeyValue& v) const {
    OrderKey k;
    if (TextKey(key)) {
      k.text = FoldKey(v.numeric ? std::to_string(v.number) : v.text);
    } else {
      int64_t n = v.numeric ? v.number : std::strtoll(v.text.c_str(), nullptr, 10);
      k.num = (key == 6 || key == 7) ? int64_t(uint32_t(n)) : n;
    }
    return k;
  }

  enum class Seek { kEqual, kGreaterOrEqual, kLessOrEqual };

  int SeekOn(int key, Seek how, const KeyValue& v, uint8_t* out, int len, int32_t* pos) {
    if (!ValidKey(key)) return kBtrInvalidKey;
    int none = how == Seek::kEqual ? kBtrNotFound : kBtrEndOfFile;
    if (!Readable(key)) return none;
    if (key == kExtraKey) return SeekItem(how, v, out, len, pos, none);
    std::string where = how == Seek::kEqual            ? " = ?1"
                        : how == Seek::kGreaterOrEqual ? " >= ?1"
                                                       : " <= ?1";
    if (how != Seek::kEqual && CanWalk()) {
      // The steps after the seek read on from it.
      bool forward = how == Seek::kGreaterOrEqual;
      EndWalk(key);  // before its statement may be taken again
      Stmt* st = Q(Select(key) + " WHERE " + Col(key) + where + (forward ? Asc(key) : Desc(key)));
      if (!st) return kBtrIoError;
      BindValue(st, 1, key, SeekValue(key, v));
      return SeekWalk(st, key, forward, out, len, pos);
    }
    Stmt* st = Q(Select(key) + " WHERE " + Col(key) + where +
                 (how == Seek::kLessOrEqual ? Desc(key) : Asc(key)) + " LIMIT 1");
    if (!st) return kBtrIoError;
    BindValue(st, 1, key, SeekValue(key, v));
    std::optional<bool> onward;
    if (how != Seek::kEqual) onward = how == Seek::kGreaterOrEqual;
    return Read(st, key, out, len, pos, none, onward);
  }

  int End(int key, bool first, uint8_t* out, int len, int32_t* pos) {
    if (!ValidKey(key)) return kBtrInvalidKey;
    if (!Readable(key)) return kBtrEndOfFile;
    if (key == kExtraKey) {
      size_t n = sortItems.Size();
      return ReadItem(first || n == 0 ? 0 : n - 1, first, out, len, pos, kBtrEndOfFile);
    }
    if (CanWalk()) {
      EndWalk(key);
      Stmt* st = Q(Select(key) + (first ? Asc(key) : Desc(key)));
      if (!st) return kBtrIoError;
      return SeekWalk(st, key, first, out, len, pos);
    }
    Stmt* st = Q(Select(key) + (first ? Asc(key) : Desc(key)) + " LIMIT 1");
    return Read(st, key, out, len, pos, kBtrEndOfFile, first);
  }

  int Step(int key, bool forward, int32_t* pos, uint8_t* out, int len) {
    if (!ValidKey(key)) return kBtrInvalidKey;
    if (!pos || !Readable(key)) return kBtrInvalidPosition;
    if (key == kExtraKey) return StepItem(forward, pos, out, len);
    if (*pos != 0 && marks[key].pos == *pos) {
      if (Walking(key, forward, *pos)) return ReadOn(key, forward, marks[key].key, out, len, pos);
      return StepFrom(key, forward, marks[key].key, out, len, pos);
    }
    if (!Load(key, *pos)) return kBtrInvalidPosition;
    return StepFrom(key, forward, curKeys[key], out, len, pos);
  }

  // The record after the key value `from` in the key's order (before it, backward), passing
  // over damaged records. An index that answers with a record not beyond `from` is damaged:
  // the walk stops there, as it could otherwise come round again.
  int StepFrom(int key, bool forward, OrderKey from, uint8_t* out, int len, int32_t* pos) {
    if (CanWalk() && StartWalk(key, forward, from))
      return ReadOn(key, forward, from, out, len, pos);
    // Equal key values by client number first, then the next key value: each part seeks on
    // the index (a row-value comparison would scan all equal values).
    std::string sql =
        forward ? "SELECT * FROM (" + Select(key) + " WHERE " + Col(key) + " = ?1 AND " +
                      Cli(key) + " > ?2" + Asc(key) + " LIMIT 1) UNION ALL SELECT * FROM (" +
                      Select(key) + " WHERE " + Col(key) + " > ?1" + Asc(key) +
                      " LIMIT 1) LIMIT 1"
                : "SELECT * FROM (" + Select(key) + " WHERE " + Col(key) + " = ?1 AND " +
                      Cli(key) + " < ?2" + Desc(key) + " LIMIT 1) UNION ALL SELECT * FROM (" +
                      Select(key) + " WHERE " + Col(key) + " < ?1" + Desc(key) +
                      " LIMIT 1) LIMIT 1";
    Stmt* st = Q(sql);
    if (!st) return kBtrIoError;
    for (;;) {
      BindValue(st, 1, key, from);
      st->Bind(2, int64_t(from.client));
      int rc = st->Step();
      if (rc == SQLITE_ROW) Take(st);
      st->Reset();
      if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? kBtrEndOfFile : kBtrIoError;
      const OrderKey& got = curKeys[key];
      if (forward ? !(from < got) : !(got < from)) {
        Report(key, "the index of key " + std::to_string(key) + " is damaged there; the walk stops");
        marks[key] = Mark();
        return kBtrIoError;
      }
      marks[key] = Mark{curPos, got};
      std::string fault = Fault(key);
      if (fault.empty()) return Give(out, len, pos);
      Report(key, fault + "; passed over");
      from = got;
    }
  }

  // ---- walks that read on ------------------------------------------------------------------

  // A walk can be kept running: a read snapshot or a transaction is held.
  bool CanWalk() const { return m.Held(); }

  // A seek or a read of an end whose bound statement (reading on in the key's order from the
  // record sought) is kept running as the walk: its first sound row is the result. The walk
  // before it has ended.
  int SeekWalk(Stmt* st, int key, bool forward, uint8_t* out, int len, int32_t* pos) {
    m.held.insert(st);
    Walk& walk = walks[key];
    walk = Walk{st, m.heldEpoch, key, forward, true, {}, 0};
    int rc = st->Step();
    if (rc != SQLITE_ROW) {
      EndWalk(key);
      return rc == SQLITE_DONE ? kBtrEndOfFile : kBtrIoError;
    }
    Take(st);
    marks[key] = Mark{curPos, curKeys[key]};
    walk.lastPos = curPos;
    std::string fault = Fault(key);
    if (fault.empty()) return Give(out, len, pos);
    Report(key, fault + "; passed over");
    return ReadOn(key, forward, curKeys[key], out, len, pos);
  }

  bool Walking(int key, bool forward, int32_t pos) const {
    const Walk& walk = walks[key];
    return walk.st && walk.epoch == m.heldEpoch && walk.forward == forward && walk.lastPos == pos;
  }

  void EndWalk(int key) {
    Walk& walk = walks[key];
    if (walk.st && walk.epoch == m.heldEpoch) {
      walk.st->Reset();
      m.held.erase(walk.st);
    }
    walk = Walk();
  }

  void EndWalks() {
    for (int k = 0; k < kKeys; ++k) EndWalk(k);
  }

  // The statement of one part of a walk after `start`: the equal key values with a later
  // client number, or the later key values.
  Stmt* WalkPart(int key, bool forward, bool later, const OrderKey& start) {
    std::string cond = later ? Col(key) + (forward ? " > ?1" : " < ?1")
                             : Col(key) + " = ?1 AND " + Cli(key) + (forward ? " > ?2" : " < ?2");
    Stmt* st = Q(Select(key) + " WHERE " + cond + (forward ? Asc(key) : Desc(key)));
    if (!st) return nullptr;
    BindValue(st, 1, key, start);
    if (!later) st->Bind(2, int64_t(start.client));
    m.held.insert(st);
    return st;
  }

  bool StartWalk(int key, bool forward, const OrderKey& from) {
    EndWalk(key);
    Stmt* st = WalkPart(key, forward, false, from);
    if (!st) return false;
    walks[key] = Walk{st, m.heldEpoch, key, forward, false, from, 0};
    return true;
  }

  // The next row of a key's walk: SQLITE_ROW (the row in its statement), SQLITE_DONE or an
  // error.
  int WalkNext(int key) {
    Walk& walk = walks[key];
    for (;;) {
      int rc = walk.st->Step();
      if (rc != SQLITE_DONE || walk.later) return rc;
      walk.st->Reset();
      m.held.erase(walk.st);
      walk.st = WalkPart(walk.key, walk.forward, true, walk.start);
      walk.later = true;
      if (!walk.st) return SQLITE_ERROR;
    }
  }

  // StepFrom on the running walk: the same checks, without a new seek.
  int ReadOn(int key, bool forward, OrderKey from, uint8_t* out, int len, int32_t* pos) {
    for (;;) {
      int rc = WalkNext(key);
      if (rc != SQLITE_ROW) {
        EndWalk(key);
        return rc == SQLITE_DONE ? kBtrEndOfFile : kBtrIoError;
      }
      Take(walks[key].st);
      const OrderKey& got = curKeys[key];
      if (forward ? !(from < got) : !(got < from)) {
        EndWalk(key);
        Report(key, "the index of key " + std::to_string(key) + " is damaged there; the walk stops");
        marks[key] = Mark();
        return kBtrIoError;
      }
      marks[key].pos = curPos;
      marks[key].key = got;  // in place, as above
      walks[key].lastPos = curPos;
      std::string fault = Fault(key);
      if (fault.empty()) return Give(out, len, pos);
      Report(key, fault + "; passed over");
      from = got;
    }
  }

  // ---- key 9: the items of a column sort ----------------------------------------------------

  // Takes the record of the item at a place as the current record, with the item's key; false
  // when the record is not there.
  bool LoadItem(size_t place) {
    if (!Load(0, sortItems.Pos(place))) return false;
    curKeys[kExtraKey] = OrderKey{0, std::string(sortItems.Text(place)), sortItems.Client(place)};
    curHasItem = true;
    return true;
  }

  // The place of the item in use of the record at a position, loaded; npos when none.
  size_t LoadItemOf(int32_t pos) {
    size_t place = sortItems.Of(pos);
    if (place == SortItems::npos || !sortItems.InUse(place) || !LoadItem(place))
      return SortItems::npos;
    return place;
  }

  // Reads the item at a place, or, `onward` forward or backward, the first item in use from
  // there in that direction, passing over damaged records; `none` when there is none.
  int ReadItem(size_t place, std::optional<bool> onward, uint8_t* out, int len, int32_t* pos,
               int none) {
    for (;;) {
      if (onward && place != SortItems::npos)
        place = *onward ? sortItems.NextInUse(place) : sortItems.PrevInUse(place);
      if (place == SortItems::npos || place >= sortItems.Size() || !sortItems.InUse(place))
        return none;
      if (LoadItem(place)) {
        marks[kExtraKey] = Mark{curPos, curKeys[kExtraKey]};
        std::string fault = Fault(kExtraKey);
        if (fault.empty()) return Give(out, len, pos);
        Report(kExtraKey, fault + (onward ? "; passed over" : "; not read"));
      }
      if (!onward) return none;
      place = *onward ? place + 1 : (place == 0 ? SortItems::npos : place - 1);
    }
  }

  int SeekItem(Seek how, const KeyValue& v, uint8_t* out, int len, int32_t* pos, int none) {
    if (v.numeric) {
      // A client number finds that client's own item. Numbers outside the clients' range
      // stand before the first item (0 and below) or after the last (above 99999999), so that
      // seeking the ends of the list works on this key as on the numeric ones.
      if (how == Seek::kGreaterOrEqual && v.number <= 0) return End(kExtraKey, true, out, len, pos);
      if (how == Seek::kLessOrEqual && v.number > kMaxClientNumber)
        return End(kExtraKey, false, out, len, pos);
      Stmt* st = Q("SELECT pos FROM " + table + " WHERE client = ?1");
      if (!st) return kBtrIoError;
      st->Bind(1, int64_t(v.number));
      int64_t at = Count(st);
      return at <= 0 ? none : ReadItem(sortItems.Of(int32_t(at)), std::nullopt, out, len, pos, none);
    }
    const std::string folded = SeekValue(kExtraKey, v).text;
    if (how == Seek::kLessOrEqual) {
      size_t after = sortItems.LowerBound(folded, INT32_MAX);
      return ReadItem(after == 0 ? SortItems::npos : after - 1, false, out, len, pos, none);
    }
    size_t place = sortItems.LowerBound(folded, INT32_MIN);
    if (how == Seek::kGreaterOrEqual) return ReadItem(place, true, out, len, pos, none);
    place = sortItems.NextInUse(place);
    if (place == SortItems::npos || sortItems.Text(place) != folded) return none;
    return ReadItem(place, std::nullopt, out, len, pos, none);
  }

  // The item after (before) the one of the record at *pos, or after the one a read on this key
  // left there.
  int StepItem(bool forward, int32_t* pos, uint8_t* out, int len) {
    OrderKey from;
    if (*pos != 0 && marks[kExtraKey].pos == *pos)
      from = marks[kExtraKey].key;
    else if (LoadItemOf(*pos) != SortItems::npos)
      from = curKeys[kExtraKey];
    else
      return kBtrInvalidPosition;
    size_t place = sortItems.LowerBound(from.text, from.client);  // the first at or after it
    if (forward) {
      if (place < sortItems.Size() && sortItems.Client(place) == from.client &&
          sortItems.Text(place) == from.text)
        ++place;
      return ReadItem(place, true, out, len, pos, kBtrEndOfFile);
    }
    return ReadItem(place == 0 ? SortItems::npos : place - 1, false, out, len, pos, kBtrEndOfFile);
  }

  // Matches the items with the records there now, unless the record table's change counter
  // says that nothing changed since they last were.
  void MatchItems() {
    ClientDb::ReadScope scope(owner);  // the counter and the records in one snapshot
    const bool there = EnsureTable(false);
    const int64_t version = there ? store.Version() : -1;
    if (version >= 0 && version == itemsVersion) return;
    Stmt* st = there ? Q("SELECT pos, client FROM " + table + " ORDER BY pos") : nullptr;
    bool ok = !there || st;
    sortItems.Match([&](int32_t* p, int32_t* c) {
      if (!st) return false;
      int rc = st->Step();
      if (rc != SQLITE_ROW) {
        ok = rc == SQLITE_DONE;
        return false;
      }
      *p = int32_t(st->Int(0));
      *c = int32_t(st->Int(1));
      return true;
    });
    if (st) st->Reset();
    itemsVersion = ok ? version : kUnknown;
  }

  // An own change of one record reached the table: the items follow it themselves.
  void ItemsFollowed() {
    if (itemsVersion >= 0) ++itemsVersion;
  }

  // ---- ranks -----------------------------------------------------------------------------

  bool EnsureLadder(int key) {
    RankLadder& l = ladders[key];
    if (l.Built()) return true;
    // The counter and the counts are read in one snapshot.
    ClientDb::ReadScope scope(owner);
    int64_t version = store.Version();
    if (version >= 0) {
      if (countedVersion == kUnknown) countedVersion = version;
      if (countedVersion != version) countedVersion = kMismatch;
    }
    ladderKept[key] = version >= 0 && store.Load(key, version, &l);
    if (ladderKept[key]) return true;
    std::string c = Column(key);
    Stmt* st = Q("SELECT " + c + ", client FROM " + CountTable(key) + " ORDER BY " + c +
                 ", client");
    if (!st) return false;
    std::vector<OrderKey> starts{MinKey(key)};
    std::vector<int64_t> counts{0};
    int64_t i = 0;
    int rc;
    while ((rc = st->Step()) == SQLITE_ROW) {
      if (i > 0 && i % kRung == 0) {
        starts.push_back(RowKey(st, key));
        counts.push_back(0);
      }
      ++counts.back();
      ++i;
    }
    st->Reset();
    if (rc != SQLITE_DONE) return false;
    l.Assign(std::move(starts), counts);
    return true;
  }

  // Binds a rung start as (?a value, ?b client).
  void BindKey(Stmt* st, int a, int key, const OrderKey& k) {
    BindValue(st, a, key, k);
    st->Bind(a + 1, int64_t(k.client));
  }

  int64_t Count(Stmt* st) {
    int64_t n = st && st->Step() == SQLITE_ROW ? st->Int(0) : -1;
    if (st) st->Reset();
    return n;
  }

  // How many keys of the rung starting at `from` lie before `x` (x in that rung).
  int64_t CountInRung(int key, const OrderKey& from, const OrderKey& x) {
    std::string t = CountTable(key), c = Column(key);
    if (from.num == x.num && from.text == x.text) {
      Stmt* st = Q("SELECT count(*) FROM " + t + " WHERE " + c +
                   " = ?1 AND client >= ?2 AND client < ?3");
      if (!st) return -1;
      BindKey(st, 1, key, from);
      st->Bind(3, int64_t(x.client));
      return Count(st);
    }
    Stmt* st = Q("SELECT (SELECT count(*) FROM " + t + " WHERE " + c +
                 " = ?1 AND client >= ?2) + (SELECT count(*) FROM " + t + " WHERE " + c +
                 " > ?1 AND " + c + " < ?3) + (SELECT count(*) FROM " + t + " WHERE " + c +
                 " = ?3 AND client < ?4)");
    if (!st) return -1;
    BindKey(st, 1, key, from);
    BindKey(st, 3, key, x);
    return Count(st);
  }

  // The keys in order from `from` on, at most n of them.
  bool ScanFrom(int key, const OrderKey& from, int64_t n, std::vector<OrderKey>* out) {
    std::string t = CountTable(key), c = Column(key);
    Stmt* a = Q("SELECT " + c + ", client FROM " + t + " WHERE " + c +
                " = ?1 AND client >= ?2 ORDER BY client LIMIT ?3");
    Stmt* b = Q("SELECT " + c + ", client FROM " + t + " WHERE " + c + " > ?1 ORDER BY " + c +
                ", client LIMIT ?2");
    if (!a || !b) return false;
    BindKey(a, 1, key, from);
    a->Bind(3, n);
    while (a->Step() == SQLITE_ROW) out->push_back(RowKey(a, key));
    a->Reset();
    if (int64_t(out->size()) < n) {
      BindValue(b, 1, key, from);
      b->Bind(2, n - int64_t(out->size()));
      while (b->Step() == SQLITE_ROW) out->push_back(RowKey(b, key));
      b->Reset();
    }
    return true;
  }

  // The position of the key `offset` places after the rung start `from`; 0 when none.
  int32_t PosAt(int key, const OrderKey& from, int64_t offset) {
    std::string t = CountTable(key), c = Column(key);
    Stmt* a = Q("SELECT pos FROM " + t + " WHERE " + c +
                " = ?1 AND client >= ?2 ORDER BY client LIMIT 1 OFFSET ?3");
    if (!a) return 0;
    BindKey(a, 1, key, from);
    a->Bind(3, offset);
    int64_t pos = Count(a);
    if (pos >= 0) return int32_t(pos);
    Stmt* n = Q("SELECT count(*) FROM " + t + " WHERE " + c + " = ?1 AND client >= ?2");
    if (!n) return 0;
    BindKey(n, 1, key, from);
    int64_t before = Count(n);
    Stmt* b = Q("SELECT pos FROM " + t + " WHERE " + c + " > ?1 ORDER BY " + c +
                ", client LIMIT 1 OFFSET ?2");
    if (!b || before < 0) return 0;
    BindValue(b, 1, key, from);
    b->Bind(2, offset - before);
    pos = Count(b);
    return pos > 0 ? int32_t(pos) : 0;
  }

  // Keeps the ladders built since the last open or change, so that the next open need not
  // count the table again. Not inside another transaction; gives up at once when another
  // program is writing.
  void KeepLadders() {
    bool any = false;
    for (int k = 0; k <= 7; ++k) any = any || (ladders[k].Built() && !ladderKept[k]);
    if (!any || m.readOnly || !store.Counted() || m.txDepth > 0 || m.readDepth > 0) return;
    sqlite3_busy_timeout(m.db, 0);
    {
      ClientDb::Transaction tx(owner);
      if (tx.ok()) {
        Sync();  // another program's changes since: what was counted is dropped, not kept
        int64_t version = store.Version();
        // Only counts of the file as it is now: not when it was changed behind this object.
        bool saved = version >= 0 && version == countedVersion;
        for (int k = 0; k <= 7 && saved; ++k)
          if (ladders[k].Built() && !ladderKept[k]) saved = store.Save(k, version, ladders[k]);
        if (saved) tx.Commit();
      }
    }
    sqlite3_busy_timeout(m.db, ClientDb::BusyWait());
  }

  // A key joined (+1) or left (-1) the set of a key whose ladder is built.
  void Adjust(int key, const OrderKey& k, int64_t delta) {
    RankLadder& l = ladders[key];
    if (!l.Built()) return;
    ladderKept[key] = false;
    size_t r = l.RungOf(k);
    l.Add(r, delta);
    if (l.Count(r) > kSplitAt) {
      std::vector<OrderKey> keys;
      if (!ScanFrom(key, l.Start(r), l.Count(r), &keys) || int64_t(keys.size()) != l.Count(r)) {
        l.Clear();  // the counts no longer match the file: build again when next needed
        return;
      }
      std::vector<OrderKey> starts{l.Start(r)};
      std::vector<int64_t> counts{0};
      for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && i % kRung == 0) {
          starts.push_back(keys[i]);
          counts.push_back(0);
        }
        ++counts.back();
      }
      l.Split(r, std::move(starts), counts);
    } else if (delta < 0 && int64_t(l.Rungs()) > 2 * (l.Total() / kRung) + 16) {
      l.Clear();  // mostly empty rungs after many deletions: build again when next needed
    }
  }

  void AdjustAll(const OrderKey (&keys)[kKeys], int64_t delta) {
    for (int k = 0; k <= 7; ++k)
      if (ladders[k].Built()) Adjust(k, keys[k], delta);
  }

  // The position's record changed or went: a step from it starts from what it holds now.
  void Forget(int32_t pos) {
    for (auto& k : marks)
      if (k.pos == pos) k = Mark();
  }

  // Takes a record as the current one, as it was just written at `pos`.
  void Wrote(const KxDbRec_t& r, int32_t pos) {
    cur = r;
    curPos = pos;
    curLength = KxDbRec_t::kSize;
    for (int k = 0; k <= 7; ++k) curKeys[k] = KeyOf(r, k);
    curHasItem = false;
  }

  // ---- changes ---------------------------------------------------------------------------

  Stmt* Bound(const std::string& sql, const KxDbRec_t& r) {
    Stmt* st = Q(sql);
    if (!st) return nullptr;
    st->Bind(1, int64_t(r.Client()));
    for (int k = 1; k <= 7; ++k) BindValue(st, k + 1, k, KeyOf(r, k));
    st->Bind(9, std::string_view(reinterpret_cast<const char*>(r.bytes), KxDbRec_t::kSize));
    return st;
  }

  std::string InsertSql() const {
    return "INSERT INTO " + table +
           "(client, k1, k2, k3, k4, k5, k6, k7, rec) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
  }

  int Insert(const uint8_t* bytes, int32_t* pos) {
    EndWalks();  // a walk reads on from where it was, not through what changes
    Sync();
    if (m.readOnly || !EnsureTable(true)) return kBtrIoError;
    KxDbRec_t r;
    std::memcpy(r.bytes, bytes, KxDbRec_t::kSize);
    ClientDb::Transaction tx(owner);
    if (!tx.ok()) return kBtrIoError;
    Stmt* st = Bound(InsertSql(), r);
    if (!st) return kBtrIoError;
    int rc = st->Step();
    st->Reset();
    if (rc == SQLITE_CONSTRAINT) {
      tx.Commit();  // nothing was changed
      return kBtrDuplicate;
    }
    if (rc != SQLITE_DONE) return kBtrIoError;
    int32_t newPos = int32_t(sqlite3_last_insert_rowid(m.db));
    if (!tx.Commit()) return kBtrIoError;
    Changed();
    ItemsFollowed();  // a new record has no item
    Wrote(r, newPos);
    AdjustAll(curKeys, +1);
    if (pos) *pos = newPos;
    return kBtrOk;
  }

  int Update(int32_t pos, const uint8_t* bytes) {
    EndWalks();
    Sync();
    if (m.readOnly || !EnsureTable(false)) return m.readOnly ? kBtrIoError : kBtrInvalidPosition;
    if (!Load(0, pos)) return kBtrInvalidPosition;
    KxDbRec_t r;
    std::memcpy(r.bytes, bytes, KxDbRec_t::kSize);
    OrderKey old[kKeys];
    std::copy(std::begin(curKeys), std::end(curKeys), old);
    ClientDb::Transaction tx(owner);
    if (!tx.ok()) return kBtrIoError;
    Stmt* st = Bound("UPDATE " + table +
                         " SET client = ?1, k1 = ?2, k2 = ?3, k3 = ?4, k4 = ?5, k5 = ?6,"
                         " k6 = ?7, k7 = ?8, rec = ?9 WHERE pos = ?10",
                     r);
    if (!st) return kBtrIoError;
    st->Bind(10, int64_t(pos));
    int rc = st->Step();
    st->Reset();
    if (rc == SQLITE_CONSTRAINT) {
      tx.Commit();
      return kBtrDuplicate;
    }
    if (rc != SQLITE_DONE) return kBtrIoError;
    if (!tx.Commit()) return kBtrIoError;
    Changed();
    // The record's item keeps its text and takes the new client number.
    if (size_t place = sortItems.Of(pos); place != SortItems::npos)
      sortItems.SetClient(place, r.Client());
    ItemsFollowed();
    Forget(pos);
    for (int k = 0; k <= 7; ++k) {
      if (!ladders[k].Built()) continue;
      OrderKey a = old[k], b = KeyOf(r, k);
      if (a == b) continue;
      Adjust(k, a, -1);
      Adjust(k, b, +1);
    }
    Wrote(r, pos);
    return kBtrOk;
  }

  int Delete(int32_t pos) {
    EndWalks();
    Sync();
    if (m.readOnly || !EnsureTable(false)) return m.readOnly ? kBtrIoError : kBtrInvalidPosition;
    if (!Load(0, pos)) return kBtrInvalidPosition;
    OrderKey old[kKeys];
    std::copy(std::begin(curKeys), std::end(curKeys), old);
    ClientDb::Transaction tx(owner);
    if (!tx.ok()) return kBtrIoError;
    Stmt* st = Q("DELETE FROM " + table + " WHERE pos = ?1");
    if (!st) return kBtrIoError;
    st->Bind(1, int64_t(pos));
    int rc = st->Step();
    st->Reset();
    if (rc != SQLITE_DONE) return kBtrIoError;
    if (!tx.Commit()) return kBtrIoError;
    Changed();
    // The item is set aside: it comes back if the deletion is rolled back.
    if (size_t place = sortItems.Of(pos); place != SortItems::npos) sortItems.SetInUse(place, false);
    ItemsFollowed();
    curPos = 0;
    Forget(pos);
    AdjustAll(old, -1);
    return kBtrOk;
  }

  int InsertAll(const std::function<bool(KxDbRec_t*)>& next, int64_t* count) {
    if (count) *count = 0;
    EndWalks();
    Sync();
    if (m.readOnly || !EnsureTable(true)) return kBtrIoError;
    ClientDb::Transaction tx(owner);
    if (!tx.ok()) return kBtrIoError;
    Stmt* any = Q("SELECT 1 FROM " + table + " LIMIT 1");
    bool empty = Count(any) < 0;
    std::string drop;
    for (int k = 1; k <= 7; ++k) drop += "DROP INDEX IF EXISTS " + table + "_k" + std::to_string(k) + ";";
    if (empty && (!m.Exec(drop) || !store.PauseCounting())) return kBtrIoError;
    int64_t n = 0;
    KxDbRec_t r;
    for (;;) {
      r = KxDbRec_t();
      if (!next(&r)) break;
      Stmt* st = Bound(InsertSql(), r);
      if (!st) return kBtrIoError;
      int rc = st->Step();
      st->Reset();
      if (rc == SQLITE_CONSTRAINT) return kBtrDuplicate;
      if (rc != SQLITE_DONE) return kBtrIoError;
      ++n;
    }
    if (empty && (!m.Exec(CreateIndexes()) || !store.ResumeCounting())) return kBtrIoError;
    if (!tx.Commit()) return kBtrIoError;
    DropCaches();
    itemsVersion = kUnknown;  // the new records have no items; the counter moved by n or 1
    if (count) *count = n;
    return kBtrOk;
  }
};

CBtrvEx::CBtrvEx(ClientDb& db, int plan, int year)
    : impl_(std::make_unique<Impl>(db, plan, year)) {
  impl_->EnsureTable(!impl_->m.readOnly);
}

CBtrvEx::~CBtrvEx() { impl_->KeepLadders(); }

int CBtrvEx::Plan() const { return impl_->plan; }
int CBtrvEx::Year() const { return impl_->year; }

int64_t CBtrvEx::RecordCount() {
  Impl& d = *impl_;
  d.Sync();
  if (!d.EnsureTable(false)) return 0;
  if (d.ladders[0].Built()) return d.ladders[0].Total();
  int64_t n = d.Count(d.Q("SELECT count(*) FROM " + d.table));
  return n < 0 ? 0 : n;
}

int CBtrvEx::GetFirst(int key, uint8_t* rec, int len, int32_t* pos) {
  return impl_->End(key, true, rec, len, pos);
}

int CBtrvEx::GetLast(int key, uint8_t* rec, int len, int32_t* pos) {
  return impl_->End(key, false, rec, len, pos);
}

int CBtrvEx::GetEqual(int key, const KeyValue& v, uint8_t* rec, int len, int32_t* pos) {
  return impl_->SeekOn(key, Impl::Seek::kEqual, v, rec, len, pos);
}

int CBtrvEx::GetGreaterOrEqual(int key, const KeyValue& v, uint8_t* rec, int len,
                               int32_t* pos) {
  return impl_->SeekOn(key, Impl::Seek::kGreaterOrEqual, v, rec, len, pos);
}

int CBtrvEx::GetLessOrEqual(int key, const KeyValue& v, uint8_t* rec, int len, int32_t* pos) {
  return impl_->SeekOn(key, Impl::Seek::kLessOrEqual, v, rec, len, pos);
}

int CBtrvEx::GetNext(int key, int32_t* pos, uint8_t* rec, int len) {
  return impl_->Step(key, true, pos, rec, len);
}

int CBtrvEx::GetPrevious(int key, int32_t* pos, uint8_t* rec, int len) {
  return impl_->Step(key, false, pos, rec, len);
}

int CBtrvEx::GetDirect(int key, int32_t pos, uint8_t* rec, int len) {
  Impl& d = *impl_;
  if (!ValidKey(key)) return kBtrInvalidKey;
  if (!d.Readable(key) || !d.Load(key, pos)) return kBtrInvalidPosition;
  return Deliver(d.cur, rec, len);
}

uint64_t CBtrvEx::ChangeMark() {
  impl_->Sync();
  return impl_->changeMark;
}

int CBtrvEx::ReadClient(int32_t client, uint8_t* rec, int len, int32_t* pos) {
  return GetEqual(0, KeyValue::Number(client), rec, len, pos);
}

int CBtrvEx::GetPercentage(int key, int32_t pos, int* percentage) {
  Impl& d = *impl_;
  if (!ValidKey(key)) return kBtrInvalidKey;
  if (!d.Readable(key)) return kBtrInvalidPosition;
  if (key == kExtraKey) {
    // Items in use are those of the records there: the rank needs no read of the record.
    size_t place = d.sortItems.Of(pos);
    if (place == SortItems::npos || !d.sortItems.InUse(place)) return kBtrInvalidPosition;
    if (percentage) *percentage = PercentOfRank(d.sortItems.Rank(place), d.sortItems.InUse() - 1);
    return kBtrOk;
  }
  if (!d.Load(key, pos)) return kBtrInvalidPosition;
  OrderKey k = d.curKeys[key];
  if (!d.EnsureLadder(key)) return kBtrIoError;
  RankLadder& l = d.ladders[key];
  size_t r = l.RungOf(k);
  int64_t inRung = d.CountInRung(key, l.Start(r), k);
  if (inRung < 0) return kBtrIoError;
  if (percentage) *percentage = PercentOfRank(l.Before(r) + inRung, l.Total() - 1);
  return kBtrOk;
}

int CBtrvEx::GetByPercentage(int key, int percentage, uint8_t* rec, int len, int32_t* pos) {
  Impl& d = *impl_;
  if (!ValidKey(key)) return kBtrInvalidKey;
  if (!d.Readable(key)) return kBtrEndOfFile;
  if (key == kExtraKey) {
    int64_t last = d.sortItems.InUse() - 1;
    if (last < 0) return kBtrEndOfFile;
    return d.ReadItem(d.sortItems.AtRank(RankOfPercent(percentage, last)), true, rec, len, pos,
                      kBtrIoError);
  }
  if (!d.EnsureLadder(key)) return kBtrIoError;
  RankLadder& l = d.ladders[key];
  int64_t last = l.Total() - 1;
  if (last < 0) return kBtrEndOfFile;
  int64_t rank = RankOfPercent(percentage, last);
  auto [r, offset] = l.Locate(rank);
  int32_t at = d.PosAt(key, l.Start(r), offset);
  if (at == 0) {
    // The counts disagree with the file (it was changed behind this object): count again.
    l.Clear();
    if (!d.EnsureLadder(key) || l.Total() == 0) return kBtrIoError;
    last = l.Total() - 1;
    rank = RankOfPercent(percentage, last);
    std::tie(r, offset) = l.Locate(rank);
    at = d.PosAt(key, l.Start(r), offset);
  }
  if (at == 0 || !d.Load(key, at)) return kBtrIoError;
  if (pos) *pos = at;
  return Deliver(d.cur, rec, len);
}

int CBtrvEx::ClearExtraKeys() {
  Impl& d = *impl_;
  d.sortItems.Clear();
  d.itemsVersion = Impl::kUnknown;
  d.marks[kExtraKey] = Impl::Mark();
  d.curHasItem = false;
  return kBtrOk;
}

int CBtrvEx::AddExtraKey(const char* text, int len, uint32_t sumIndex) {
  Impl& d = *impl_;
  if (!d.Readable(kExtraKey)) return kBtrNotFound;
  Stmt* st = d.Q("SELECT pos, client FROM " + d.table + " WHERE k7 = ?1 ORDER BY client LIMIT 1");
  if (!st) return kBtrIoError;
  st->Bind(1, int64_t(sumIndex));
  if (st->Step() != SQLITE_ROW) {
    st->Reset();
    return kBtrNotFound;
  }
  int64_t pos = st->Int(0), client = st->Int(1);
  st->Reset();
  d.sortItems.Add(int32_t(pos), int32_t(client),
                  std::string_view(text ? text : "", text && len > 0 ? size_t(len) : 0));
  d.marks[kExtraKey] = Impl::Mark();
  if (d.curPos == int32_t(pos)) d.curHasItem = false;
  return kBtrOk;
}

int CBtrvEx::SetExtraKeys(SortItems&& items, const std::function<bool()>& keepGoing) {
  Impl& d = *impl_;
  if (!d.Readable(kExtraKey)) return kBtrNotFound;
  items.Size();  // puts them in order
  if (keepGoing && !keepGoing()) return kBtrIoError;
  d.sortItems = std::move(items);
  d.marks[kExtraKey] = Impl::Mark();
  d.curHasItem = false;
  d.itemsVersion = Impl::kUnknown;
  if (d.m.Held())
    d.itemsVersion = d.store.Version();  // the items come from the records of this snapshot
  else
    d.MatchItems();  // records may have gone since the items were made
  return kBtrOk;
}

int CBtrvEx::ForEachRecord(const std::function<bool(const KxDbRec_t&, int32_t pos)>& each) {
  Impl& d = *impl_;
  if (!d.Readable(0)) return kBtrOk;
  Stmt* st = d.Q("SELECT pos, rec FROM " + d.table + " ORDER BY pos");
  if (!st) return kBtrIoError;
  KxDbRec_t r;
  int rc;
  while ((rc = st->Step()) == SQLITE_ROW) {
    std::string_view blob = st->Blob(1);
    r = KxDbRec_t();
    if (!blob.empty()) std::memcpy(r.bytes, blob.data(), std::min(blob.size(), sizeof r.bytes));
    if (!each(r, int32_t(st->Int(0)))) break;
  }
  st->Reset();
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? kBtrOk : kBtrIoError;
}

int64_t CBtrvEx::DamagedRecords() const { return int64_t(impl_->damaged.size()); }

int CBtrvEx::Insert(const uint8_t* rec, int32_t* pos) { return impl_->Insert(rec, pos); }
int CBtrvEx::Update(int32_t pos, const uint8_t* rec) { return impl_->Update(pos, rec); }
int CBtrvEx::Delete(int32_t pos) { return impl_->Delete(pos); }

int CBtrvEx::InsertAll(const std::function<bool(KxDbRec_t*)>& next, int64_t* count) {
  return impl_->InsertAll(next, count);
}

}  // namespace kx
