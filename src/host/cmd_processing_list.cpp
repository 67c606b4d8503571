// kxclients processing-list and calc-list: the lists a batch of the suite runs on, as the host
// asks the module for them: a batch control file with the given header filled by
// GenProcessingList, and the tax-list file of one family from GenCalcList.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/batch/batch_ctrl_wtr.h"
#include "clist/batch/proc_list.h"
#include "clist/batch/tax_list_file.h"
#include "clist/model/list_mark.h"
#include "clist/model/list_objects.h"
#include "clist/model/list_row.h"
#include "clist/model/plan.h"
#include "host/args.h"
#include "host/commands.h"
#include "host/headless_list_session.h"
#include "suite/byte_layout.h"
#include "suite/cp1252.h"
#include "suite/kx_db.h"
#include "suite/scratch_dir.h"

namespace kx::host {
namespace {

constexpr const char* kListUsage =
    "usage: kxclients processing-list --data DIR --plan P [--year Y] --kind K --source S\n"
    "         [--grouping G] [--request-kind R] [--command C] [--reserve I=V]... [--all-members]\n"
    "         [--marked LIST] [--format 1|2|3] [--out FILE]";
constexpr const char* kCalcUsage =
    "usage: kxclients calc-list --data DIR --plan T1 [--year Y] --client N [--plans MASK]";

// Prints the message boxes first, so that they stand above the failure they led to. The list may
// be null, for failures before a session is open, and an empty message prints the boxes alone. The
// result is the exit status, so callers can return it directly.
int Fail(const char* prefix, HeadlessListSession* list, const std::string& message) {
  if (list) std::fprintf(stderr, "%s", list->TakeBoxes(prefix).c_str());
  if (!message.empty()) std::fprintf(stderr, "%s%s\n", prefix, message.c_str());
  return 1;
}

// A code byte as text: a letter or blank as it is, any other value as its number.
std::string CodeText(char code) {
  // std::isalpha takes only values an unsigned char can hold (or EOF), so a negative char must be
  // converted first: -56 becomes 200. A byte of 3 is shown as "3", while 'S' stays "S".
  const uint8_t c = uint8_t(code);
  if (std::isalpha(c) || c == ' ') return std::string(1, code);
  return std::to_string(c);
}

// The client's name as the list shows it.
std::string ClientName(clist::CClDoc& doc, long client) {
  // A traversal without a source is enough here, since the client is loaded by number and not by
  // walking a list. A client that can't be loaded gives an empty name, and its row is still
  // printed.
  clist::CListTrav names(doc, clist::kSourceNone, nullptr);
  clist::ProcCandidate c;
  return names.Load(int32_t(client), &c) ? Cp1252ToUtf8(c.name) : std::string();
}

std::unique_ptr<HeadlessListSession> OpenList(const Args& args, int plan, std::optional<long long> year,
                                              std::string* error) {
  clist::SuiteSession session;
  session.plan = plan;
  // Without --year the session keeps the year it was constructed with.
  if (year) session.year = int(*year);
  return HeadlessListSession::Open(*args.Get("data"), session, error);
}

}  // namespace

int RunProcessingList(const Words& words) {
  const char* prefix = "kxclients processing-list: ";
  auto usage = [&](const std::string& m) { return UsageError(prefix, m, kListUsage); };
  Args args(words, {"all-members"});
  if (args.HelpAsked()) return PrintUsage(kListUsage);
  if (!args.ok()) return usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "kind", "source", "grouping", "request-kind",
                       "command", "reserve", "all-members", "marked", "format", "out"}))
    return usage(args.error());
  if (!args.Positional().empty()) return usage("unexpected words");
  if (!args.Has("data") || !args.Has("plan") || !args.Has("kind") || !args.Has("source"))
    return usage("--data DIR, --plan, --kind and --source are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan) return usage("--plan is T1, T2, T3 or T5013");
  auto year = args.GetInt("year", 1980, 2079);
  const int kind = int(*args.GetInt("kind", -2147483647, 2147483647));
  const int source = int(*args.GetInt("source", 15, 21));
  const int grouping = int(args.GetInt("grouping", -2147483647, 2147483647).value_or(0));
  const int request = int(args.GetInt("request-kind", -2147483647, 2147483647).value_or(0));
  const int command = int(args.GetInt("command", -2147483647, 2147483647).value_or(0));
  const int format = int(args.GetInt("format", 1, 3).value_or(2));
  if (!args.ok()) return usage(args.error());
  clist::_tag_BatchCtrl_t header;
  for (const std::string& r : args.GetAll("reserve")) {
    const size_t eq = r.find('=');
    char* end = nullptr;
    const long i = eq == std::string::npos ? -1 : std::strtol(r.substr(0, eq).c_str(), &end, 10);
    if (i < 0 || i > 5 || *end) return usage("--reserve is I=V with I from 0 to 5");
    const std::string v = r.substr(eq + 1);
    // Base 0 lets the value be decimal, hexadecimal or octal: "0x10" gives 16 and "010" gives 8.
    const long long value = std::strtoll(v.c_str(), &end, 0);
    // The test for an empty value is needed because strtoll turns an empty text into 0 and leaves
    // the end pointer on its terminator, just as after a good number.
    if (v.empty() || *end) return usage("--reserve " + r + ": the value is no number");
    header.SetReserve(unsigned(i), int32_t(value));
  }
  std::vector<int32_t> marked;
  if (args.Has("marked")) {
    std::stringstream in(*args.Get("marked"));
    for (std::string item; std::getline(in, item, ',');) {
      // Eight digits at most keep the number within int32_t (99999999 is the largest), so
      // std::stol can't throw here. An empty item as in "12,,15" is refused, but a comma at the
      // very end is accepted, because getline yields no item after it.
      if (item.empty() || item.size() > 8 || item.find_first_not_of("0123456789") != std::string::npos)
        return usage("--marked is a list of client numbers separated by commas");
      marked.push_back(int32_t(std::stol(item)));
    }
  }

  std::string error;
  auto list = OpenList(args, *plan, year, &error);
  if (!list) return Fail(prefix, nullptr, error);
  clist::CClDoc& doc = list->Doc();
  clist::ListObjects& objects = *doc.Objects();
  // The marks are set before the control file is filled, so that they are in place when
  // GenProcessingList runs. Only the client number of each row is given.
  for (int32_t c : marked) {
    clist::CListRow row;
    row.client = c;
    objects.marks->Toggle(row);
  }

  // Declared at function level so that it outlives the writing, filling and reading back of the
  // default file. With --out the control file goes to the path given instead.
  ScratchDir scratch;
  const std::string path = args.Get("out").value_or(scratch.File("batch.ctl"));
  {
    // The writer lives only inside this block, so it is gone before the same file is opened again
    // by descriptor.
    clist::CBatchCtrlWtr w;
    int err = 0;
    if (!w.Init(path.c_str(), true, &err)) return Fail(prefix, list.get(), "cannot write " + path);
    header.SetListSelection(source);
    header.SetListKind(kind);
    header.SetGrouping(grouping);
    header.SetRequestKind(request);
    header.SetCommand(command);
    header.SetListOption(args.Has("all-members") ? 1 : 0);
    header.SetFormat(format);
    // Writes the header and closes the client part with no client in it; GenProcessingList then
    // adds the clients the header asks for.
    if (!w.WriteBatchCtrl(&header, clist::_tag_BatchCtrl_t::kSize, false) || !w.EndClients())
      return Fail(prefix, list.get(), "cannot write " + path);
  }
  // Opened for both reading and writing, because GenProcessingList fills the file through this
  // descriptor and the reader below takes the clients back from it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Fail(prefix, list.get(), "cannot open " + path);
  unsigned count = 0;
  const bool ok = doc.GenProcessingList(fd, &count, nullptr);
  // Printed whether or not the list was made, so that boxes shown during a successful run are seen
  // too.
  std::fprintf(stderr, "%s", list->TakeBoxes(prefix).c_str());
  // For kSourceNone no clients are read back and only the count is printed. For other sources the
  // rows are printed even when GenProcessingList failed; the exit status tells the difference.
  if (source != clist::kSourceNone) {
    clist::CBatchCtrlRdr r;
    int err = 0;
    if (r.Init(fd, &err)) {
      long f = 0, c = 0;
      char code = 0;
      char text[128] = {};
      for (bool more = r.GetFirstClient(&f, &c, &code, text, sizeof text); more;
           more = r.GetNextClient(&f, &c, &code, text, sizeof text)) {
        // In format 3 the text read with each client is used as its name, converted from code page
        // 1252. For formats 1 and 2 the name is looked up in the list by client number.
        const std::string name = format == 3 ? Cp1252ToUtf8(text) : ClientName(doc, c);
        std::printf("%s\t%ld\t%ld\t%s\n", CodeText(code).c_str(), f, c, name.c_str());
      }
    }
  }
  ::close(fd);
  std::printf("count %u\n", count);
  // The tax-list line is printed for this request kind or this command only, and only after
  // success.
  const bool taxList = request == 103 || command == 32925;
  if (ok && taxList)
    std::printf("tax-list %s\n",
                clist::TaxListFile::PathFor(objects.settings.dataPath, objects.settings.userId).c_str());
  return ok ? 0 : 1;
}

