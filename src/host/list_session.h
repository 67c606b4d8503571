// A host's session with the client list module: the practice's setup block and client
// database opened, the database registered as the host's open client file (its registry id
// written to the setup block), InitCListDLL with the host's application, and the list's
// document opened through the module's template for the session's return type and year.
// One session (one list document) at a time.
#pragma once

#include <memory>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/model/korvax_policy.h"
#include "clist/model/suite_context.h"
#include "platform/doc_templates.h"
#include "platform/host_app.h"
#include "platform/live_objects.h"
#include "suite/client_db.h"

namespace kx {
class SetupFile;
}  // namespace kx

namespace kx::host {

class ListSession {
 public:
  // Null and `error` when the practice cannot be opened or the list not created. The session
  // keeps a copy of `app` whose templates are its own; what `app` points to must outlive it.
  // `mode` says how the client database is opened (read-only, or existing for changes).
  static std::unique_ptr<ListSession> Open(const std::string& folder,
                                           const clist::SuiteSession& session, HostApp app,
                                           ClientDb::Mode mode, std::string* error);
  ~ListSession();

  clist::CClDoc& Doc() { return *doc_; }
  ClientDb& Db() { return *db_; }
  const SetupFile& Setup() const { return *setup_; }
  clist::SuiteContext& Context() { return context_; }
  // The host application the module was given; a change reaches the module.
  HostApp& App() { return app_; }
  // How many damaged records the list's client file has passed over so far (each is named in
  // the error log).
  int64_t DamagedRecords();

 private:
  ListSession() = default;

  std::unique_ptr<SetupFile> setup_;
  std::unique_ptr<ClientDb> db_;
  std::unique_ptr<LiveObjectId<ClientDb>> dbId_;
  DocTemplateRegistry templates_;
  HostApp app_;
  clist::cKorvaxPolicy policy_;
  clist::SuiteContext context_;
  std::unique_ptr<Document> document_;
  clist::CClDoc* doc_ = nullptr;
};

}  // namespace kx::host
