// The writers of the text and client-XML exports: one value appended to a line in
// fixed-width or comma-separated form, and one column as an XML element.
#pragma once

#include <string>
#include <string_view>

namespace kx::clist {

// The longest line a text export writes (its line feed included).
constexpr size_t kExportLineMax = 2048;

// Appends `value` with the column's `width` (negative: left-justified; at most 127 used).
// `commaSeparated`: at most that many characters, commas turned into blanks, trailing blanks
// dropped, then ","; otherwise padded or cut to exactly the width, then one blank. Nothing is
// appended past kExportLineMax - 1 bytes.
void AppendTextField(std::string* line, std::string_view value, int width, bool commaSeparated);

// The element name of a column title: blanks, "#", "-", ")" and "(" become "_", as does any
// other character an XML name cannot hold; "_" goes first when the title does not begin with
// a letter or "_".
std::string XmlTagOfTitle(std::string_view title);

// Appends "<tag>value</tag>" (value escaped, trailing blanks dropped) and a line feed; an
// empty element when the value does not fit within `limit`, nothing when the tag does not.
void AppendXmlElement(std::string* out, std::string_view title, std::string_view value,
                      size_t limit = kExportLineMax);

}  // namespace kx::clist
