/*
 * Turns short font codes into Font values and keeps those already made. SetScale has to run before
 * Get gives anything, since the scale, return type and year it stores decide the height. Get reads
 * the code character by character, rounds the size, builds the whole Font and only then looks for
 * an equal one in the table.
 */
#include "tax_font.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "suite/log_error.h"

namespace kx::clist {
namespace {

struct Face {
  char letter;
  const char* name;
  FontPitch pitch;
  FontFamily family;
};

// Get tries these letters before the style letters, so a face must not use B, I, U or g. 'C' has
// to stay, as it is the face Get starts from.
constexpr Face kFaces[] = {
    {'C', "Courier New", FontPitch::Fixed, FontFamily::DontCare},
    {'D', "Roboto Condensed", FontPitch::Fixed, FontFamily::DontCare},
    {'G', "Roboto Light", FontPitch::Fixed, FontFamily::DontCare},
    {'H', "Arial", FontPitch::Variable, FontFamily::Swiss},
    {'L', "Roboto Condensed Light", FontPitch::Fixed, FontFamily::DontCare},
    {'M', "GnuMICR", FontPitch::Fixed, FontFamily::DontCare},
    {'N', "Arial Narrow", FontPitch::Variable, FontFamily::Swiss},
    {'O', "OCR A Extended", FontPitch::Fixed, FontFamily::DontCare},
    {'R', "Times New Roman", FontPitch::Variable, FontFamily::Roman},
    {'S', "MS Sans Serif", FontPitch::Variable, FontFamily::Swiss},
    {'T', "Roboto", FontPitch::Fixed, FontFamily::DontCare},
    {'V', "Verdana", FontPitch::Variable, FontFamily::Swiss},
    {'Z', "Roboto Condensed Medium", FontPitch::Fixed, FontFamily::DontCare},
};

const Face* FaceOf(char letter) {
  for (const Face& f : kFaces)
    if (f.letter == letter) return &f;
  return nullptr;
}

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

double CTaxFont::ListScale(bool fullPdf, int year) {
  return fullPdf && year > 2024 ? 992.0 / 792.0 : 992.0 / 756.0;
}

// Entries of the former scale would only take up places, since their heights seldom match again.
// The use counter runs on.
void CTaxFont::SetScale(double pixelsPerPoint, int plan, int year) {
  scale_ = pixelsPerPoint;
  plan_ = plan;
  year_ = year;
  entries_.clear();
}

bool CTaxFont::QuarterPoints() const {
  return (plan_ == 1 && year_ >= 2024) || (plan_ == 3 && year_ >= 2025);
}

std::optional<Font> CTaxFont::Get(std::string_view code, double factor, int escapement) {
  // Added as unsigned because signed overflow is undefined; INT32_MAX becomes INT32_MIN.
  counter_ = int32_t(uint32_t(counter_) + 1u);
  if (counter_ == -3 || counter_ == -2) {
    entries_.clear();
    counter_ = 1;
  }
  if (scale_ < 0.001) {
    LogError("CTaxFont not initialized", kLogLevelError);
    return std::nullopt;
  }

  char face = 'C';
  bool bold = false, italic = false, underline = false, defaultWidth = false;
  std::optional<double> points;
  for (size_t i = 0; i < code.size();) {
    const char c = code[i];
    if (IsNumberChar(c)) {
      size_t end = i;
      while (end < code.size() && IsNumberChar(code[end])) ++end;
      // The whole run of digits and dots is skipped, but atof stops at a second dot: "1.2.3" gives
      // 1.2.
      if (!points) points = std::atof(std::string(code.substr(i, end - i)).c_str());
      i = end;
      continue;
    }
    // The last face letter wins, and unknown characters are passed over.
    if (FaceOf(c)) face = c;
    else if (c == 'B') bold = true;
    else if (c == 'I') italic = true;
    else if (c == 'U') underline = true;
    else if (c == 'g') defaultWidth = true;
    ++i;
  }

  // Cannot be null: `face` is 'C' or a letter just found in the table.
  const Face& f = *FaceOf(face);
  Font font;
  font.face = f.name;
  font.pitch = f.pitch;
  font.family = f.family;
  font.weight = bold ? 700 : 400;
  font.italic = italic;
  font.underline = underline;
  font.escapement = escapement;
  if (points) {
    // For 12.5 points the sum is 12.625. Quarter points keep 12.5, whole points give 12; at
    // 992/756 the heights are 16 and 15.
    double size = *points * factor + 0.125;
    size = QuarterPoints() ? std::floor(size * 4) / 4 : std::floor(size);
    font.height = int32_t(size * scale_);
    // Tests the rounded size, so "C9.9" counts as 10 points too.
    if (face == 'C' && size == 10.0) defaultWidth = true;
  }
  if (defaultWidth) font.width = kDefaultWidth;

  // Compares results rather than codes, so "V9" and "9V" share an entry. A hit leaves madeAt as it
  // was.
  for (const Entry& e : entries_)
    if (e.face == face && e.font == font) return e.font;

  Entry entry{face, font, counter_};
  if (entries_.size() < kMaxFonts) {
    entries_.push_back(entry);
  } else {
    size_t oldest = 0;
    for (size_t i = 1; i + 1 < kMaxFonts; ++i)
      if (entries_[i].madeAt < entries_[oldest].madeAt) oldest = i;
    entries_[oldest] = entry;
  }
  return font;
}

CTaxFont& TaxFonts() {
  static CTaxFont table;
  return table;
}

}  // namespace kx::clist
