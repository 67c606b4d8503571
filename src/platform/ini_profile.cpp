/*
 * Keeps settings in one map keyed by folded names and, for a file-backed profile, mirrors that map
 * to disk. Setters check the names, store the value through Put and then call Changed, whose false
 * answer makes SetString restore the former state. Loading also goes through Put but not through
 * Changed, so opening a profile writes nothing. The file is rebuilt from the map alone, so
 * comments and lines that were not understood disappear at the first change.
 */
#include "ini_profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace kx {
namespace {

// Folds ASCII letters only, whatever the locale; accented letters keep their case and so stay
// distinct.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool ValidNames(std::string_view section, std::string_view key) {
  return !HasBreak(section) && !HasBreak(key) && key.find('=') == std::string_view::npos &&
         !Trim(key).empty();
}

}  // namespace

std::string MemoryProfile::Id(std::string_view section, std::string_view key) {
  // A NUL cannot occur in either name of a line-based file, so it separates them.
  return Lower(Trim(section)) + '\0' + Lower(Trim(key));
}

void MemoryProfile::Put(std::string_view section, std::string_view key, std::string_view value) {
  std::string id = Id(section, key);
  auto it = entries_.find(id);
  if (it != entries_.end()) {
    it->second.value = std::string(value);
    return;
  }
  entries_.emplace(std::move(id), Entry{std::string(Trim(section)), std::string(Trim(key)),
                                        std::string(value)});
}

std::string MemoryProfile::GetString(std::string_view section, std::string_view key,
                                     std::string_view fallback) {
  auto it = entries_.find(Id(section, key));
  return it == entries_.end() ? std::string(fallback) : it->second.value;
}

int MemoryProfile::GetInt(std::string_view section, std::string_view key, int fallback) {
  auto it = entries_.find(Id(section, key));
  if (it == entries_.end()) return fallback;
  const std::string& v = it->second.value;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(v.c_str(), &end, 10);
  // A leading number is enough: "12 px" reads as 12, while "big" leaves `end` at the start.
  // 99999999999 gives the fallback whether long has 32 bits (ERANGE) or 64 (the range test).
  if (end == v.c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return fallback;
  return int(n);
}

bool MemoryProfile::SetString(std::string_view section, std::string_view key,
                              std::string_view value) {
  // A break in a name or value would be read back as a further line, perhaps a section or another
  // key.
  if (!ValidNames(section, key) || HasBreak(value)) return false;
  std::string id = Id(section, key);
  auto it = entries_.find(id);
  std::optional<Entry> before;
  // Copied before Put overwrites it, so that a refused change can be undone; no copy means the
  // entry was new and is erased.
  if (it != entries_.end()) before = it->second;
  Put(section, key, Trim(value));
  if (Changed()) return true;
  if (before) entries_[id] = *before;
  else entries_.erase(id);
  return false;
}

bool MemoryProfile::SetInt(std::string_view section, std::string_view key, int value) {
  return SetString(section, key, std::to_string(value));
}

IniProfile::IniProfile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  std::string line, section;
  while (std::getline(in, line)) {
    std::string_view l = Trim(line);
    if (l.empty() || l[0] == ';' || l[0] == '#') continue;
    if (l[0] == '[') {
      size_t close = l.rfind(']');
      // The last bracket closes the name, so "[a]b]" gives "a]b"; without one the rest of the line
      // is the name.
      section = std::string(l.substr(1, close == std::string_view::npos ? l.npos : close - 1));
      continue;
    }
    size_t eq = l.find('=');
    if (eq == std::string_view::npos || Trim(l.substr(0, eq)).empty()) continue;
    Put(section, l.substr(0, eq), Trim(l.substr(eq + 1)));
  }
}

bool IniProfile::Changed() {
  // Sections in the order of their first key, keys in name order within them.
  std::vector<std::string> order;
  std::map<std::string, std::ostringstream> bodies;
  for (const auto& [id, e] : All()) {
    std::string folded = Lower(e.section);
    // Sections that differ only in case share one body, headed by the spelling met first.
    auto [it, fresh] = bodies.try_emplace(folded);
    if (fresh) {
      order.push_back(folded);
      it->second << '[' << e.section << "]\n";
    }
    it->second << e.key << '=' << e.value << '\n';
  }
  std::error_code ec;
  std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string temp = path_ + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < order.size(); ++i) {
      if (i) out << '\n';
      out << bodies[order[i]].str();
    }
    // Flushing here brings a failed write to light before the old file is replaced.
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace kx
