// kxclients first-page: the first clients of the T1 family list in name order, read through
// the family cursor (heads first, then dependants, then spouses).
#include <cstdio>
#include <string>

#include "clist/model/fam_grp.h"
#include "clist/model/module_state.h"
#include "clist/model/settings.h"
#include "host/args.h"
#include "host/commands.h"
#include "suite/btrv_file.h"
#include "suite/client_db.h"
#include "suite/cp1252.h"
#include "suite/kx_db_rec.h"
#include "suite/setup_file.h"

namespace kx::host {
namespace {

// "Surname, Given" from the T1 record's 20-character name field.
std::string T1Name(const KxDbRec_t& rec) {
  std::string full = rec.Name();
  std::string surname = full.substr(0, std::min<size_t>(full.size(), KxDbRec_t::kT1SurnameWidth));
  std::string given =
      full.size() > KxDbRec_t::kT1SurnameWidth ? full.substr(KxDbRec_t::kT1SurnameWidth) : "";
  while (!surname.empty() && surname.back() == ' ') surname.pop_back();
  while (!given.empty() && given.back() == ' ') given.pop_back();
  return given.empty() ? surname : surname + ", " + given;
}

const char* RoleLetter(int r) {
  switch (r) {
    case 1: return "H";
    case 2: return "S";
    case 3:
    case 4: return "D";
    default: return " ";
  }
}

}  // namespace

int RunFirstPage(const Words& words) {
  Args args(words, {});
  if (!args.ok() || !args.OnlyKnown({"data", "rows"}) || !args.Has("data")) {
    std::fprintf(stderr, "usage: kxclients first-page --data DIR [--rows K]\n%s\n",
                 args.error().c_str());
    return 2;
  }
  auto rows = args.GetInt("rows", 1, 100000).value_or(40);
  if (!args.ok()) {
    std::fprintf(stderr, "kxclients: %s\n", args.error().c_str());
    return 2;
  }
  // The tax year and the current user come from the practice's setup block.
  std::string error;
  auto setup = SetupFile::Open(*args.Get("data"), &error);
  clist::Settings settings;
  if (!setup || !clist::ReadSettings(*setup, &settings, &error)) {
    std::fprintf(stderr, "kxclients: %s\n", error.c_str());
    return 1;
  }
  const long long year = settings.year;
  auto db = ClientDb::Open(ClientDb::PathInFolder(*args.Get("data")),
                           ClientDb::Mode::kReadOnly, &error);
  if (!db) {
    std::fprintf(stderr, "kxclients: %s\n", error.c_str());
    return 1;
  }
  clist::FillModuleState(settings, &clist::Module());
  clist::Module().sumFiles = db->Summaries(kPlanT1);
  CBtrvEx* file = db->RecordFile(kPlanT1, int(year));
  ClientDb::ReadScope snapshot(*db);
  // A user without the all-users right and without a user list sees only his own clients.
  bool ownOnly = !settings.SeesAllUsers() && settings.userList.empty();
  clist::CFamGrp cursor(file, 0, kPlanT1, 1, settings.userId, ownOnly ? settings.userId : "",
                        settings.SeesAllUsers(), settings.userList, true, nullptr);

  std::printf("T1 %lld, families by name (first %lld rows)\n", year, rows);
  std::printf("%-3s %-9s %-9s %s\n", "Rel", "Client", "File", "Name");
  int length = 0;
  long long shown = 0;
  for (const uint8_t* r = cursor.GetEndRecord(true, &length, nullptr); r && shown < rows;
       r = cursor.GetStepRecord(true, &length, nullptr), ++shown) {
    KxDbRec_t rec;
    std::copy(r, r + KxDbRec_t::kSize, rec.bytes);
    bool head = rec.Relationship() == 1 || cursor.GetCurrentMember() == 0;
    std::printf("%-3s %-9d %-9d %s%s\n", RoleLetter(rec.Relationship()), rec.Client(),
                rec.FileId(), head ? "" : "   ", Cp1252ToUtf8(T1Name(rec)).c_str());
  }
  if (shown == 0) std::printf("(no clients)\n");
  return 0;
}

}  // namespace kx::host
