/*
 * Sorts a command's words into option values by name and positional words, then answers typed
 * queries on them. The constructor, GetInt and OnlyKnown report trouble through the one error
 * text, so a caller has to look at ok() after parsing and after reading numbers. Two helpers print
 * usage and return the exit status.
 */
#include "args.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kx::host {

Args::Args(const std::vector<std::string>& words, const std::vector<std::string>& flags) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "--help") {
      helpAsked_ = true;
      continue;
    }
    // A bare "--" is too short for an option and counts as positional.
    if (w.size() > 2 && w.compare(0, 2, "--") == 0) {
      std::string name = w.substr(2);
      std::string value;
      auto eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
      } else if (std::find(flags.begin(), flags.end(), name) == flags.end()) {
        if (i + 1 >= words.size()) {
          error_ = "option --" + name + " needs a value";
          return;
        }
        // The next word is taken whatever it looks like, so "--name --help" stores "--help" as the
        // value and asks for no help.
        value = words[++i];
      }
      values_[name].push_back(value);
    } else {
      positional_.push_back(w);
    }
  }
}

std::optional<std::string> Args::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  // The last of repeated options wins; an entry holds at least one value, because it is created by
  // push_back.
  return it->second.back();
}

std::vector<std::string> Args::GetAll(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

// An absent option also gives nothing but leaves error() alone, which tells the two cases apart.
std::optional<long long> Args::GetInt(const std::string& name, long long lo, long long hi) {
  auto v = Get(name);
  if (!v) return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(v->c_str(), &end, 10);
  if (v->empty() || *end != 0 || errno != 0 || n < lo || n > hi) {
    error_ = "--" + name + " must be a number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + ", not \"" + *v + "\"";
    return std::nullopt;
  }
  return n;
}

bool Args::OnlyKnown(const std::vector<std::string>& known) {
  for (const auto& [name, _] : values_) {
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      error_ = "unknown option --" + name;
      return false;
    }
  }
  return true;
}

int PrintUsage(const char* usage) {
  if (std::strncmp(usage, "usage: ", 7) != 0) std::fputs("usage: ", stdout);
  std::fputs(usage, stdout);
  if (*usage && usage[std::strlen(usage) - 1] != '\n') std::fputc('\n', stdout);
  return 0;
}

int UsageError(const char* prefix, const std::string& message, const char* usage) {
  std::fprintf(stderr, "%s%s\n%s\n", prefix, message.c_str(), usage);
  return 2;
}

}  // namespace kx::host
