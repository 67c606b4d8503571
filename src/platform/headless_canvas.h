// A canvas without a screen: it keeps every drawing call, in order and in device
// coordinates, for tests to read, and measures text by a fixed rule so that tests can
// compute every width:
//   character height h = the font's height, or 16 when that is 0;
//   text height = h, ascent = h - h / 5, descent = h / 5, no leading;
//   every character is as wide as the font's width, or h / 2 (at least 1), plus 1 in bold.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "text_fit.h"

namespace kx {

struct DrawOp {
  enum Kind : uint8_t { Fill, Text, Line, Image } kind = Fill;
  Rect rect;            // Fill: the rectangle; Text: the cell drawn (at, extent)
  Point at, to;         // Text: top-left of the text; Line: from, to; Image: top-left
  std::string text;     // Text: what was drawn (after any ellipsis)
  Font font;            // Text
  Color color = 0;      // Fill: its colour; Text: text colour
  Color back = 0;       // Text: background colour
  bool transparent = false;
  Rect clip;            // Text: the clip rectangle; empty when not clipped
  Pen pen;              // Line
  int image = 0;        // Image
};

class HeadlessCanvas : public Canvas {
 public:
  // `clip` and `device` in device pixels; `images` gives the sizes of known images.
  HeadlessCanvas(Size device, Rect clip, const std::map<int, Size>* images = nullptr,
                 bool printer = false);

  // The fixed measuring rule, usable without a canvas.
  static TextMetrics MetricsOf(const Font& font);
  static int32_t CharWidthOf(const Font& font);

  Font SetFont(const Font& font) override;
  const Font& GetFont() const override { return font_; }
  TextMetrics GetTextMetrics() const override { return MetricsOf(font_); }
  Size TextExtent(std::string_view text) const override;
  Color SetTextColor(Color c) override;
  Color SetBackColor(Color c) override;
  bool SetBackTransparent(bool transparent) override;
  Pen SetPen(const Pen& pen) override;
  void FillRect(const Rect& r, Color c) override;
  void TextOut(Point at, std::string_view text) override;
  void TextOutClipped(Point at, const Rect& clip, std::string_view text) override;
  void DrawText(const Rect& r, std::string_view text, uint32_t format) override;
  void Line(Point from, Point to) override;
  void DrawImage(int imageId, Point at) override;
  Size ImageSize(int imageId) const override;
  Rect ClipBox() const override { return clip_.Offset(-origin_.x, -origin_.y); }
  Point SetViewportOrigin(Point origin) override;
  Size DeviceSize() const override { return device_; }
  bool IsPrinter() const override { return printer_; }

  const std::vector<DrawOp>& Ops() const { return ops_; }
  std::vector<DrawOp> OpsOf(DrawOp::Kind kind) const;
  // The texts drawn, in order.
  std::vector<std::string> Texts() const;
  // A canvas keeps recording; this forgets what it recorded.
  void ClearOps() { ops_.clear(); }

 private:
  Point Device(Point p) const { return {p.x + origin_.x, p.y + origin_.y}; }
  Rect Device(const Rect& r) const { return r.Offset(origin_.x, origin_.y); }
  void AddText(Point at, std::string_view text, const Rect& clip);

  Size device_;
  Rect clip_;
  const std::map<int, Size>* images_;
  bool printer_;
  Font font_;
  Color text_ = 0, back_ = 0xFFFFFF;
  bool transparent_ = false;
  Pen pen_;
  Point origin_;
  std::vector<DrawOp> ops_;
};

}  // namespace kx
