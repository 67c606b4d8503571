// A small practice for the cursor tests: a temporary client database whose records come from a
// table, and walks that list what a cursor shows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db_trav.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/kx_db_rec.h"
#include "suite/scratch_dir.h"

namespace kx::clist::testing {

constexpr int kYear = 2025;

// One client of the table.
struct Client {
  int32_t client = 0;
  const char* user = "";
  const char* name = "";
  int32_t fileId = 0;
  int relationship = 0;
  bool restricted = false;
  int32_t number = 0;      // key 3
  int32_t date = 0;        // key 5
  uint32_t activity = 0;   // key 6
  uint32_t sumIndex = 0;   // key 7
};

inline KxDbRec_t RecordOf(const Client& c) {
  KxDbRec_t r;
  r.SetClient(c.client);
  r.SetUser(c.user);
  r.SetName(c.name);
  r.SetFileId(c.fileId ? c.fileId : c.client);
  r.SetRelationship(c.relationship);
  r.SetRestricted(c.restricted);
  r.SetNumber(c.number);
  r.SetDate(c.date);
  r.SetActivity(c.activity);
  r.SetSumIndex(c.sumIndex ? c.sumIndex : uint32_t(c.client));
  return r;
}

// The record a cursor hands out, as a database record.
inline KxDbRec_t Rec(const uint8_t* p) {
  KxDbRec_t r;
  if (p) std::memcpy(r.bytes, p, KxDbRec_t::kSize);
  return r;
}

class Practice {
 public:
  explicit Practice(int plan = kPlanT1) : plan_(plan) {
    std::string error;
    db_ = ClientDb::Open(ClientDb::PathInFolder(dir_.Path()), ClientDb::Mode::kCreateIfMissing,
                         &error);
    EXPECT_TRUE(db_) << error;
    if (db_) file_ = db_->RecordFile(plan, kYear);
    EXPECT_TRUE(file_);
  }

  void Add(std::initializer_list<Client> clients) {
    for (const Client& c : clients) Add(c);
  }
  int32_t Add(const Client& c) {
    KxDbRec_t r = RecordOf(c);
    int32_t pos = 0;
    EXPECT_EQ(file_->Insert(r.bytes, &pos), kBtrOk) << c.client;
    pos_[c.client] = pos;
    return pos;
  }
  int32_t Pos(int32_t client) const { return pos_.at(client); }

  ClientDb& Db() { return *db_; }
  CBtrvEx* File() { return file_; }
  int Plan() const { return plan_; }

 private:
  int plan_;
  ScratchDir dir_;
  std::unique_ptr<ClientDb> db_;
  CBtrvEx* file_ = nullptr;
  std::map<int32_t, int32_t> pos_;
};

// The client of the cursor's current record.
inline int32_t Current(CDbTrav& c) { return Rec(c.GetRecord(nullptr)).Client(); }

// Every client the cursor shows, from the first (forward) or the last.
inline std::vector<int32_t> Walk(CDbTrav& c, bool forward = true) {
  std::vector<int32_t> out;
  int status = -1;
  for (bool ok = c.SeekEnd(forward, nullptr, status); ok; ok = c.Step(forward, nullptr, status))
    out.push_back(Current(c));
  EXPECT_EQ(status, 0);
  return out;
}

}  // namespace kx::clist::testing
