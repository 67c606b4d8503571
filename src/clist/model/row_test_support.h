// A small practice for the row builder and row window tests: clients with their summary
// records made from a table, the module state and settings of a list over them, a filter
// catalogue and marks that the test scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "list_row.h"
#include "module_state.h"
#include "row_builder.h"
#include "clist/common/settings.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/kx_db.h"
#include "suite/kx_db_rec.h"
#include "suite/scratch_dir.h"
#include "suite/sum_file.h"

namespace kx::clist::testing {

constexpr int kListYear = 2025;

// One client of the table. T1 names are surname and given name; other plans use `surname`.
struct Person {
  int32_t client = 0;
  const char* surname = "";
  const char* given = "";
  int32_t fileId = 0;  // 0: a family of its own
  int role = 1;        // 1 head, 2 spouse, 3 dependant, 4 other dependant
  const char* user = "ADM";
  int32_t number = 0;  // insurance or business number
  const char* phone = "";
  const char* priorPhone = nullptr;  // a summary of the year before with this first telephone
  bool withSum = true;
  bool restricted = false;
};

class FakeFilters : public ListFilters {
 public:
  struct Entry {
    std::string preparer;
    std::function<bool(const KxDbRec_t&)> passes;  // null: every client
  };
  std::vector<Entry> entries{Entry{}};  // filter 0: none
  int active = 0;

  int Count() override { return int(entries.size()); }
  bool Activate(int id, std::string* preparer) override {
    if (id < 0 || id >= Count()) return false;
    active = id;
    *preparer = entries[size_t(id)].preparer;
    return true;
  }
  RecordFilter* Active() override { return &test_; }

 private:
  struct Test : RecordFilter {
    FakeFilters* owner;
    explicit Test(FakeFilters* o) : owner(o) {}
    bool ClientPasses(const uint8_t* record, int) override {
      const auto& f = owner->entries[size_t(owner->active)].passes;
      KxDbRec_t r;
      std::memcpy(r.bytes, record, KxDbRec_t::kSize);
      return !f || f(r);
    }
  } test_{this};
};

class FakeMarks : public RowMarks {
 public:
  std::set<int32_t> clients;
  int sortKind = 0;
  bool IsMarked(const CListRow& row) override { return clients.count(row.client) > 0; }
  void SetMarkSortKind(int kind) override { sortKind = kind; }
};

class ListPractice {
 public:
  explicit ListPractice(int plan = kPlanT1) {
    std::string error;
    db_ = ClientDb::Open(ClientDb::PathInFolder(dir_.Path()), ClientDb::Mode::kCreateIfMissing,
                         &error);
    EXPECT_TRUE(db_) << error;
    settings.plan = plan;
    settings.year = kListYear;
    settings.userId = "ADM ";
    settings.rights = 0x0001;  // sees every user's clients
    settings.dataPath = dir_.Path() + "/";
    Module().Reset();
    Module().year = kListYear;
    Module().sumFiles = Sums();
    Module().SetUserId(settings.userId);
  }
  ~ListPractice() { Module().Reset(); }

  void Add(const std::vector<Person>& people) {
    size_t i = 0;
    int64_t count = 0;
    int st = db_->Clients(settings.plan, kListYear)->AddClients(
        [&](CKxDb::NewClient* c) {
          if (i == people.size()) return false;
          const Person& p = people[i++];
          c->rec.SetClient(p.client);
          if (settings.plan == kPlanT1) c->rec.SetT1Name(p.surname, p.given);
          else c->rec.SetName(p.surname);
          c->rec.SetUser(p.user);
          c->rec.SetFileId(p.fileId ? p.fileId : p.client);
          c->rec.SetNumber(p.number);
          c->rec.SetRestricted(p.restricted);
          c->role = p.role;
          c->withSum = p.withSum;
          if (settings.plan == kPlanT1) {
            c->sum.Set(SumRec_t::kSurname, p.surname);
            c->sum.Set(SumRec_t::kGiven, p.given);
          } else {
            c->sum.Set(SumRec_t::kName, p.surname);
          }
          c->sum.Set(SumRec_t::kUser, p.user);
          c->sum.SetNumber(p.number);
          c->sum.SetFlagFields(p.restricted, p.role, false, 0);
          c->sum.Set(SumRec_t::kPhone1, p.phone);
          if (p.priorPhone) {
            c->withPriorSum = true;
            c->priorSum = c->sum;
            c->priorSum.Set(SumRec_t::kPhone1, p.priorPhone);
          }
          return true;
        },
        &count);
    EXPECT_EQ(st, kBtrOk);
  }

  // Changes a client's summary record of the list year.
  void EditSum(int32_t client, const std::function<void(SumRec_t&)>& edit) {
    KxDbRec_t rec;
    ASSERT_TRUE(db_->Clients(settings.plan, kListYear)->GetKxDbRec(client, &rec));
    CSumFile* f = Sums()->OpenOrCreate(kListYear);
    CSumRec s;
    ASSERT_EQ(f->Read(rec.SumIndex(), &s), kBtrOk);
    edit(s);
    ASSERT_EQ(f->Write(s), kBtrOk);
  }

  ClientDb& Db() { return *db_; }
  CBtrvEx* File() { return db_->RecordFile(settings.plan, kListYear); }
  CSumFileMgr* Sums() { return db_->Summaries(settings.plan); }
  const std::string& Folder() const { return dir_.Path(); }
  RowSource Source() {
    RowSource s;
    s.settings = &settings;
    s.summaries = Sums();
    s.clients = db_->Clients(settings.plan, kListYear);
    s.filters = &filters;
    s.marks = &marks;
    return s;
  }

  Settings settings;
  FakeFilters filters;
  FakeMarks marks;

 private:
  ScratchDir dir_;
  std::unique_ptr<ClientDb> db_;
};

}  // namespace kx::clist::testing
