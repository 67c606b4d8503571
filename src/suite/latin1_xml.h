// The bytes of an XML file declared ISO-8859-1, from a Windows-1252 text: the characters that
// ISO-8859-1 cannot hold (Windows-1252 bytes 0x80 to 0x9F: the euro sign, curly quotes ...)
// become character references, and the control bytes that XML allows nowhere become blanks, so
// the file stays well-formed whatever the client data holds. Markup is ASCII and passes
// unchanged.
#pragma once

#include <string>
#include <string_view>

namespace kx {

std::string Cp1252ToLatin1Xml(std::string_view text);

}  // namespace kx
