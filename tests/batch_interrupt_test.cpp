// Ctrl+C during `kxclients batch run`: the batch stops at the next client, says so, exits
// with status 1 and keeps the clients it changed before the stop. The child's output goes
// through a small pipe that the test stops reading, so the batch is still running when the
// signal comes, whatever the machine's load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(60);  // generous: the run takes well under one

// kxclients started without a shell, standard output on a pipe of one page, standard error in
// the file `errPath`.
pid_t StartPiped(const std::vector<std::string>& args, const std::string& errPath, int* out) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return -1;
  ::fcntl(p[0], F_SETPIPE_SZ, 4096);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[1], STDOUT_FILENO);
    std::freopen(errPath.c_str(), "w", stderr);
    std::vector<char*> argv{const_cast<char*>(KXCLIENTS_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KXCLIENTS_PATH, argv.data());
    ::_exit(127);
  }
  ::close(p[1]);
  *out = p[0];
  return pid;
}

// Reads from `fd` into `text` until `done` holds or the end or the deadline; false at the
// deadline.
template <class Done>
bool ReadUntil(int fd, std::string* text, Clock::time_point deadline, Done done) {
  char buf[4096];
  while (!done(*text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) continue;
    const ssize_t n = ::read(fd, buf, 1);  // byte by byte: the child stays behind the test
    if (n <= 0) return true;
    text->append(buf, size_t(n));
  }
  return true;
}

// The exit status, or -1 when it did not end by the deadline (then it is killed).
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the client's audit holds a status change (event 16).
bool Changed(const ScratchDir& dir, const std::string& client) {
  Outcome s = Kx(dir, "show-client --data " + PracticeIn(dir) + " --plan T1 --json --client " + client);
  EXPECT_EQ(s.status, 0) << s.err;
  return Has(s.out, "{\"event\": 16,");
}

TEST(BatchInterrupt, CtrlCStopsAtTheNextClientAndKeepsTheClientsChangedBeforeIt) {
  ScratchDir dir;
  ASSERT_EQ(MakeDemo(dir, "--clients 3000 --seed 14").status, 0);
  Outcome list = Kx(dir, "list --data " + PracticeIn(dir) + " --plan T1 --all --tsv");
  ASSERT_EQ(list.status, 0) << list.err;
  std::vector<std::string> clients;
  std::istringstream lines(list.out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#') clients.push_back(line.substr(0, line.find('\t')));
  ASSERT_GT(clients.size(), 1000u);  // far more output than the pipe holds
  std::string joined;
  for (const std::string& c : clients) joined += (joined.empty() ? "" : ",") + c;

  const std::string errPath = dir.Path() + "/stderr.txt";
  int out = -1;
  const pid_t pid = StartPiped({"batch", "run", "--data", PracticeIn(dir), "--plan", "T1",
                                "--command", "32928", "--reserve", "1=1", "--clients", joined},
                               errPath, &out);
  ASSERT_GT(pid, 0);
  const auto deadline = Clock::now() + kDeadline;
  std::string text;
  const std::string first = "Changing the status of client " + clients[0] + "\n";
  const bool started = ReadUntil(out, &text, deadline, [&](const std::string& t) { return Has(t, first); });
  // Most often the child has filled the pipe by now and waits in a write: the signal must not
  // cost the line being written (the test holds either way).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(pid, SIGINT);
  const bool drained = ReadUntil(out, &text, deadline, [](const std::string&) { return false; });
  ::close(out);
  const int status = WaitUntil(pid, deadline);
  ASSERT_TRUE(started && drained) << text;
  std::ifstream err(errPath);
  const std::string errText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());

  EXPECT_EQ(status, 1) << errText;
  EXPECT_TRUE(Has(text, "Status change cancelled.\n")) << text;
  EXPECT_FALSE(Has(text, "Status change finished.")) << text;
  EXPECT_TRUE(Has(errText, "the batch was cancelled")) << errText;
  // The clients logged are the ones changed, in order, and the batch stopped before the end.
  size_t logged = 0;
  while (logged < clients.size() &&
         Has(text, "Changing the status of client " + clients[logged] + "\n"))
    ++logged;
  ASSERT_GE(logged, 1u);
  ASSERT_LT(logged, clients.size()) << "the batch ran to its end";
  EXPECT_TRUE(Changed(dir, clients[0]));
  EXPECT_TRUE(Changed(dir, clients[logged - 1]));
  EXPECT_FALSE(Changed(dir, clients[logged])) << "changed without a log line";
  EXPECT_FALSE(Changed(dir, clients.back()));
}

}  // namespace
}  // namespace kx::e2e
