#include "fold.h"

namespace kx {
namespace {

// Bytes 0x80 to 0xFF; '_' in the source rows stands for a blank.
constexpr char kHigh[] =
    "CUEAAAACEEEIIIAA"   // 0x80
    "E__OOOUUYOU_____"   // 0x90
    "AIOUNN___||___\"\""  // 0xA0
    "___|||||||||||||"   // 0xB0
    "AAAAA+|CEEEEIIII"   // 0xC0
    "-=OOOOO++UUUU___"   // 0xD0
    "AAAAAA_CEEEEIIII"   // 0xE0
    "__OOOOO__UUUU___";  // 0xF0
static_assert(sizeof(kHigh) == 129);

}  // namespace

uint8_t FoldByte(uint8_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c;
  char f = kHigh[c - 0x80];
  return f == '_' ? uint8_t(' ') : uint8_t(f);
}

std::string FoldKey(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFoldKey(text, &out);
  return out;
}

void AppendFoldKey(std::string_view text, std::string* out) {
  const size_t start = out->size();
  for (char ch : text) {
    if (ch == 0) break;
    out->push_back(char(FoldByte(uint8_t(ch))));
  }
  while (out->size() > start && out->back() == ' ') out->pop_back();
}

}  // namespace kx
