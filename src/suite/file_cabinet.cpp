/*
 * Keeps one small text file per client, parsed and rewritten as a whole. Each change goes through
 * Find, which turns the lines into an entry, and then Store, which writes all three fields back,
 * so fields the change does not touch survive. Registration creates a missing entry, while the
 * e-mail and SIN setters refuse a client that has none. The export preferences are only reported
 * to callers; the setters do not test them.
 */
#include "file_cabinet.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "atomic_file.h"
#include "cp1252.h"
#include "paths.h"
#include "setup_block.h"

namespace kx {

namespace fs = std::filesystem;

namespace {
fs::path EntryPath(int32_t client, const std::string& folder) {
  return fs::path(folder) / "clients" / (std::to_string(client) + ".txt");
}
// A value kept on one line.
std::string OneLine(std::string v) {
  // A line break inside a value would begin a new line, which Find could take for another field.
  for (char& c : v)
    if (c == '\n' || c == '\r') c = ' ';
  return v;
}
}  // namespace

// The folder is kept as Windows-1252 text in the setup; the system names it in UTF-8.
FileCabinet::FileCabinet(const SetupBlock& setup)
    : folder_(Cp1252ToUtf8(setup.Text(SetupBlock::kFileCabinetFolder))),
      email_(setup.Unsigned(SetupBlock::kFcabExportEmail) == 1),
      sin_(setup.Unsigned(SetupBlock::kFcabExportSin) == 1) {
  while (!folder_.empty() && folder_.back() == ' ') folder_.pop_back();
}

std::string FileCabinet::GetFileCabinetDataDirectory(bool create, bool) const {
  if (folder_.empty()) return "";
  if (create) {
    // With an error code the call does not throw when the folder cannot be made; the path is
    // returned either way.
    std::error_code ec;
    fs::create_directories(folder_, ec);
  }
  return EndSlashPath(folder_);
}

std::optional<FileCabinetClient> FileCabinet::Find(int32_t client, const std::string& folder) {
  std::ifstream in(EntryPath(client, folder), std::ios::binary);
  if (!in) return std::nullopt;
  FileCabinetClient entry;
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first '=', so a value may contain more of them: "name=a=b" yields the name
    // "a=b". Lines without one are skipped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "name") entry.name = value;
    else if (key == "email") entry.email = value;
    else if (key == "sin") entry.sin = value;
  }
  return entry;
}

bool FileCabinet::Store(int32_t client, const FileCabinetClient& entry, const std::string& folder) {
  // An empty folder would otherwise give a path relative to the working directory.
  if (folder.empty() || client <= 0) return false;
  std::error_code ec;
  const fs::path path = EntryPath(client, folder);
  fs::create_directories(path.parent_path(), ec);
  std::ostringstream text;
  text << "name=" << OneLine(entry.name) << "\nemail=" << OneLine(entry.email)
       << "\nsin=" << OneLine(entry.sin) << "\n";
  return WriteFileWhole(path.string(), text.str());
}

bool FileCabinet::AddClientToFileCabinet(int32_t client, const std::string& name,
                                         const std::string& folder) const {
  // Starting from the stored entry means a repeated registration changes only the name; a new
  // client starts with empty e-mail and SIN.
  FileCabinetClient entry = Find(client, folder).value_or(FileCabinetClient{});
  entry.name = name;
  return Store(client, entry, folder);
}

bool FileCabinet::SetFileCabinetClientEmail(int32_t client, const std::string& email,
                                            const std::string& folder) const {
  auto entry = Find(client, folder);
  if (!entry) return false;
  entry->email = email;
  return Store(client, *entry, folder);
}

bool FileCabinet::SetFileCabinetClientSIN(int32_t client, const std::string& sin,
                                          const std::string& folder) const {
  auto entry = Find(client, folder);
  if (!entry) return false;
  entry->sin = sin;
  return Store(client, *entry, folder);
}

}  // namespace kx
