/*
 * Turns each message into one stamped line and appends it to the log file or writes it to standard
 * error. The path and the registered secrets sit in one shared state, and the public functions
 * that touch it hold its mutex throughout, so entries from several threads do not mix.
 */
#include "log_error.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "clock.h"
#include "paths.h"

namespace kx {
namespace {

struct LogState {
  std::mutex mu;
  std::string path;
  std::map<std::string, int> secrets;  // text -> registrations
};

LogState& State() {
  // Built on first use, so logging also works while other static objects are being constructed.
  static LogState s;
  return s;
}

constexpr const char* kMask = "********";

// Reads the shared map, so the caller must hold the lock. The search resumes after the inserted
// mask; otherwise a secret such as "*" would match its own mask for ever.
std::string Masked(std::string text, const std::map<std::string, int>& secrets) {
  for (const auto& [secret, count] : secrets) {
    if (secret.empty() || count <= 0) continue;
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + std::char_traits<char>::length(kMask)))
      text.replace(at, secret.size(), kMask);
  }
  return text;
}

}  // namespace

void SetErrorLogFolder(const std::string& folder) {
  auto& s = State();
  std::lock_guard lock(s.mu);
  s.path = folder.empty() ? std::string() : EndSlashPath(folder) + kErrorLogFileName;
}

std::string ErrorLogPath() {
  auto& s = State();
  std::lock_guard lock(s.mu);
  return s.path;
}

void LogError(std::string_view text, int level) {
  auto& s = State();
  std::lock_guard lock(s.mu);
  std::string body(text);
  for (char& c : body)
    if (c == '\n' || c == '\r') c = ' ';
  body = Masked(std::move(body), s.secrets);

  std::time_t now = std::time_t(Now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%SZ", &tm);
  std::string line = std::string(stamp) + " level " + std::to_string(level) + ": " + body + "\n";

  // A file that cannot be opened gives a null pointer too, so the entry still reaches standard
  // error.
  FILE* out = s.path.empty() ? nullptr : std::fopen(s.path.c_str(), "ab");
  if (out) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

void RegisterLogSecret(const std::string& secret) {
  if (secret.empty()) return;
  auto& s = State();
  std::lock_guard lock(s.mu);
  ++s.secrets[secret];
}

void ForgetLogSecret(const std::string& secret) {
  if (secret.empty()) return;
  auto& s = State();
  std::lock_guard lock(s.mu);
  auto it = s.secrets.find(secret);
  if (it != s.secrets.end() && --it->second <= 0) s.secrets.erase(it);
}

}  // namespace kx
