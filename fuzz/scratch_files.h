// A scratch folder of the fuzz run (removed at exit) and files written into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx::fuzz {

const std::string& ScratchFolder();
// Replaces the file with these bytes.
void WriteScratch(const std::string& path, const uint8_t* data, size_t size);

}  // namespace kx::fuzz
