// Texts of the suite (Windows-1252) as JSON strings in UTF-8.
#pragma once

#include <string>

namespace kx::host {

std::string JsonString(const std::string& cp1252);

}  // namespace kx::host
