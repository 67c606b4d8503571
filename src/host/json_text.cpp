/*
 * Quotes a text for JSON, escaping after the conversion to UTF-8.
 */
#include "host/json_text.h"

#include <cstdio>

#include "suite/cp1252.h"

namespace kx::host {

std::string JsonString(const std::string& cp1252) {
  std::string out = "\"";
  for (char c : Cp1252ToUtf8(cp1252)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(uint8_t(c)));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace kx::host
