// The desktop host's session with the client list module: the practice's setup block and
// client database opened for changes, the database registered as the host's open client file,
// InitCListDLL with the desktop's host application, and the list's document opened through
// the module's template for the session's return type and year. One session (one list
// document) at a time.
#pragma once

#include <memory>
#include <string>

#include "clist/model/cl_doc.h"
#include "clist/model/suite_context.h"
#include "platform/doc_templates.h"
#include "platform/host_app.h"
#include "platform/live_objects.h"

namespace kx {
class ClientDb;
class SetupFile;
}  // namespace kx

namespace kx::host {

class GuiSession {
 public:
  // Null and `error` when the practice cannot be opened or the list not created. `app` (its
  // templates are replaced by the session's own) must outlive the session.
  static std::unique_ptr<GuiSession> Open(const std::string& folder,
                                          const clist::SuiteSession& session, HostApp app,
                                          std::string* error);
  ~GuiSession();

  clist::CClDoc& Doc() { return *doc_; }
  ClientDb& Db() { return *db_; }
  const SetupFile& Setup() const { return *setup_; }
  clist::SuiteContext& Context() { return context_; }
  HostApp& App() { return app_; }

 private:
  GuiSession() = default;

  std::unique_ptr<SetupFile> setup_;
  std::unique_ptr<ClientDb> db_;
  std::unique_ptr<LiveObjectId<ClientDb>> dbId_;
  DocTemplateRegistry templates_;
  HostApp app_;
  clist::SuiteContext context_;
  std::unique_ptr<Document> document_;
  clist::CClDoc* doc_ = nullptr;
};

}  // namespace kx::host
