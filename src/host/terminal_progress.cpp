/*
 * Shows a batch's progress as a bar redrawn in place, or as plain lines when the output is not a
 * terminal. The batch's calls update the counts and texts, Draw and WriteLine turn them into
 * output, and everything written goes through Out. A line is written by erasing the bar, printing
 * the line and drawing the bar again below it. Ctrl+C sets a flag shared by the process, which the
 * dialog owning it reports through GetCancelled.
 */
#include "host/terminal_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "suite/cp1252.h"

namespace kx::host {
namespace {

constexpr int kBarWidth = 20;

// The handler does nothing but set this flag, whose type may be written from a signal handler.
volatile std::sig_atomic_t g_interrupted = 0;
bool g_interruptOwned = false;
struct sigaction g_previousInterrupt;

extern "C" void OnInterrupt(int) { g_interrupted = 1; }

// SA_RESETHAND: after the first Ctrl+C the next one has its default effect, so a batch that
// stopped listening can still be ended. SA_RESTART: a write waiting on a full pipe goes on
// after the signal instead of failing and losing its line.
void InstallInterrupt(struct sigaction* previous) {
  struct sigaction sa = {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &sa, previous);
}

int TerminalColumns() {
  struct winsize ws = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

}  // namespace

TerminalProgressOptions TerminalProgressDlg::ForStderr() {
  TerminalProgressOptions o;
  o.interactive = isatty(STDERR_FILENO) == 1;
  return o;
}

TerminalProgressDlg::TerminalProgressDlg(TerminalProgressOptions options)
    : opt_(std::move(options)) {
  if (opt_.columns <= 0) opt_.columns = opt_.interactive ? TerminalColumns() : 80;
  // A dialog made while another owns Ctrl+C leaves the handler and the flag alone.
  if (!g_interruptOwned) {
    g_interruptOwned = ownsInterrupt_ = true;
    g_interrupted = 0;
    InstallInterrupt(&g_previousInterrupt);
  }
}

TerminalProgressDlg::~TerminalProgressDlg() {
  if (barShown_) Out("\n");
  if (ownsInterrupt_) {
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
    g_interrupted = 0;
    g_interruptOwned = false;
  }
}

// SA_RESETHAND drops the handler after one signal, so it is installed again for the next batch.
// The previous handler is not saved here: that would overwrite the one the destructor must
// restore.
void TerminalProgressDlg::ArmInterrupt() {
  if (!ownsInterrupt_) return;
  g_interrupted = 0;
  InstallInterrupt(nullptr);
}

// A dialog that does not own Ctrl+C sees just the cancel set through SetCancelled.
bool TerminalProgressDlg::GetCancelled() const {
  return cancelled_ || (ownsInterrupt_ && g_interrupted != 0);
}

void TerminalProgressDlg::SetCancelled(bool cancelled) {
  cancelled_ = cancelled;
  if (!cancelled) ArmInterrupt();
}

void TerminalProgressDlg::CheckForMessages() { Draw(false); }

// Clearing the title keeps the bar off the screen until the next Init.
void TerminalProgressDlg::Reset() {
  if (barShown_) Out("\n");
  barShown_ = false;
  title_.clear();
  current_.clear();
  count_ = done_ = atomicSteps_ = atomicDone_ = 0;
  SetCancelled(false);
}

// Starts the counts afresh but leaves a cancel standing; Reset or SetCancelled(false) clears that.
void TerminalProgressDlg::Init(int titleId, int count) {
  title_ = opt_.title ? opt_.title(titleId) : std::string();
  if (title_.empty()) title_ = "#" + std::to_string(titleId);
  count_ = count < 0 ? 0 : count;
  done_ = atomicSteps_ = atomicDone_ = 0;
  current_.clear();
  if (opt_.interactive)
    Draw(true);
  else
    WriteLine(title_);
}

void TerminalProgressDlg::NextBatchTransaction() {
  ++done_;
  // With a count of 0 the total is unknown, so no transaction is the last and no final count is
  // written.
  bool last = count_ > 0 && done_ >= count_;
  Draw(done_ == 1 || last);
  if (last && !opt_.interactive)
    WriteLine(title_ + ": " + std::to_string(done_) + "/" + std::to_string(count_));
}

void TerminalProgressDlg::InitAtomicProgressBar(int steps) {
  atomicSteps_ = steps < 0 ? 0 : steps;
  atomicDone_ = 0;
  Draw(false);
}

void TerminalProgressDlg::AdvanceAtomicProgressBar() {
  if (atomicDone_ < atomicSteps_) ++atomicDone_;
  Draw(false);
}

void TerminalProgressDlg::FillAtomicProgressBar() {
  atomicDone_ = atomicSteps_;
  Draw(false);
}

void TerminalProgressDlg::PostToLog(std::string_view line) {
  current_ = std::string(line);
  // Compared before the status is cleared; clearing it means a second equal log line is written
  // again.
  const bool shown = lastStatus_ == line;
  lastStatus_.clear();
  lastLog_ = current_;
  if (!shown) WriteLine(line);
}

void TerminalProgressDlg::TransactionStatusMessage(std::string_view text, int) {
  // The line just logged, given again as the status (a batch's closing line), is on screen.
  const bool shown = lastLog_ == text;
  lastLog_.clear();
  lastStatus_ = std::string(text);
  if (!shown) WriteLine(text);
}

void TerminalProgressDlg::ClearStatusLines() {}

void TerminalProgressDlg::ShowMessage(std::string_view cp1252) {
  WriteLine(cp1252);
  // Kept as the status, so PostToLog with the same text next stays silent.
  lastLog_.clear();
  lastStatus_ = std::string(cp1252);
}

void TerminalProgressDlg::Ask(std::string_view utf8Question) {
  EraseBar();
  Out(utf8Question);
}

std::string TerminalProgressDlg::BarLine() const {
  std::string s = title_ + " ";
  if (count_ > 0) {
    // Rounded down, so the bar is full only at the end: 1 of 3 fills 6 of 20. The 64-bit product
    // cannot overflow, and a count that has been passed stays at 20.
    int filled = int(int64_t(done_ < count_ ? done_ : count_) * kBarWidth / count_);
    s += "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '-') +
         "] ";
    s += std::to_string(done_) + "/" + std::to_string(count_);
  } else {
    s += std::to_string(done_);
  }
  if (atomicSteps_ > 0)
    s += " (" + std::to_string(atomicDone_) + "/" + std::to_string(atomicSteps_) + ")";
  if (!current_.empty()) s += "  " + current_;
  // Windows-1252: one byte is one column. The last column stays free so the line never wraps.
  size_t room = size_t(opt_.columns > 1 ? opt_.columns - 1 : 1);
  if (s.size() > room) s.resize(room);
  return s;
}

void TerminalProgressDlg::Draw(bool force) {
  if (!opt_.interactive || title_.empty()) return;  // nothing to show before Init
  auto now = std::chrono::steady_clock::now();
  // An erased bar comes back without waiting for minRedraw, for instance after a question.
  if (!force && barShown_ && now - lastDraw_ < opt_.minRedraw) return;
  // Converted after BarLine has cut the text, so no UTF-8 character is split; the closing sequence
  // clears what a longer bar left behind.
  Out("\r" + Cp1252ToUtf8(BarLine()) + "\x1b[K");
  barShown_ = true;
  lastDraw_ = now;
}

void TerminalProgressDlg::EraseBar() {
  if (!barShown_) return;
  Out("\r\x1b[K");
  barShown_ = false;
}

void TerminalProgressDlg::WriteLine(std::string_view cp1252) {
  EraseBar();
  Out(Cp1252ToUtf8(cp1252) + "\n");
  // Forced, since the bar has just been erased to make room for the line.
  if (opt_.interactive && !title_.empty()) Draw(true);
}

void TerminalProgressDlg::Out(std::string_view utf8) {
  if (opt_.write) {
    opt_.write(utf8);
    return;
  }
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  // Flushed at once because the bar and a question end without a newline.
  std::fflush(stderr);
}

}  // namespace kx::host
