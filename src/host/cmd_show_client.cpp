// kxclients show-client: what the client database holds of one client: its database and
// summary records, its family-file records (permanent, client data, e-file) and its audit
// events.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "host/session_args.h"
#include "host/json_text.h"
#include "suite/audit.h"
#include "suite/client_records.h"
#include "suite/cp1252.h"
#include "suite/efile_rec.h"
#include "suite/fam_file.h"
#include "suite/kx_db.h"
#include "suite/pages.h"
#include "suite/sum_file.h"

namespace kx::host {
namespace {

constexpr const char* kUsage =
    "usage: kxclients show-client --data DIR --plan P [--year Y] --client N [--json]";
constexpr const char* kPrefix = "kxclients show-client: ";

int Usage(const std::string& message) { return UsageError(kPrefix, message, kUsage); }

// Writes the numbers of the set bits as a JSON array, lowest first: 0x5 gives "[0, 2]" and 0 gives
// "[]". A size above 1 means a number already follows the bracket, so a comma is due. The plain
// text output uses the same form.
std::string BitList(uint32_t word) {
  std::string out = "[";
  for (int b = 0; b < 32; ++b)
    if (word & (uint32_t(1) << b)) out += (out.size() > 1 ? ", " : "") + std::to_string(b);
  return out + "]";
}

// Formats seconds since 1970 as UTC, which the closing Z states, so the output does not depend on
// the machine's time zone.
std::string TimeText(int64_t t) {
  time_t tt = time_t(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace

// Checks the arguments, opens the practice, then reads all records before printing anything, so a
// failure leaves standard output empty. The client's database record comes first because it holds
// the file id and summary index that the later reads need. A missing summary, family or e-file
// record is no error: its values are shown as 0, no or none. Returns 1 when the practice cannot be
// opened or the client is not in it.
int RunShowClient(const Words& words) {
  Args args(words, {"json"});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  if (!args.ok() || !args.OnlyKnown({"data", "plan", "year", "client", "json"}))
    return Usage(args.error());
  if (!args.Has("data") || !args.Has("plan") || !args.Has("client"))
    return Usage("--data DIR, --plan and --client N are needed");
  std::string why;
  const std::optional<clist::SuiteSession> chosen = PlanAndYear(args, &why);
  if (!chosen) return Usage(why);
  const clist::SuiteSession& session = *chosen;
  const std::optional<int> plan = session.plan;
  const auto client = args.GetInt("client", 1, 99999999);
  if (!args.ok() || !client) return Usage(args.error());
  std::string error;
  auto list = HeadlessListSession::Open(*args.Get("data"), session, &error);
  if (!list) {
    std::fprintf(stderr, "%s%s\n", kPrefix, error.c_str());
    return 1;
  }
  clist::ListObjects* o = list->Doc().Objects();
  KxDbRec_t rec;
  // The one record that must exist; the tests before it cover a session without its objects or
  // client database.
  if (!o || !o->clients || !o->clients->GetKxDbRec(int32_t(*client), &rec)) {
    std::fprintf(stderr, "%sclient %lld is not in the practice\n", kPrefix, *client);
    return 1;
  }
  const int year = o->settings.year;
  const int32_t id = int32_t(*client), fileId = rec.FileId();
  CSumRec sum;
  CSumFile* sums = o->summaries ? o->summaries->Open(year) : nullptr;
  // The summary is found by index, so its client number is compared as well: a record at that
  // index that belongs to another client counts as no summary.
  const bool hasSum = sums && sums->Read(rec.SumIndex(), &sum) == kBtrOk && sum.Client() == id;
  // Stays 0 when the family file does not open or does not list the client as a member.
  int role = 0;
  ClientRecord perm, data;
  bool hasPerm = false, hasData = false;
  EfileRec_t efile;
  // When the family does not open, the flags stay false and `efile` stays empty. The three records
  // are declared outside because they are used after the family is closed.
  if (auto family = o->families->Open(fileId, year, false)) {
    for (const CFamMem& m : family->Members())
      if (m.client == id) role = m.role;
    hasPerm = ClientRecord::Read(*family, id, ClientRecord::kPermanentType, &perm) == kBtrOk;
    hasData = ClientRecord::Read(*family, id, ClientRecord::kDataType, &data) == kBtrOk;
    // The buffer is given its full size for the read and then cut to the length reported; the
    // minimum keeps a larger reported length from growing it past what was read. A failed read
    // empties it again.
    efile.bytes.resize(4096);
    uint32_t length = 0;
    if (family->GetClientRec(id, EfileRec_t::kType, efile.bytes.data(), 4096, &length) == kBtrOk)
      efile.bytes.resize(std::min<uint32_t>(length, 4096));
    else
      efile.bytes.clear();
  }
  PQPageRdr pages(*o->db, *plan);
  int status = 0;
  // Only whether the calculation results could be started for this client and year is reported;
  // `status` is required by the call and not shown.
  const bool calc = pages.StartClient(fileId, id, year, &status);
  // The permanent record decides when there is one; the flag in the database record is used only
  // without it.
  const bool restricted = hasPerm ? perm.Get(ClientRecord::Perm::kRestricted) == "1" : rec.Restricted();
  // Zero without the record, which BitList prints as an empty list.
  const uint32_t permBits = hasPerm ? perm.LE32(ClientRecord::Perm::kStatus) : 0;
  const uint32_t dataBits = hasData ? data.LE32(ClientRecord::Data::kStatus) : 0;
  const int fedState = efile.Usable() ? efile.FederalState(*plan) : 0;
  const int provState = efile.Usable() ? efile.ProvincialState(*plan) : 0;
  std::string user = rec.User();
  // For an all-blank field find_last_not_of returns npos, and adding 1 wraps to 0, so the whole
  // text is erased.
  user.erase(user.find_last_not_of(' ') + 1);  // the id without its field's padding
  // Without a matching summary the name comes from the client database record.
  const std::string name = hasSum ? sum.DisplayName(*plan) : rec.Name();
  const std::vector<AuditEvent> audit = ListAuditEvents(*o->db, *plan, id);
  const auto keywords = hasData ? data.EntryList() : std::vector<std::pair<int, std::string>>{};
  // When a record last changed (its revision stamp): what a merge's "keep the newer" compares.
  auto changed = [](bool has, const ClientRecord& r) {
    // Tells three cases apart: no record, a record without a revision stamp, and a record with the
    // time of its last change.
    return !has ? std::string("none") : r.Revision() > 0 ? TimeText(r.Revision()) : "never";
  };
  const std::string permChanged = changed(hasPerm, perm), dataChanged = changed(hasData, data);

  if (args.Has("json")) {
    // Names and ids from the records go through JsonString, which adds their quotes. The two
    // change times are quoted in the format itself, since they are either a fixed word or
    // TimeText's output and need no escaping. Without a summary the e-file codes are 0 and both
    // queues are false.
    std::printf("{\"client\": %d, \"fileid\": %d, \"role\": %d, \"user\": %s, \"name\": %s, "
                "\"restricted\": %s, \"perm_status_bits\": %s, \"status_bits\": %s, "
                "\"efile_state\": {\"federal\": %d, \"provincial\": %d}, \"efile_codes\": %u, "
                "\"print_queue\": %s, \"efile_queue\": %s, \"link_state\": 0, "
                "\"calc_results\": %s, \"perm_changed\": \"%s\", \"data_changed\": \"%s\", "
                "\"keywords\": [",
                id, fileId, role, JsonString(user).c_str(), JsonString(name).c_str(),
                restricted ? "true" : "false", BitList(permBits).c_str(),
                BitList(dataBits).c_str(), fedState, provState,
                hasSum ? unsigned(sum.Inputs()) : 0u,
                hasSum && sum.IsOnPrintQ() ? "true" : "false",
                hasSum && sum.IsOnEfileQ() ? "true" : "false", calc ? "true" : "false",
                permChanged.c_str(), dataChanged.c_str());
    // The separator goes before each item except the first, so an empty list gives a valid "[]".
    for (size_t i = 0; i < keywords.size(); ++i)
      std::printf("%s[%d, %s]", i ? ", " : "", keywords[i].first,
                  JsonString(keywords[i].second).c_str());
    std::printf("], \"audit\": [");
    for (size_t i = 0; i < audit.size(); ++i)
      std::printf("%s{\"event\": %d, \"time\": \"%s\", \"user\": %s, \"values\": [%d, %d], "
                  "\"text\": %s}",
                  i ? ", " : "", audit[i].event, TimeText(audit[i].time).c_str(),
                  JsonString(audit[i].user).c_str(), audit[i].value1, audit[i].value2,
                  JsonString(audit[i].text).c_str());
    std::printf("]}\n");
    return 0;
  }
  // The same values as the JSON form, with yes and no for the flags, the e-file codes in
  // hexadecimal and stored text converted to UTF-8 for the terminal.
  std::printf("client %d\nfile id %d\nrole %d\nuser %s\nname %s\nrestricted %s\n"
              "permanent status bits %s\nstatus bits %s\ne-file state federal %d provincial %d\n"
              "e-file codes 0x%04x\nprint queue %s\ne-file queue %s\ncalculation results %s\n"
              "permanent record changed %s\nclient data record changed %s\n",
              id, fileId, role, Cp1252ToUtf8(user).c_str(), Cp1252ToUtf8(name).c_str(),
              restricted ? "yes" : "no", BitList(permBits).c_str(), BitList(dataBits).c_str(),
              fedState, provState, hasSum ? unsigned(sum.Inputs()) : 0u,
              hasSum && sum.IsOnPrintQ() ? "yes" : "no", hasSum && sum.IsOnEfileQ() ? "yes" : "no",
              calc ? "yes" : "no", permChanged.c_str(), dataChanged.c_str());
  // Keywords and audit events take one line each, led by the word "keyword" or "audit"; with none
  // there is no line at all.
  for (const auto& [kw, text] : keywords)
    std::printf("keyword %d %s\n", kw, Cp1252ToUtf8(text).c_str());
  for (const AuditEvent& e : audit)
    std::printf("audit %s %s event %d values %d %d %s\n", TimeText(e.time).c_str(),
                Cp1252ToUtf8(e.user).c_str(), e.event, e.value1, e.value2,
                Cp1252ToUtf8(e.text).c_str());
  return 0;
}

}  // namespace kx::host
