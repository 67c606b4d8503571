/*
 * Builds full folder paths that end with "/" and renames a file only when the new name is free.
 */
#include "paths.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kx {

std::string EndSlashPath(const std::string& path) {
  if (path.empty() || path.back() == '/') return path;
  return path + '/';
}

std::string GetLongDataPath(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder, ec), ec);
  // Resolving links can fail, on a loop of links for example; the absolute path with its links
  // unresolved is used then.
  if (ec) p = fs::absolute(folder, ec);
  return EndSlashPath(p.lexically_normal().string());
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // Only these two errors lead to the link below; any other, such as EEXIST for a taken name, is
  // final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a new link fails when the name exists.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::string GetSupportFilePath(const std::string& dataFolder, const std::string& name) {
  return EndSlashPath(dataFolder) + "Support/" + name;
}

}  // namespace kx
