#include "e2e_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace kx::e2e {

Outcome Kx(const ScratchDir& dir, const std::string& args) {
  std::string cmd = std::string(KXCLIENTS_PATH) + " " + args + " >" + dir.File("out.txt") +
                    " 2>" + dir.File("err.txt");
  int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, FileBytes(dir.File("out.txt")),
          FileBytes(dir.File("err.txt"))};
}

std::string PracticeIn(const ScratchDir& dir) { return dir.File("practice"); }

Outcome MakeDemo(const ScratchDir& dir, const std::string& options) {
  return Kx(dir, "demo --data " + PracticeIn(dir) + " " + options);
}

std::unique_ptr<ClientDb> OpenPractice(const std::string& folder) {
  std::string error;
  auto db = ClientDb::Open(ClientDb::PathInFolder(folder), ClientDb::Mode::kReadOnly, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace kx::e2e
