// Audit events: the record of what was done to clients, kept in the client database with the
// time (the suite's clock), the current user, the event number, the family's file id, the
// client, two values and a text (Windows-1252). An event recorded inside a
// ClientDb::Transaction is stored or lost with the change it records.
//
// The module names its database, return type, year and current user once (KXAudit_SetContext);
// the suite's callers then record through KXAudit_RecordEvent and KXAudit_RecordSysEvent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class ClientDb;

struct AuditEvent {
  int64_t seq = 0;    // order of recording
  int64_t time = 0;   // seconds since 1970, UTC
  std::string user;   // the user's id (at most 4 characters, no trailing blanks)
  int event = 0;
  int plan = 0;
  int year = 0;
  int32_t fileId = 0;
  int32_t client = 0;
  int32_t value1 = 0, value2 = 0;
  std::string text;
  bool system = false;  // recorded as a system event (no family)
};

// Stores one event (its seq and time are set here); false when it could not be stored.
bool RecordAuditEvent(ClientDb& db, AuditEvent event);
// The events stored, oldest first; plan 0 and client 0 take every one.
std::vector<AuditEvent> ListAuditEvents(ClientDb& db, int plan = 0, int32_t client = 0);

// Where the module's events go; null `db` stops recording.
void KXAudit_SetContext(ClientDb* db, int plan, int year, std::string_view user);
// Whether the module's events have somewhere to go.
bool KXAudit_Recording();
// An event on a client of a family: false when it could not be stored or there is no context.
bool KXAudit_RecordEvent(int event, int32_t fileId, int32_t client, int32_t value1,
                         int32_t value2, std::string_view text);
// An event of the system on a client (no family).
bool KXAudit_RecordSysEvent(int event, int32_t client, int32_t value1, int32_t value2,
                            std::string_view text);

}  // namespace kx
