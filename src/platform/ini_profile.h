// Profile settings kept in memory (tests) or in an INI file in the user's configuration folder.
//
// The file: "[Section]" lines, then "key=value" lines; blanks around names and values are
// ignored, lines starting with ";" or "#" are comments. Every change rewrites the file whole
// under another name and puts it in place, so a crash leaves the old or the new file.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "profile.h"

namespace kx {

class MemoryProfile : public Profile {
 public:
  int GetInt(std::string_view section, std::string_view key, int fallback) override;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view fallback) override;
  bool SetInt(std::string_view section, std::string_view key, int value) override;
  bool SetString(std::string_view section, std::string_view key,
                 std::string_view value) override;

 protected:
  // Names folded for comparison; each entry keeps the names as first written.
  struct Entry {
    std::string section, key, value;
  };
  using Entries = std::map<std::string, Entry>;
  // Called after each change; false rejects it (the change is then undone).
  virtual bool Changed() { return true; }
  const Entries& All() const { return entries_; }
  void Put(std::string_view section, std::string_view key, std::string_view value);

 private:
  static std::string Id(std::string_view section, std::string_view key);
  Entries entries_;
};

class IniProfile : public MemoryProfile {
 public:
  // Reads the file when it exists; a missing file is an empty profile.
  explicit IniProfile(std::string path);
  const std::string& Path() const { return path_; }

 protected:
  bool Changed() override;

 private:
  std::string path_;
};

}  // namespace kx
