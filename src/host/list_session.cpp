/*
 * Builds a list session step by step and takes it down in a safe order. Open fills the members
 * from the setup file up to the document, each step using what the earlier ones made; a failing
 * step returns null and the half-built session releases what it holds. The context points into the
 * session's own members, so they must stay in place for as long as the module uses it.
 */
#include "list_session.h"

#include "clist/model/clist_module.h"
#include "clist/model/list_objects.h"
#include "suite/btrv_file.h"
#include "suite/log_error.h"
#include "practice_policy.h"
#include "suite/setup_file.h"

namespace kx::host {

std::unique_ptr<ListSession> ListSession::Open(const std::string& folder,
                                               const clist::SuiteSession& session, HostApp app,
                                               ClientDb::Mode mode, std::string* error) {
  std::unique_ptr<ListSession> s(new ListSession());
  s->setup_ = SetupFile::OpenWhole(folder, error);
  if (!s->setup_) return nullptr;
  SetErrorLogFolder(s->setup_->Folder());
  s->db_ = ClientDb::Open(ClientDb::PathInFolder(folder), mode, error);
  if (!s->db_) return nullptr;

  // The open client file reaches the module by its registry id in the setup block.
  s->dbId_ = std::make_unique<LiveObjectId<ClientDb>>(s->db_.get());
  const SetupField handle[] = {SetupBlock::kClientFileHandle};
  SetupBlock block;
  if (s->setup_->ReadFields(handle, &block, error) != kSetupDone) return nullptr;
  // The setup block is written only when the stored id differs, so an id that already matches
  // costs a read and no write.
  if (block.Unsigned(SetupBlock::kClientFileHandle) != s->dbId_->id()) {
    block.SetNumber(SetupBlock::kClientFileHandle, s->dbId_->id());
    if (s->setup_->WriteFields(block, handle, error) != kSetupDone) return nullptr;
  }

  s->app_ = app;
  // Set on the session's copy before InitCListDLL, since OpenDocument below looks in this same
  // registry for the list's template.
  s->app_.templates = &s->templates_;
  s->context_.setup = s->setup_.get();
  s->context_.app = &s->app_;
  s->context_.session = session;
  s->policy_ = LoadPracticePolicy(s->setup_->Folder());
  s->context_.policy = &s->policy_;
  if (!clist::InitCListDLL(&s->context_)) {
    if (error) *error = "the client list module could not be initialised";
    return nullptr;
  }
  s->document_ = s->templates_.OpenDocument(clist::kClientListTemplateId);
  s->doc_ = dynamic_cast<clist::CClDoc*>(s->document_.get());
  if (!s->doc_ || !s->doc_->Objects() || !s->doc_->Objects()->window) {
    if (error) *error = "the client list cannot be opened (see " + ErrorLogPath() + ")";
    return nullptr;
  }
  return s;
}

// The document goes first, while the context, policy, templates and database it was opened with
// still exist.
ListSession::~ListSession() {
  document_.reset();
  doc_ = nullptr;
}

// Plan and year come from the document's settings at each call; when no record file is returned
// for them the count is 0.
int64_t ListSession::DamagedRecords() {
  const clist::Settings& settings = doc_->Objects()->settings;
  CBtrvEx* file = db_->RecordFile(settings.plan, settings.year);
  return file ? file->DamagedRecords() : 0;
}

}  // namespace kx::host
