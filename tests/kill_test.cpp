// Writes of kxclients killed at random and at chosen moments (SIGKILL: nothing is cleaned up):
// afterwards the practice opens, its database passes SQLite's integrity check, an import is
// all or nothing, the setup block is the old or the new one and nothing left behind stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace kx::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// kxclients started without a shell (so that a kill reaches it), its output thrown away.
// `crashAt` names the moment at which it kills itself.
pid_t Start(const std::vector<std::string>& args, const std::string& crashAt = "") {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!crashAt.empty()) ::setenv("KX_CRASH_AT", crashAt.c_str(), 1);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv{const_cast<char*>(KXCLIENTS_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KXCLIENTS_PATH, argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for it: its exit status, or kKilled when it died of SIGKILL.
constexpr int kKilled = -SIGKILL;
int Wait(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs it to its end; how long it took.
Clock::duration Timed(const std::vector<std::string>& args) {
  auto t0 = Clock::now();
  EXPECT_EQ(Wait(Start(args)), 0);
  return Clock::now() - t0;
}

// Kills it at a random moment within about its whole run.
void KillSomewhere(const std::vector<std::string>& args, Clock::duration run, std::mt19937& rng) {
  auto span = std::chrono::duration_cast<std::chrono::microseconds>(run).count();
  std::uniform_int_distribution<long> at(0, span + span / 5);
  pid_t pid = Start(args);
  std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
  ::kill(pid, SIGKILL);
  Wait(pid);
}

std::string Query(const std::string& folder, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open(ClientDb::PathInFolder(folder).c_str(), &db) == SQLITE_OK)
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** v, char**) {
          for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += v[i] ? v[i] : "";
          return 0;
        },
        &out, nullptr);
  sqlite3_close(db);
  return out;
}

class KillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new ScratchDir;
    ASSERT_EQ(MakeDemo(*base_, "--clients 300").status, 0);
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }

  // A fresh copy of the shared practice.
  std::string Copy() {
    std::string to = dir.File("p" + std::to_string(++copies));
    fs::copy(PracticeIn(*base_), to, fs::copy_options::recursive);
    return to;
  }

  // Opens as a practice (the list runs) with a sound database, and keeps no unfinished
  // setup change once opened.
  void ExpectSound(const std::string& folder) {
    EXPECT_EQ(Kx(dir, "list --data " + folder + " --plan T1").status, 0) << folder;
    EXPECT_EQ(Query(folder, "PRAGMA integrity_check"), "ok") << folder;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      EXPECT_FALSE(name.rfind("setup.bin.", 0) == 0 && name != "setup.bin.lock")
          << "left behind: " << name;
    }
  }

  std::string Setup(const std::string& folder) {
    return FileBytes(folder + "/setup.bin");
  }

  // A setup change killed at random moments and at its chosen one leaves the old block or
  // the new one.
  void KillSetupChanges(const std::vector<std::string>& change) {
    auto with = [&](const std::string& folder) {
      std::vector<std::string> a = change;
      a.insert(std::find(a.begin(), a.end(), "--data") + 1, folder);
      return a;
    };
    std::string done = Copy();
    std::string before = Setup(done);
    Clock::duration run = Timed(with(done));
    std::string after = Setup(done);
    ASSERT_NE(after, before);

    KillTrials(with, "setup-replacement-written", run, 11, [&](const std::string& folder) {
      std::string now = Setup(folder);
      EXPECT_TRUE(now == before || now == after);
    });
  }

  using Command = std::function<std::vector<std::string>(const std::string& folder)>;
  // Kills the command, each time on a fresh copy of the practice: once at its chosen moment,
  // then at random ones; `check` looks at what each kill left, which must be sound.
  void KillTrials(const Command& command, const char* moment, Clock::duration run,
                  unsigned seed, const std::function<void(const std::string&)>& check) {
    std::mt19937 rng(seed);
    for (int trial = 0; trial < 9; ++trial) {
      SCOPED_TRACE("trial " + std::to_string(trial));
      std::string folder = Copy();
      if (trial == 0)
        EXPECT_EQ(Wait(Start(command(folder), moment)), kKilled);
      else
        KillSomewhere(command(folder), run, rng);
      check(folder);
      ExpectSound(folder);
    }
  }

  ScratchDir dir;
  int copies = 0;
  inline static ScratchDir* base_ = nullptr;
};

TEST_F(KillTest, AnImportIsAllOrNothing) {
  std::string csv = dir.File("clients.csv"), text = "surname,given\n";
  for (int i = 0; i < 1500; ++i) text += "Killed" + std::to_string(i) + ",Test\n";
  WriteFile(csv, text);
  auto import = [&](const std::string& folder) {
    return std::vector<std::string>{"import", "--data", folder, "--plan", "T1", "--year", "2025", csv};
  };
  const std::string count = "SELECT count(*) FROM rec_1_2025";
  std::string done = Copy();
  const long before = std::stol(Query(done, count));
  Clock::duration run = Timed(import(done));
  ASSERT_EQ(std::stol(Query(done, count)), before + 1500);

  KillTrials(import, "import-rows-stored", run, 7, [&](const std::string& folder) {
    long now = std::stol(Query(folder, count));
    EXPECT_TRUE(now == before || now == before + 1500) << now;
  });
}

TEST_F(KillTest, AKilledDemoLeavesNoPracticeOrAWholeOne) {
  auto demo = [&](const std::string& folder) {
    return std::vector<std::string>{"demo", "--data", folder, "--clients", "1000"};
  };
  // The demo's own moments: its setup block written, then its database in place.
  for (const char* moment : {"demo-setup-written", "demo-database-in-place"}) {
    SCOPED_TRACE(moment);
    std::string folder = dir.File(moment);
    ASSERT_EQ(Wait(Start(demo(folder), moment)), kKilled);
    if (fs::exists(ClientDb::PathInFolder(folder))) {
      ExpectSound(folder);
      EXPECT_TRUE(fs::exists(folder + "/setup.bin"));
    } else {
      EXPECT_FALSE(fs::exists(folder + "/setup.bin"));
      EXPECT_EQ(Wait(Start(demo(folder))), 0);  // the folder takes a practice again
      ExpectSound(folder);
    }
  }
  std::string done = dir.File("whole");
  Clock::duration run = Timed(demo(done));
  const std::string count = "SELECT count(*) FROM rec_1_2025";
  const std::string whole = Query(done, count);
  std::mt19937 rng(5);
  for (int trial = 0; trial < 8; ++trial) {
    std::string folder = dir.File("demo" + std::to_string(trial));
    KillSomewhere(demo(folder), run, rng);
    if (fs::exists(ClientDb::PathInFolder(folder))) {
      ExpectSound(folder);
      EXPECT_EQ(Query(folder, count), whole) << "trial " << trial;
    } else {
      EXPECT_EQ(Wait(Start(demo(folder))), 0) << "trial " << trial;
      EXPECT_EQ(Kx(dir, "list --data " + folder + " --plan T1").status, 0) << "trial " << trial;
    }
  }
}

TEST_F(KillTest, ASetupChangeLeavesTheOldBlockOrTheNew) {
  KillSetupChanges({"setup", "--data", "--set", "user=ZZ", "--set", "language=F"});
}

TEST_F(KillTest, AFilterChangeLeavesTheOldBlockOrTheNew) {
  KillSetupChanges({"filter", "set", "--data", "--plan", "T1", "--id", "3", "--name", "Killed",
                    "--days", "0:30"});
}

}  // namespace
}  // namespace kx::e2e
