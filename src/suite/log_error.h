// LogError: the suite's log of internal failures and notable events, one line per entry in the
// file "kxerror.log" of the practice's data folder: UTC time (from the suite's clock), level,
// text. Without a folder the entries go to standard error. Registered secrets (passwords) are
// masked in every entry, so they never reach the log.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// Levels as the callers pass them.
constexpr int kLogLevelError = 0, kLogLevelWarning = 1, kLogLevelInfo = 2;

constexpr const char* kErrorLogFileName = "kxerror.log";

// Where entries go from now on: "<folder>/kxerror.log"; an empty folder means standard error.
void SetErrorLogFolder(const std::string& folder);
// The log file in use; empty when entries go to standard error.
std::string ErrorLogPath();

// Appends "YYYY-MM-DD hh:mm:ssZ level N: text". Line ends in the text become blanks.
void LogError(std::string_view text, int level);

// A text that must never appear in the log (each registration is undone once by Forget).
void RegisterLogSecret(const std::string& secret);
void ForgetLogSecret(const std::string& secret);

}  // namespace kx
