#include "paths.h"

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
  if (ec) p = fs::absolute(folder, ec);
  return EndSlashPath(p.lexically_normal().string());
}

std::string GetSupportFilePath(const std::string& dataFolder, const std::string& name) {
  return EndSlashPath(dataFolder) + "Support/" + name;
}

}  // namespace kx
