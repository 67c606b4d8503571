// A practice for the document tests: a setup block and a client database in a temporary
// folder, the database registered as the host's open client file, and a recording host that
// answers each change-client message as a real host does (SetCurrentClient), keeping a copy of
// each record it was sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cl_doc.h"
#include "clist_module.h"
#include "platform/headless_app.h"
#include "platform/live_objects.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/kx_db_rec.h"
#include "suite/scratch_dir.h"
#include "suite/setup_file.h"
#include "suite/sum_rec.h"
#include "suite_context.h"

namespace kx::clist::testing {

constexpr int kDocYear = 2025;

struct DocClient {
  int32_t client = 0;
  const char* surname = "";
  const char* given = "";
  const char* user = "ADM";
  int32_t number = 0;       // insurance or business number
  const char* phone = "";
  uint32_t status = 0;      // status bits of the summary
  bool noFileId = false;    // a record whose file id is 0 (written directly)
  int32_t fileId = 0;       // the family; 0: the client's own
  int role = 1;             // 1 head, 2 spouse, 3 dependant
};

class DocPractice {
 public:
  explicit DocPractice(int plan = kPlanT1) : plan_(plan) {
    std::string error;
    db_ = ClientDb::Open(ClientDb::PathInFolder(dir_.Path()), ClientDb::Mode::kCreateIfMissing,
                         &error);
    EXPECT_TRUE(db_) << error;
    id_ = std::make_unique<LiveObjectId<ClientDb>>(db_.get());
    block_.SetPlan(plan);
    block_.SetYear(kDocYear);
    block_.SetUserId("ADM");
    block_.SetNumber(SetupBlock::kUserRights,
                     SetupBlock::kRightAllUsers | SetupBlock::kRightActivate |
                         SetupBlock::kRightDelete | SetupBlock::kRightAllVerified);
    block_.SetNumber(SetupBlock::kNewClientLow, 1);
    block_.SetNumber(SetupBlock::kNewClientHigh, 99999999);
    block_.SetNumber(SetupBlock::kClientFileHandle, id_->id());
    block_.SetLanguage('E');
    context_.app = host.app();
    host.window.OnMessage(kMsgChangeClient, [this](const Message& m) {
      const auto* rec = reinterpret_cast<const ClientTransfer_t*>(m.lParam);
      changes.push_back(*rec);
      if (answer && ClistDll().document) ClistDll().document->SetCurrentClient(rec);
      return LResult(0);
    });
  }

  void Add(std::initializer_list<DocClient> clients) {
    CKxDb* kx = db_->Clients(plan_, kDocYear);
    for (const DocClient& c : clients) {
      KxDbRec_t rec;
      rec.SetClient(c.client);
      rec.SetUser(c.user);
      if (plan_ == kPlanT1) rec.SetT1Name(c.surname, c.given);
      else rec.SetName(c.surname);
      rec.SetNumber(c.number);
      rec.SetFileId(c.fileId);
      if (c.noFileId) {
        rec.SetFileId(0);
        int32_t pos = 0;
        EXPECT_EQ(db_->RecordFile(plan_, kDocYear)->Insert(rec.bytes, &pos), 0);
        CFamMem head;
        head.client = c.client;
        head.role = 1;
        EXPECT_TRUE(db_->Families(plan_)->AddMembers(kDocYear, {{0, head}}));
        continue;
      }
      SumRec_t sum;
      sum.SetYear(kDocYear);
      sum.SetNumber(c.number);
      sum.Set(SumRec_t::kPhone1, c.phone);
      sum.SetStatus(c.status);
      EXPECT_EQ(kx->AddClient(&rec, &sum, c.role), 0) << c.client;
    }
  }

  // The current client of the setup block when the list opens.
  void SetStart(int32_t client, int32_t fileId) {
    block_.SetNumber(SetupBlock::kCurrentClient, client);
    block_.SetNumber(SetupBlock::kCurrentFileId, fileId);
  }
  SetupBlock& Block() { return block_; }
  // Writes the setup block again, as the suite's setup does while the list is open.
  void RewriteSetup() {
    std::string error;
    EXPECT_TRUE(SetupFile::Create(dir_.Path(), block_, &error)) << error;
  }

  // Writes the setup block and opens the list's document.
  std::unique_ptr<CClDoc> Open() {
    std::string error;
    EXPECT_TRUE(SetupFile::Create(dir_.Path(), block_, &error)) << error;
    setup_ = SetupFile::Open(dir_.Path(), &error);
    context_.setup = setup_.get();
    return std::make_unique<CClDoc>(&context_);
  }

  // The clients of the window's rows, from row 0 to the empty one.
  static std::vector<int32_t> Rows(const CClDoc& doc) {
    std::vector<int32_t> out;
    int32_t fileId = 0, client = 0;
    for (unsigned r = 0; doc.GetClientForRow(r, &fileId, &client) && client > 0; ++r)
      out.push_back(client);
    return out;
  }

  ClientDb& Db() { return *db_; }
  SuiteContext& Context() { return context_; }
  const std::string& Folder() const { return dir_.Path(); }

  HeadlessApp host;
  std::vector<ClientTransfer_t> changes;  // every 32778 record, as sent
  bool answer = true;                     // the host answers with SetCurrentClient

 private:
  int plan_;
  ScratchDir dir_;
  std::unique_ptr<ClientDb> db_;
  std::unique_ptr<LiveObjectId<ClientDb>> id_;
  SetupBlock block_;
  std::unique_ptr<SetupFile> setup_;
  SuiteContext context_;
};

}  // namespace kx::clist::testing
