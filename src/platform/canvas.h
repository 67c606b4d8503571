// A surface to draw on: a window being painted, an image, a printer page, or a measuring
// context. Coordinates are logical pixels; a device pixel is the logical one plus the viewport
// origin. Texts are Windows-1252. The canvas keeps a current font, text colour, background
// colour and mode, and pen; each setter returns the previous value so callers can restore it.
#pragma once

#include <string_view>

#include "color.h"
#include "font.h"
#include "geometry.h"

namespace kx {

enum class PenStyle : uint8_t { Solid, Dot, Null };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int32_t width = 1;
  Color color = 0;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// How DrawText places a text in its rectangle (single line always).
enum TextFormat : uint32_t {
  kTextLeft = 0,
  kTextCenter = 1,
  kTextRight = 2,
  kTextVCenter = 4,      // vertically centred; else at the top
  kTextEndEllipsis = 8,  // a text too wide ends in "..." inside the rectangle
  kTextNoClip = 16,      // may draw outside the rectangle
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual Font SetFont(const Font& font) = 0;
  virtual const Font& GetFont() const = 0;
  virtual TextMetrics GetTextMetrics() const = 0;
  // Width and height of one line of `text` in the current font.
  virtual Size TextExtent(std::string_view text) const = 0;

  virtual Color SetTextColor(Color c) = 0;
  virtual Color SetBackColor(Color c) = 0;
  // Transparent: text leaves what is behind it; opaque: text cells are filled with the
  // background colour first (the default).
  virtual bool SetBackTransparent(bool transparent) = 0;
  virtual Pen SetPen(const Pen& pen) = 0;

  virtual void FillRect(const Rect& r, Color c) = 0;
  // One line of text whose cell's top-left corner is at `at`.
  virtual void TextOut(Point at, std::string_view text) = 0;
  // The same, drawn only inside `clip`.
  virtual void TextOutClipped(Point at, const Rect& clip, std::string_view text) = 0;
  // One line of text placed in `r` by `format` (TextFormat flags).
  virtual void DrawText(const Rect& r, std::string_view text, uint32_t format) = 0;
  // A line with the current pen from `from` up to, not including, `to`.
  virtual void Line(Point from, Point to) = 0;
  // An image of the program's own (a numbered bitmap) with its top-left corner at `at`;
  // an unknown number draws nothing.
  virtual void DrawImage(int imageId, Point at) = 0;
  virtual Size ImageSize(int imageId) const = 0;

  // The part that needs drawing, in logical coordinates.
  virtual Rect ClipBox() const = 0;
  virtual Point SetViewportOrigin(Point origin) = 0;
  // The whole device in pixels: the screen for a window, the page for a printer.
  virtual Size DeviceSize() const = 0;
  virtual bool IsPrinter() const = 0;
};

}  // namespace kx
