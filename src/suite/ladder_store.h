// LadderStore: the rank ladders of one record table, kept in the database beside the table so
// that a later open trusts them instead of counting the table again. The file keeps a change
// counter of the table itself (triggers on the table: every writer moves it), and a kept
// ladder is taken only while the counter still holds the value it was counted at.
#pragma once

#include <cstdint>
#include <string>

#include "client_db_impl.h"

namespace kx {

class RankLadder;

class LadderStore {
 public:
  LadderStore(ClientDb& db, std::string table);

  // Whether the table's changes are counted; makes the counter and its triggers when they are
  // missing and `create` is set (a writable database). Call outside any read snapshot.
  bool Prepare(bool create);
  bool Counted() const { return counted_; }
  // The counter now (read in the caller's snapshot); -1 when the changes are not counted.
  int64_t Version();
  // The ladder of a key kept at `version`; false (the ladder empty) when none is kept at it
  // or what is kept is damaged.
  bool Load(int key, int64_t version, RankLadder* ladder);
  // Keeps a ladder counted at `version` (inside the caller's transaction).
  bool Save(int key, int64_t version, const RankLadder& ladder);
  // Around a bulk load into an empty table, inside its transaction: the triggers go, and come
  // back with one step of the counter for the whole load.
  bool PauseCounting();
  bool ResumeCounting();

 private:
  std::string Trigger(const char* what) const;
  std::string CreateTriggers() const;

  ClientDb& owner_;
  ClientDb::Impl& m_;
  std::string table_;
  bool counted_ = false;
};

}  // namespace kx
