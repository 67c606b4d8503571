// What a transfer file holds, for people and scripts: each volume's header and each record
// (offset, tag, length; for data records the section, plan index, lengths, compressed flag and
// whether the CRC holds), read as far as a damaged file goes.
#pragma once

#include <string>

namespace kx::clist {

// Appends the text (or JSON) to `out`; true when the file was read to its clean end.
bool ShowTransferFile(const std::string& path, bool json, std::string* out);

}  // namespace kx::clist
