/*
 * Draws through a QPainter and measures with QFontMetrics, so text can be measured with no painter
 * at hand. The font is held twice, as the caller's Font and as a QFont; both change together,
 * since measuring and painting use the QFont while rotation reads the Font. The setters of the
 * canvas interface return the former value, which lets a caller put it back. With a null painter
 * the drawing calls do nothing.
 */
#include "qt_canvas.h"

#include <QFontMetrics>

#include <utility>

#include "platform/text_fit.h"
#include "qt_convert.h"

namespace kx {

QtCanvas::QtCanvas(QPainter* painter, Rect clip, Size device, const QtImages* images,
                   bool printer)
    : painter_(painter), clip_(clip), device_(device), images_(images), printer_(printer),
      qfont_(ToQFont(font_)) {
  // Kept so that later origins start from the transform the painter came with, not from each
  // other.
  if (painter_) base_ = painter_->worldTransform();
}

void QtCanvas::SetQFont(const QFont& font) {
  qfont_ = font;
  font_ = Font{};
  font_.face = FromQString(font.family());
  // pixelSize() is -1 for a font set in points; it is stored as 0.
  font_.height = std::max(font.pixelSize(), 0);
  font_.weight = font.weight();
  font_.italic = font.italic();
  font_.underline = font.underline();
}

Font QtCanvas::SetFont(const Font& font) {
  qfont_ = ToQFont(font);
  return std::exchange(font_, font);
}

TextMetrics QtCanvas::GetTextMetrics() const {
  QFontMetrics fm(qfont_);
  TextMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = fm.height();
  // The part of the line height beyond the font's pixel size: height 17 with size 14 gives 3.
  m.internalLeading = std::max(0, m.height - QFontInfo(qfont_).pixelSize());
  m.externalLeading = std::max(0, fm.leading());
  m.aveCharWidth = fm.averageCharWidth();
  m.maxCharWidth = fm.maxWidth();
  return m;
}

Size QtCanvas::TextExtent(std::string_view text) const {
  QFontMetrics fm(qfont_);
  return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

Color QtCanvas::SetTextColor(Color c) { return std::exchange(text_, c); }
Color QtCanvas::SetBackColor(Color c) { return std::exchange(back_, c); }
bool QtCanvas::SetBackTransparent(bool t) { return std::exchange(transparent_, t); }
Pen QtCanvas::SetPen(const Pen& pen) { return std::exchange(pen_, pen); }

void QtCanvas::FillRect(const Rect& r, Color c) {
  if (painter_) painter_->fillRect(ToQRect(r), ToQColor(c));
}

void QtCanvas::PaintText(Point at, const QString& text) {
  QFontMetrics fm(qfont_);
  painter_->setFont(qfont_);
  painter_->setPen(ToQColor(text_));
  painter_->save();
  painter_->translate(at.x, at.y);
  // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise: 900 becomes
  // rotate(-90). After the translation the turn pivots on `at`.
  if (font_.escapement != 0) painter_->rotate(-font_.escapement / 10.0);
  if (!transparent_)
    painter_->fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.height()), ToQColor(back_));
  // Qt places text by its baseline, but `at` is the top of the cell, hence the ascent.
  painter_->drawText(QPoint(0, fm.ascent()), text);
  painter_->restore();
}

void QtCanvas::TextOut(Point at, std::string_view text) {
  if (painter_) PaintText(at, ToQString(text));
}

void QtCanvas::TextOutClipped(Point at, const Rect& clip, std::string_view text) {
  if (!painter_) return;
  painter_->save();
  painter_->setClipRect(ToQRect(clip), Qt::IntersectClip);
  PaintText(at, ToQString(text));
  painter_->restore();
}

void QtCanvas::DrawText(const Rect& r, std::string_view text, uint32_t format) {
  if (!painter_) return;
  std::string shown(text);
  if (format & kTextEndEllipsis)
    shown = FitWithEllipsis(text, r.Width(),
                            [this](std::string_view t) { return TextExtent(t).cx; });
  const Size ext = TextExtent(shown);
  Point at{r.left, r.top};
  // Text 40 wide in a rectangle from 0 to 100 starts at 30 when centred and at 60 when
  // right-aligned; centring wins if both flags are set.
  if (format & kTextCenter) at.x = r.left + (r.Width() - ext.cx) / 2;
  else if (format & kTextRight) at.x = r.right - ext.cx;
  if (format & kTextVCenter) at.y = r.top + (r.Height() - ext.cy) / 2;
  if (format & kTextNoClip) TextOut(at, shown);
  else TextOutClipped(at, r, shown);
}

void QtCanvas::Line(Point from, Point to) {
  if (!painter_ || pen_.style == PenStyle::Null || from == to) return;
  // The end point is not drawn: step back one pixel along a straight line.
  auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
  Point end = to;
  // From (50,20) to (50,30) the last pixel drawn is (50,29).
  if (from.x == to.x) end.y -= sign(to.y - from.y);
  else if (from.y == to.y) end.x -= sign(to.x - from.x);
  QPen pen(ToQColor(pen_.color));
  pen.setWidth(std::max(pen_.width, 1));
  pen.setStyle(pen_.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
  painter_->setPen(pen);
  painter_->drawLine(QPoint(from.x, from.y), QPoint(end.x, end.y));
}

void QtCanvas::DrawImage(int imageId, Point at) {
  const QPixmap* image = images_ ? images_->Find(imageId) : nullptr;
  if (painter_ && image) painter_->drawPixmap(QPoint(at.x, at.y), *image);
}

Size QtCanvas::ImageSize(int imageId) const {
  const QPixmap* image = images_ ? images_->Find(imageId) : nullptr;
  return image ? Size{image->width(), image->height()} : Size{};
}

Point QtCanvas::SetViewportOrigin(Point origin) {
  // The left factor applies first: the shift, then the painter's own transform. Each call replaces
  // the former origin, so -40 followed by -60 leaves -60.
  if (painter_) painter_->setWorldTransform(QTransform::fromTranslate(origin.x, origin.y) * base_);
  return std::exchange(origin_, origin);
}

}  // namespace kx
