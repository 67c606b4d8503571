// The numbered texts of the exports, and their formatting with one or two arguments.
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

constexpr int kStrExportCannotOpen = 58786;    // %s the file
constexpr int kStrExportClient = 58811;        // %d the client or file id
constexpr int kStrExportFinished = 58812;      // %s the file
constexpr int kStrFamilyXmlTitle = 58835;
constexpr int kStrFamilyXmlFailed = 58840;
constexpr int kStrFamilyXmlCount = 58851;      // %d files, %d clients
constexpr int kStrFamilyXmlDone = 58852;
constexpr int kStrExportCannotFind = 91700;    // %s the request file
constexpr int kStrExportBadRequest = 91701;    // %s the request file
constexpr int kStrExportFirstName = 91702;     // the title of the T1 first-name column

// The string in the language with its "%d" or "%s" filled.
std::string FormatExportString(int id, char language, int value);
std::string FormatExportString(int id, char language, std::string_view value);
std::string FormatExportString(int id, char language, int first, int second);
// The path of the system (UTF-8) as the texts (Windows-1252) name it.
std::string ShownPath(std::string_view path);
// 58786 for `path`, and the system's reason on a line of its own when `error` is not 0.
std::string CannotOpenText(char language, const std::string& path, int error);

}  // namespace kx::clist
