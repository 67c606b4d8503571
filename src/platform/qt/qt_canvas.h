// A canvas over a QPainter: a window's paint event, a QImage, a printer page. Without a
// painter it only measures.
#pragma once

#include <QPainter>
#include <QTransform>

#include "platform/canvas.h"
#include "qt_images.h"

namespace kx {

class QtCanvas : public Canvas {
 public:
  // `clip` and `device` in device pixels. `painter` and `images` may be null.
  QtCanvas(QPainter* painter, Rect clip, Size device, const QtImages* images = nullptr,
           bool printer = false);

  // Starts with a widget's own font.
  void SetQFont(const QFont& font);

  Font SetFont(const Font& font) override;
  const Font& GetFont() const override { return font_; }
  TextMetrics GetTextMetrics() const override;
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

 private:
  void PaintText(Point at, const QString& text);

  QPainter* painter_;
  QTransform base_;
  Rect clip_;
  Size device_;
  const QtImages* images_;
  bool printer_;
  Font font_;
  QFont qfont_;
  Color text_ = 0, back_ = 0xFFFFFF;
  bool transparent_ = false;
  Pen pen_;
  Point origin_;
};

}  // namespace kx
