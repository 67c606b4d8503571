// The command-line host's session with the client list module: a list session (as the
// desktop host has it) over a host application without a screen. The host answers each
// change-client message as the desktop host does (SetCurrentClient) and keeps the last record
// it was sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clist/model/cl_doc.h"
#include "host/list_session.h"
#include "platform/headless_app.h"

namespace kx::host {

class HeadlessListSession {
 public:
  // Null and `error` when the practice cannot be opened or the list not created. The client
  // database is opened read-only unless `mode` says otherwise.
  static std::unique_ptr<HeadlessListSession> Open(
      const std::string& folder, const clist::SuiteSession& session, std::string* error,
      ClientDb::Mode mode = ClientDb::Mode::kReadOnly);

  clist::CClDoc& Doc() { return list_->Doc(); }
  HeadlessApp& App() { return app_; }
  // The host application the module was given (a copy of App()'s, with its services).
  HostApp& ModuleApp() { return list_->App(); }
  // The record of the last change-client message, if any was sent.
  const std::optional<clist::ClientTransfer_t>& LastChange() const { return lastChange_; }
  // The message boxes shown since the last call, as UTF-8 lines, each after `prefix`.
  std::string TakeBoxes(std::string_view prefix = "");
  // Whether a box shown since the session opened was an error message.
  bool ErrorShown() const;
  // A line after `prefix` when the list's client file held damaged records (passed over):
  // the file, how many, and the log that names them; empty otherwise.
  std::string DamageNotice(std::string_view prefix = "");

 private:
  HeadlessListSession() = default;

  HeadlessApp app_;  // outlives the list session and its document
  std::unique_ptr<ListSession> list_;
  std::optional<clist::ClientTransfer_t> lastChange_;
  size_t boxesTaken_ = 0;
};

// Prints the message boxes `list` showed (when there is a session), then "<prefix><message>",
// on standard error, for a command that fails; returns 1.
int FailAfterBoxes(HeadlessListSession* list, const char* prefix, const std::string& message);

}  // namespace kx::host
