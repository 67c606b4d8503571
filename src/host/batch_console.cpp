/*
 * Runs a batch file through the document's BatchProc with a dialog that draws on the terminal. The
 * file is read whole, the dialog's id is written into the header, and the result goes to a
 * temporary copy, which is checked before the run starts. During the run the dialog passes
 * progress to the terminal bar and prints log lines itself. Afterwards the held-database watch,
 * the return value and the cancel flag decide, in that order, what is reported.
 */
#include "host/batch_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "clist/batch/batch_ctrl_rdr.h"
#include "clist/common/resource_strings.h"
#include "clist/model/cl_doc.h"
#include "clist/model/list_objects.h"
#include "suite/client_db.h"
#include "host/terminal_progress.h"
#include "platform/live_objects.h"
#include "suite/cp1252.h"

namespace kx::host {
namespace {

// The terminal bar, with the log and the closing status on standard output.
class ConsoleBatchDlg : public CBatchProgressDlg {
 public:
  explicit ConsoleBatchDlg(char language) : bar_(Options(language)) {}
  void CheckForMessages() override { bar_.CheckForMessages(); }
  bool GetCancelled() const override { return bar_.GetCancelled(); }
  void SetCancelled(bool c) override { bar_.SetCancelled(c); }
  void Reset() override { bar_.Reset(); }
  void Init(int titleId, int count) override { bar_.Init(titleId, count); }
  void NextBatchTransaction() override { bar_.NextBatchTransaction(); }
  void InitAtomicProgressBar(int steps) override { bar_.InitAtomicProgressBar(steps); }
  void AdvanceAtomicProgressBar() override { bar_.AdvanceAtomicProgressBar(); }
  void FillAtomicProgressBar() override { bar_.FillAtomicProgressBar(); }
  void PostToLog(std::string_view line) override { Print(line); }
  // Only the latest status is kept; it is printed after the run, unless it repeats the last log
  // line.
  void TransactionStatusMessage(std::string_view text, int) override { last_ = std::string(text); }
  void ClearStatusLines() override { last_.clear(); }
  // The closing status line not yet printed as a log line.
  void PrintStatus(const std::string& lastLogged) {
    if (!last_.empty() && last_ != lastLogged) Print(last_);
  }
  const std::string& LastLogged() const { return logged_; }

 private:
  static TerminalProgressOptions Options(char language) {
    TerminalProgressOptions o = TerminalProgressDlg::ForStderr();
    // Without an interactive terminal the bar's output is dropped, so no progress drawing ends up
    // in a redirected stderr.
    if (!o.interactive) o.write = [](std::string_view) {};
    o.title = [language](int id) { return clist::ResourceString(id, language).value_or(""); };
    return o;
  }
  void Print(std::string_view line) {
    logged_ = std::string(line);
    std::fprintf(stdout, "%s\n", Cp1252ToUtf8(line).c_str());
    // Redirected standard output is buffered in blocks; flushing lets each log line appear as it
    // is logged.
    std::fflush(stdout);
  }
  TerminalProgressDlg bar_;
  std::string last_, logged_;
};

}  // namespace

TempPath::TempPath(const std::string& stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  // mkstemp creates the file and writes the chosen name into tmpl. On failure path_ stays empty,
  // which ok() reports and the destructor skips.
  int fd = ::mkstemp(tmpl.data());
  if (fd >= 0) {
    ::close(fd);
    path_ = tmpl;
  }
}

TempPath::~TempPath() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

namespace {

const ClientDb* DbOf(const clist::CClDoc& doc) {
  const clist::ListObjects* o = doc.Objects();
  return o ? o->db : nullptr;
}

}  // namespace

HeldByAnotherWatch::HeldByAnotherWatch(const clist::CClDoc& doc)
    : doc_(doc), before_(DbOf(doc) ? DbOf(doc)->HeldByAnotherCount() : 0) {}

std::string HeldByAnotherWatch::Text() const {
  const ClientDb* db = DbOf(doc_);
  // Compares with the count taken at construction, so failures from before the watch are not
  // reported.
  if (!db || db->HeldByAnotherCount() == before_) return "";
  return Cp1252ToUtf8(clist::ClientsHeldByAnotherText(db->Path(), doc_.Language()));
}

int RunBatchFile(clist::CClDoc& doc, const std::string& path, const std::string& prefix) {
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), why.c_str());
    return 1;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("the batch file " + path + " cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The destructor removes the copy on every return path below.
  TempPath copy("kxbatch");
  if (!copy.ok()) return fail("no temporary file can be made for the batch");
  ConsoleBatchDlg dialog(doc.Language());
  // Declared after the dialog, so the id goes first and does not outlive the object it stands for.
  LiveObjectId<CBatchProgressDlg> id(&dialog);
  {
    // The header names this process's dialog (when it is long enough to hold the field).
    clist::_tag_BatchCtrl_t probe;
    // The id is written only if the file reaches the length at byte 8, that length covers the
    // field, and the file does too. The length is read as signed, so FF FF FF FF counts as -1 and
    // fails the test.
    constexpr size_t kAt = clist::kBatchMarkerSize + clist::_tag_BatchCtrl_t::kProgressDlg;
    if (bytes.size() >= clist::kBatchMarkerSize + 4 &&
        int64_t(int32_t(GetLE32(reinterpret_cast<const uint8_t*>(bytes.data()) + 8))) >=
            int64_t(clist::_tag_BatchCtrl_t::kProgressDlg + 4) &&
        bytes.size() >= kAt + 4) {
      // probe serves as scratch space for the four little-endian bytes.
      PutLE32(probe.bytes, id.id());
      bytes.replace(kAt, 4, reinterpret_cast<const char*>(probe.bytes), 4);
    }
    // The enclosing block closes this stream, which writes out its buffer before the copy is
    // opened for reading.
    std::ofstream out(copy.Path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) return fail("the batch could not be copied to " + copy.Path());
  }
  int fd = ::open(copy.Path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("the batch copy " + copy.Path() + " cannot be opened");
  clist::CBatchCtrlRdr check;
  int error = 0;
  // Refuses a damaged file before BatchProc can act on any client. An error still at 0 is reported
  // as option blocks running past the end.
  if (!check.Init(fd, &error) || !check.OptionChainIntact()) {
    ::close(fd);
    return fail("the batch file " + path + " is refused: " +
                (error == clist::kBatchErrMarker ? "it does not start with the batch marker"
                 : error == 0                    ? "its option blocks run past its end"
                                                 : "its header is cut short or damaged") +
                "; no client was touched");
  }
  const int command = check.GetBatchCtrl()->Command();
  // Must be made before BatchProc, since it takes the starting count.
  const HeldByAnotherWatch held(doc);
  const bool ran = doc.BatchProc(fd);
  ::close(fd);
  dialog.PrintStatus(dialog.LastLogged());
  // Comes before the test of ran: a run that reached its end still returns 1 if a client was held
  // by another program.
  if (const std::string text = held.Text(); !text.empty()) return fail(text);
  if (ran) return 0;
  if (dialog.GetCancelled()) return fail("the batch was cancelled");
  return fail("batch command " + std::to_string(command) + " did not run to its end");
}

}  // namespace kx::host
