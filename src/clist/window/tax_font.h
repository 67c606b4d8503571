// CTaxFont: the table of fonts the list and the suite's windows draw with, each named by a
// short font code: a size in points and letters for the face and the style ("V9" is Verdana 9
// points, "HB11" bold Arial 11 points). Fonts made once are kept (up to 200) and handed out
// again for the same code.
//
// Code letters: C Courier New (the default face), D Roboto Condensed, G Roboto Light, H Arial,
// L Roboto Condensed Light, M GnuMICR, N Arial Narrow, O OCR A Extended, R Times New Roman,
// S MS Sans Serif, T Roboto, V Verdana, Z Roboto Condensed Medium; B bold, I italic,
// U underline, g the table's default character width. Only the first number counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace kx::clist {

class CTaxFont {
 public:
  static constexpr size_t kMaxFonts = 200;
  static constexpr int32_t kDefaultWidth = 16;

  // Pixels per point for the list: 992/756, or 992/792 with the full-PDF option after 2024.
  static double ListScale(bool fullPdf, int year);

  // The scale (pixels per point) and the return type and year, which decide whether sizes
  // keep quarter points (T1 from 2024, T3 from 2025) or whole points. Empties the table.
  void SetScale(double pixelsPerPoint, int plan, int year);
  double Scale() const { return scale_; }

  // The font of a code, its size multiplied by `factor`, its line at `escapement` tenths of a
  // degree. Nothing (and "CTaxFont not initialized" logged) before a scale is set.
  std::optional<Font> Get(std::string_view code, double factor = 1.0, int escapement = 0);

  size_t CachedCount() const { return entries_.size(); }
  // The use counter: it grows at each Get; after running through the 32-bit range it empties
  // the table at -3 or -2 and restarts at 1.
  int32_t UseCounter() const { return counter_; }
  void SetUseCounter(int32_t counter) { counter_ = counter; }

 private:
  struct Entry {
    char face = 'C';
    Font font;
    int32_t madeAt = 0;
  };
  bool QuarterPoints() const;

  double scale_ = 0;
  int plan_ = 0, year_ = 0;
  int32_t counter_ = 0;
  std::vector<Entry> entries_;
};

// The one table of the module, shared by its windows.
CTaxFont& TaxFonts();

}  // namespace kx::clist
