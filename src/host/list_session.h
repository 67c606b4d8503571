// The command-line host's session with the client list module, as the desktop host has it:
// the practice's setup block and client database opened, the database registered as the
// host's open client file (its registry id written to the setup block), a host application
// without a screen, InitCListDLL, and the list's document opened through the module's
// template. The host answers each change-client message as the desktop host does
// (SetCurrentClient) and keeps the last record it was sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clist/model/cl_doc.h"
#include "clist/model/suite_context.h"
#include "platform/headless_app.h"
#include "platform/live_objects.h"

namespace kx {
class ClientDb;
class SetupFile;
}  // namespace kx

namespace kx::host {

class ListSession {
 public:
  // Null and `error` when the practice cannot be opened or the list not created.
  static std::unique_ptr<ListSession> Open(const std::string& folder,
                                           const clist::SuiteSession& session,
                                           std::string* error);
  ~ListSession();

  clist::CClDoc& Doc() { return *doc_; }
  HeadlessApp& App() { return app_; }
  // The record of the last change-client message, if any was sent.
  const std::optional<clist::ClientTransfer_t>& LastChange() const { return lastChange_; }
  // The message boxes shown since the last call, as UTF-8 lines, each after `prefix`.
  std::string TakeBoxes(std::string_view prefix = "");

 private:
  ListSession() = default;

  std::unique_ptr<SetupFile> setup_;
  std::unique_ptr<ClientDb> db_;
  std::unique_ptr<LiveObjectId<ClientDb>> dbId_;
  HeadlessApp app_;
  clist::SuiteContext context_;
  std::unique_ptr<Document> document_;
  clist::CClDoc* doc_ = nullptr;
  std::optional<clist::ClientTransfer_t> lastChange_;
  size_t boxesTaken_ = 0;
};

}  // namespace kx::host
