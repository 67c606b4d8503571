// Paths of the suite: data folders and support files. Folder paths end with "/".
#pragma once

#include <string>

namespace kx {

// The path with a "/" at its end (an empty path stays empty).
std::string EndSlashPath(const std::string& path);
// The data folder as a full path (absolute, links and "." ".." resolved when it exists),
// ending with "/".
std::string GetLongDataPath(const std::string& folder);
// Renames a file to a name that must not exist yet (a file made there meanwhile stays as it
// is); false when the name is taken or the rename fails.
bool RenameNoReplace(const std::string& from, const std::string& to);
// A support file of the installation: "<data folder>/Support/<name>".
std::string GetSupportFilePath(const std::string& dataFolder, const std::string& name);

}  // namespace kx
