/*
 * Formats single values for the text and XML exports by appending them to a string the caller
 * owns. AppendTextField builds a line field by field and keeps it within the line limit, while
 * AppendXmlElement derives an element name from the column title through XmlTagOfTitle and escapes
 * the value. Text is handled byte by byte as Windows-1252, so one byte is one character.
 */
#include "clist/exchange/export_writers.h"

#include <algorithm>
#include <cstdlib>

#include "suite/xml_escape.h"

namespace kx::clist {

void AppendTextField(std::string* line, std::string_view value, int width, bool commaSeparated) {
  const size_t n = size_t(std::min(std::abs(width), 127));
  std::string field;
  if (commaSeparated) {
    // The value is cut before its commas are replaced and its end trimmed, so a comma at the end
    // of the cut text turns into a blank and is dropped too.
    field = std::string(value.substr(0, n));
    std::replace(field.begin(), field.end(), ',', ' ');
    while (!field.empty() && field.back() == ' ') field.pop_back();
    field += ',';
  } else {
    std::string v(value.substr(0, n));
    // The value was cut to n just above, so this unsigned subtraction cannot wrap.
    const std::string pad(n - v.size(), ' ');
    field = (width < 0 ? v + pad : pad + v) + ' ';
  }
  // The comparison keeps the unsigned subtraction from wrapping on a line that is already full.
  // The limit of 2047 leaves one byte for the line feed. A field that does not fit is cut, not
  // left out.
  const size_t room = kExportLineMax - 1 > line->size() ? kExportLineMax - 1 - line->size() : 0;
  line->append(field, 0, std::min(room, field.size()));
}

std::string XmlTagOfTitle(std::string_view title) {
  std::string tag;
  for (char ch : title) {
    const auto c = static_cast<unsigned char>(ch);
    // From 0xC0 on, Windows-1252 holds accented letters, except for the multiplication sign at
    // 0xD7 and the division sign at 0xF7.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= 0xC0 && c != 0xD7 && c != 0xF7);
    const bool nameChar = letter || (c >= '0' && c <= '9') || c == '_' || c == '.';
    tag += nameChar ? ch : '_';
  }
  if (tag.empty()) return "_";
  const auto first = static_cast<unsigned char>(tag[0]);
  if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first >= 0xC0 ||
        first == '_'))
    tag.insert(tag.begin(), '_');
  return tag;
}

void AppendXmlElement(std::string* out, std::string_view title, std::string_view value,
                      size_t limit) {
  const std::string tag = XmlTagOfTitle(title);
  std::string text = XmlEscape(value, false);
  // The 6 counts the characters around the two tags and the text: "<", ">", "</", ">" and the line
  // feed. The value is measured after escaping but before its trailing blanks go, so those blanks
  // count towards the limit.
  if (2 * tag.size() + text.size() + 6 >= limit) {
    if (2 * tag.size() + 6 >= limit) return;
    text.clear();
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  *out += "<" + tag + ">" + text + "</" + tag + ">\n";
}

}  // namespace kx::clist
