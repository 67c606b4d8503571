/*
 * Produces the texts the exports show, by looking up a numbered string in the wanted language and
 * filling its placeholder with snprintf. The public overloads fix the argument types and share one
 * template, while paths are first converted from UTF-8 to Windows-1252 to match the texts.
 */
#include "clist/exchange/export_strings.h"

#include <cstdio>
#include <cstring>

#include "clist/common/resource_strings.h"
#include "suite/cp1252.h"

namespace kx::clist {

namespace {
template <typename... Args>
std::string Format(int id, char language, Args... args) {
  const std::string format = ResourceString(id, language).value_or("");
  // The first call only measures and the second writes. The buffer has one byte more for the
  // terminating zero, which the resize then removes. The arguments must match the placeholders of
  // the string, as nothing here checks them.
  const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
  // A missing string gives an empty format and a length of 0, so the result is empty. On a
  // formatting error the text is returned with its placeholder unfilled.
  if (n <= 0) return format;
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), args...);
  out.resize(size_t(n));
  return out;
}
}  // namespace

std::string FormatExportString(int id, char language, int value) {
  return Format(id, language, value);
}
std::string FormatExportString(int id, char language, std::string_view value) {
  // A string_view need not end in a zero, which "%s" requires, hence the copy. The temporary lives
  // until Format has returned.
  return Format(id, language, std::string(value).c_str());
}
std::string FormatExportString(int id, char language, int first, int second) {
  return Format(id, language, first, second);
}

std::string ShownPath(std::string_view path) { return Utf8ToCp1252(path); }

std::string CannotOpenText(char language, const std::string& path, int error) {
  std::string text = FormatExportString(kStrExportCannotOpen, language, ShownPath(path));
  if (error) text += "\n" + ShownPath(path + ": " + std::strerror(error));
  return text;
}

}  // namespace kx::clist
