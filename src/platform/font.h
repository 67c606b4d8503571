// A font described by value: what the module asks for, resolved by each platform to the
// nearest font it has. Faces are Windows-1252 texts.
#pragma once

#include <cstdint>
#include <string>

namespace kx {

enum class FontPitch : uint8_t { Default, Fixed, Variable };
enum class FontFamily : uint8_t { DontCare, Swiss, Roman, Modern };

struct Font {
  std::string face;         // "Verdana", "Courier New", ...; empty: the platform's default
  int32_t height = 0;       // character height in pixels; 0: the platform's default size
  int32_t width = 0;        // average character width in pixels; 0: the face's own
  int32_t weight = 400;     // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  int32_t escapement = 0;   // angle of the text line, tenths of a degree
  FontPitch pitch = FontPitch::Default;
  FontFamily family = FontFamily::DontCare;

  bool Bold() const { return weight >= 600; }
  friend bool operator==(const Font&, const Font&) = default;
};

// Measures of the font selected into a canvas.
struct TextMetrics {
  int32_t height = 0;           // ascent + descent: the height of a line of text
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;  // room for accents inside `height`
  int32_t externalLeading = 0;  // suggested room between lines
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
};

}  // namespace kx