int RunCalcList(const Words& words) {
  const char* prefix = "kxclients calc-list: ";
  auto usage = [&](const std::string& m) { return UsageError(prefix, m, kCalcUsage); };
  Args args(words, {});
  if (args.HelpAsked()) return PrintUsage(kCalcUsage);
  if (!args.ok()) return usage(args.error());
  if (!args.OnlyKnown({"data", "plan", "year", "client", "plans"})) return usage(args.error());
  if (!args.Has("data") || !args.Has("plan") || !args.Has("client"))
    return usage("--data DIR, --plan T1 and --client N are needed");
  std::optional<int> plan = clist::ParsePlan(*args.Get("plan"));
  if (!plan || *plan != 1) return usage("calculation lists are made for T1 families");
  auto year = args.GetInt("year", 1980, 2079);
  const auto client = args.GetInt("client", 1, 99999999);
  const unsigned mask = unsigned(args.GetInt("plans", 0, 255).value_or(0));
  if (!args.ok()) return usage(args.error());
  std::string error;
  auto list = OpenList(args, *plan, year, &error);
  if (!list) return Fail(prefix, nullptr, error);
  clist::CClDoc& doc = list->Doc();
  clist::ListObjects& objects = *doc.Objects();
  // A file id of 0 means the client was not found. A missing client index gives 0 as well, so both
  // cases end in the same message.
  const int32_t fileId = objects.clients ? objects.clients->GetFileId(int32_t(*client)) : 0;
  if (!fileId) return Fail(prefix, list.get(), "client " + std::to_string(*client) + " is not in the practice");
  long failed = 0;
  int err = 0;
  // On failure the message names the client that GenCalcList reports, which can differ from the
  // one asked for. The error is shown in hexadecimal, 26 as 0x1A, but zero as a plain 0.
  if (!doc.GenCalcList(fileId, long(*client), mask, &failed, &err)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", unsigned(err));
    return Fail(prefix, list.get(),
                "no list: client " + std::to_string(failed) + ", error " + (err ? code : "0"));
  }
  const std::string path =
      clist::TaxListFile::PathFor(objects.settings.dataPath, objects.settings.userId);
  const std::string bytes = FileBytes(path);
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  // This must come before the member count is read, which would otherwise go past the end of an
  // empty file.
  if (bytes.size() < clist::TaxListFile::kHeaderSize) return Fail(prefix, list.get(), "no list written");
  // Groups of a plan letter and one entry per active member (the count in the header).
  const size_t members = GetLE16(b);
  size_t at = clist::TaxListFile::kHeaderSize;
  int entries = 0;
  // With a member count of 3, each pass reads one letter and then three entries. The letter alone
  // moves the position on, so the loop ends even when the count is 0. An entry cut off at the end
  // of the file is not printed: the inner bound stops it, and the outer loop steps over the
  // remaining bytes.
  while (at < bytes.size()) {
    const char letter = char(b[at++]);
    for (size_t i = 0; i < members && at + clist::TaxListFile::kEntrySize <= bytes.size(); ++i) {
      // An entry starts with a one-byte code, followed by two little-endian 32-bit numbers at
      // offsets 1 and 5.
      std::printf("%c\t%c\t%d\t%d\n", letter, char(b[at]), int32_t(GetLE32(b + at + 1)),
                  int32_t(GetLE32(b + at + 5)));
      at += clist::TaxListFile::kEntrySize;
      ++entries;
    }
  }
  std::printf("count %d\ntax-list %s\n", entries, path.c_str());
  return 0;
}

}  // namespace kx::host
