// Escaping of texts written into XML: "&", "<" and ">" in element text; also both quotes in
// attribute values. Other bytes are copied.
#pragma once

#include <string>
#include <string_view>

namespace kx {

std::string XmlEscape(std::string_view text, bool attribute);

}  // namespace kx
