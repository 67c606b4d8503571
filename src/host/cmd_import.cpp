// kxclients import: adds clients from a CSV file to a practice.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>
#include <string>

#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/csv_import.h"
#include "suite/client_db.h"
#include "suite/clock.h"
#include "suite/cp1252.h"
#include "suite/setup_block.h"
#include "suite/setup_file.h"

namespace kx::host {

constexpr const char* kUsage =
    "usage: kxclients import --data DIR --plan T1|T2|T3|T5013 --year YYYY FILE.csv\n"
    "  adds the clients of a CSV file (columns named in its first row: see README.md)";

// Checks the arguments, reads the whole CSV file, then opens the setup block and finally the
// database. In this order an unreadable CSV file or a folder without a practice never leads to a
// new database. Returns 2 for a bad command line and 1 for a failure or any refused row.
int RunImport(const Words& words) {
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kUsage);
  // The result is not tested here: a failure is picked up by args.ok() below, as is one from
  // GetInt.
  args.OnlyKnown({"data", "plan", "year"});
  auto year = args.GetInt("year", SetupBlock::kFirstYear, SetupBlock::kLastYear);
  auto folder = args.Get("data");
  auto planText = args.Get("plan");
  std::optional<int> plan = planText ? clist::ParsePlan(*planText) : std::nullopt;
  // Takes the first problem found. args.ok() comes first because a malformed year also leaves year
  // empty and would otherwise be reported as missing.
  std::string problem = !args.ok()                   ? args.error()
                        : !folder                    ? "--data DIR is required"
                        : !planText                  ? "--plan T1|T2|T3|T5013 is required"
                        : !plan                      ? "--plan must be T1, T2, T3 or T5013"
                        : !year                      ? "--year YYYY is required"
                        : args.Positional().size() != 1 ? "one CSV file is required"
                                                        : "";
  if (!problem.empty()) {
    std::fprintf(stderr,
                 "kxclients import: %s\nusage: kxclients import --data DIR --plan "
                 "T1|T2|T3|T5013 --year YYYY FILE.csv\n",
                 problem.c_str());
    return 2;
  }
  const int planNo = plan.value_or(kPlanT1);
  const std::string& file = args.Positional()[0];
  // Cleared so that a value found after the open comes from the open, not from an earlier call.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  int openError = errno;
  std::string bytes;
  // A folder opens but fails at its first read, which the stream reports by throwing.
  try {
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    if (!openError) openError = errno;
    // The iterators read the buffer directly, so the exception leaves the stream's state
    // unchanged; without this the test below would take a failed read for an empty file.
    in.setstate(std::ios::badbit);
  }
  if (!in) {
    std::fprintf(stderr, "kxclients import: %s cannot be read%s%s\n", file.c_str(),
                 openError ? ": " : "", openError ? std::strerror(openError) : "");
    return 1;
  }

  // The practice's setup block first: its folder and file are checked, and its tax year read.
  std::string error;
  auto setup = SetupFile::OpenWhole(*folder, &error);
  SetupBlock block;
  const SetupField fields[] = {SetupBlock::kYear, SetupBlock::kLanguage};
  if (!setup || setup->ReadFields(fields, &block, &error) != kSetupDone) {
    std::fprintf(stderr, "kxclients import: %s\n", error.c_str());
    // The hint depends on the wording of the error text, so a change to that message must be
    // matched here.
    if (error.find("holds no practice") != std::string::npos)
      std::fprintf(stderr, "(an empty practice is made with: kxclients demo --data %s "
                           "--clients 0)\n", folder->c_str());
    return 1;
  }
  const int practiceYear = block.Year();
  // A practice whose client database is missing or empty gets an empty one: there is nothing
  // in it to lose.
  const std::string dbPath = ClientDb::PathInFolder(*folder);
  // With an error code these calls do not throw. A size that cannot be read comes back as the
  // largest value, so the file counts as present.
  std::error_code ec;
  // Must be worked out before Open, which creates the file. A file of zero bytes counts as no
  // database.
  const bool hadDb =
      std::filesystem::exists(dbPath, ec) && std::filesystem::file_size(dbPath, ec) > 0;
  auto db = ClientDb::Open(dbPath, ClientDb::Mode::kCreateIfMissing, &error);
  if (!db) {
    std::fprintf(stderr, "kxclients import: %s\n", error.c_str());
    return 1;
  }
  if (!hadDb)
    std::fprintf(stderr, "kxclients import: %s held no client database; an empty one was made\n",
                 dbPath.c_str());
  ImportOptions options;
  options.plan = planNo;
  options.year = int(*year);
  // Taken once, so all rows of one import get the same time.
  options.activityTime = uint32_t(Now());
  // Any stored value other than 'F' counts as English.
  options.language = block.Language() == 'F' ? 'F' : 'E';
  ImportResult r = ImportCsv(*db, options, bytes);
  // Printed before the general error is tested, so the refused rows are reported even when the
  // import fails.
  for (const RefusedRow& row : r.refused)
    std::fprintf(stderr, "%s: line %d: %s\n", file.c_str(), row.line,
                 Cp1252ToUtf8(row.reason).c_str());
  if (!r.error.empty()) {
    std::fprintf(stderr, "kxclients import: %s: %s\n", file.c_str(),
                 Cp1252ToUtf8(r.error).c_str());
    return 1;
  }
  // Importing into 2014 when the practice is at 2015 is allowed, but the user is told under which
  // year to look.
  const std::string otherYear =
      int(*year) == practiceYear
          ? ""
          : " (not the practice's tax year, " + std::to_string(practiceYear) +
                ": its list shows them under " + std::to_string(int(*year)) + ")";
  std::printf("%lld client%s added to %s %d%s; %zu row%s refused.\n", (long long)r.added,
              r.added == 1 ? "" : "s", clist::PlanName(planNo).c_str(), int(*year),
              otherYear.c_str(), r.refused.size(), r.refused.size() == 1 ? "" : "s");
  // One refused row is enough for status 1, even when others were added: 3 added and 1 refused
  // returns 1.
  return r.refused.empty() ? 0 : 1;
}

}  // namespace kx::host
