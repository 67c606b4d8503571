/*
 * Builds an escaped copy in one pass, so inserted entities are not escaped again.
 */
#include "xml_escape.h"

namespace kx {

std::string XmlEscape(std::string_view text, bool attribute) {
  std::string out;
  // A guess at the growth; the string can still exceed it.
  out.reserve(text.size() + text.size() / 10 + 7);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\'': out += attribute ? "&apos;" : "'"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace kx
