/*
 * Opens a client list session over a screenless application and turns what that application
 * collected into text for a command line. Message boxes pile up in the application; TakeBoxes
 * hands out the new ones, while ErrorShown looks through them all.
 */
#include "headless_list_session.h"

#include <cstdio>

#include "clist/common/settings.h"
#include "clist/model/host_messages.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "suite/cp1252.h"
#include "suite/log_error.h"

namespace kx::host {

std::unique_ptr<HeadlessListSession> HeadlessListSession::Open(
    const std::string& folder, const clist::SuiteSession& session, std::string* error,
    ClientDb::Mode mode) {
  std::unique_ptr<HeadlessListSession> s(new HeadlessListSession());
  HeadlessListSession* self = s.get();
  // Set before the list is opened. While ListSession::Open runs, list_ is still null, so a message
  // sent then is recorded but not passed to the document. The raw pointer stays good because the
  // session is on the heap and does not move when its unique_ptr does.
  s->app_.window.OnMessage(clist::kMsgChangeClient, [self](const Message& m) {
    const auto* rec = reinterpret_cast<const clist::ClientTransfer_t*>(m.lParam);
    self->lastChange_ = *rec;
    if (self->list_) self->list_->Doc().SetCurrentClient(rec);
    return LResult(0);
  });
  s->list_ = ListSession::Open(folder, session, *s->app_.app(), mode, error);
  if (!s->list_) return nullptr;
  return s;
}

std::string HeadlessListSession::DamageNotice(std::string_view prefix) {
  const int64_t n = list_->DamagedRecords();
  if (n == 0) return {};
  const clist::Settings& settings = Doc().Objects()->settings;
  std::string log = ErrorLogPath().empty() ? "the error output" : ErrorLogPath();
  // One record reads "1 damaged client record was passed over", three read "3 damaged client
  // records were passed over".
  return std::string(prefix) + list_->Db().Path() + " (" + clist::PlanName(settings.plan) + " " +
         std::to_string(settings.year) + "): " + std::to_string(n) + " damaged client record" +
         (n == 1 ? " was" : "s were") + " passed over; " + log + " names them\n";
}

std::string HeadlessListSession::TakeBoxes(std::string_view prefix) {
  std::string out;
  const auto& boxes = app_.boxes.Boxes();
  // Only the index advances; the boxes stay in place, so ErrorShown still sees those already
  // taken.
  for (; boxesTaken_ < boxes.size(); ++boxesTaken_)
    out += std::string(prefix) + Cp1252ToUtf8(boxes[boxesTaken_].text) + "\n";
  return out;
}

bool HeadlessListSession::ErrorShown() const {
  for (const auto& box : app_.boxes.Boxes())
    if ((box.style & 0xF0u) == kMbIconError) return true;
  return false;
}

int FailAfterBoxes(HeadlessListSession* list, const char* prefix, const std::string& message) {
  if (list) std::fprintf(stderr, "%s", list->TakeBoxes(prefix).c_str());
  std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
  return 1;
}

}  // namespace kx::host
