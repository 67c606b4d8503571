/*
 * Turns drawing calls into a list of records instead of pixels. The setters only change current
 * state; a drawing call copies what it needs of that state into its record and converts logical
 * coordinates to device ones by the viewport origin, so later setter calls leave earlier records
 * as they were. The three text calls end in one common step, which measures with the same fixed
 * rule that answers the measuring calls. Records pile up in call order until they are cleared.
 */
#include "headless_canvas.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kx {

// The image map is kept by pointer only, so it must outlive the canvas; null means no image is
// known.
HeadlessCanvas::HeadlessCanvas(Size device, Rect clip, const std::map<int, Size>* images,
                               bool printer)
    : device_(device), clip_(clip), images_(images), printer_(printer) {}

TextMetrics HeadlessCanvas::MetricsOf(const Font& font) {
  TextMetrics m;
  const int32_t h = font.height > 0 ? font.height : 16;
  m.height = h;
  // Integer division rounds the descent down and the ascent takes the rest, so both add up to the
  // height: 14 gives 2 and 12.
  m.descent = h / 5;
  m.ascent = h - m.descent;
  m.aveCharWidth = m.maxCharWidth = CharWidthOf(font);
  return m;
}

int32_t HeadlessCanvas::CharWidthOf(const Font& font) {
  const int32_t h = font.height > 0 ? font.height : 16;
  const int32_t w = font.width > 0 ? font.width : std::max(1, h / 2);
  // Bold also widens an explicit width: 7 becomes 8.
  return w + (font.Bold() ? 1 : 0);
}

Font HeadlessCanvas::SetFont(const Font& font) { return std::exchange(font_, font); }

Size HeadlessCanvas::TextExtent(std::string_view text) const {
  return {int32_t(text.size()) * CharWidthOf(font_), MetricsOf(font_).height};
}

Color HeadlessCanvas::SetTextColor(Color c) { return std::exchange(text_, c); }
Color HeadlessCanvas::SetBackColor(Color c) { return std::exchange(back_, c); }
bool HeadlessCanvas::SetBackTransparent(bool t) { return std::exchange(transparent_, t); }
Pen HeadlessCanvas::SetPen(const Pen& pen) { return std::exchange(pen_, pen); }

void HeadlessCanvas::FillRect(const Rect& r, Color c) {
  DrawOp op;
  op.kind = DrawOp::Fill;
  op.rect = Device(r);
  op.color = c;
  ops_.push_back(op);
}

void HeadlessCanvas::AddText(Point at, std::string_view text, const Rect& clip) {
  DrawOp op;
  op.kind = DrawOp::Text;
  op.at = Device(at);
  Size ext = TextExtent(text);
  op.rect = {op.at.x, op.at.y, op.at.x + ext.cx, op.at.y + ext.cy};
  op.text = std::string(text);
  op.font = font_;
  op.color = text_;
  op.back = back_;
  op.transparent = transparent_;
  // Unclipped text keeps the all-zero rectangle; shifted by the origin it would no longer compare
  // equal to Rect{}.
  op.clip = clip.IsEmpty() ? Rect{} : Device(clip);
  ops_.push_back(std::move(op));
}

void HeadlessCanvas::TextOut(Point at, std::string_view text) { AddText(at, text, Rect{}); }

void HeadlessCanvas::TextOutClipped(Point at, const Rect& clip, std::string_view text) {
  AddText(at, text, clip);
}

void HeadlessCanvas::DrawText(const Rect& r, std::string_view text, uint32_t format) {
  std::string shown(text);
  if (format & kTextEndEllipsis)
    shown = FitWithEllipsis(text, r.Width(),
                            [this](std::string_view t) { return TextExtent(t).cx; });
  // Measured after any cut, so that alignment uses the text really drawn.
  Size ext = TextExtent(shown);
  Point at{r.left, r.top};
  // A text wider than the rectangle gives a negative offset: 104 pixels centred in 100 start 2
  // before the left edge. With both flags set, centring wins.
  if (format & kTextCenter) at.x = r.left + (r.Width() - ext.cx) / 2;
  else if (format & kTextRight) at.x = r.right - ext.cx;
  if (format & kTextVCenter) at.y = r.top + (r.Height() - ext.cy) / 2;
  AddText(at, shown, (format & kTextNoClip) ? Rect{} : r);
}

void HeadlessCanvas::Line(Point from, Point to) {
  DrawOp op;
  op.kind = DrawOp::Line;
  op.at = Device(from);
  op.to = Device(to);
  op.pen = pen_;
  ops_.push_back(op);
}

void HeadlessCanvas::DrawImage(int imageId, Point at) {
  // An unknown image leaves no record, and at() below cannot throw.
  if (!images_ || !images_->count(imageId)) return;
  DrawOp op;
  op.kind = DrawOp::Image;
  op.image = imageId;
  op.at = Device(at);
  Size s = images_->at(imageId);
  op.rect = {op.at.x, op.at.y, op.at.x + s.cx, op.at.y + s.cy};
  ops_.push_back(op);
}

Size HeadlessCanvas::ImageSize(int imageId) const {
  if (!images_) return {};
  auto it = images_->find(imageId);
  return it == images_->end() ? Size{} : it->second;
}

Point HeadlessCanvas::SetViewportOrigin(Point origin) { return std::exchange(origin_, origin); }

std::vector<DrawOp> HeadlessCanvas::OpsOf(DrawOp::Kind kind) const {
  std::vector<DrawOp> out;
  std::copy_if(ops_.begin(), ops_.end(), std::back_inserter(out),
               [kind](const DrawOp& op) { return op.kind == kind; });
  return out;
}

std::vector<std::string> HeadlessCanvas::Texts() const {
  std::vector<std::string> out;
  for (const DrawOp& op : ops_)
    if (op.kind == DrawOp::Text) out.push_back(op.text);
  return out;
}

}  // namespace kx
