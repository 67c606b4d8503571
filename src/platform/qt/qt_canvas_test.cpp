/*
 * Paints on a small in-memory image and reads its pixels back. Each test builds a canvas over the
 * fixture's painter, draws, and ends the painter before it looks at the image. Text is judged by
 * how many pixels changed or by its cell, since glyph shapes depend on the installed fonts.
 */
#include "qt_canvas.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "qt_convert.h"

namespace kx {
namespace {

// A white image with a canvas over it.
class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image(200, 60, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
  }
  ~QtCanvasTest() override {
    if (painter.isActive()) painter.end();
  }
  QtCanvas Canvas() { return QtCanvas(&painter, {0, 0, 200, 60}, {200, 60}); }
  // QRect's bottom() and right() lie inside the rectangle, so the loops include them.
  int NonWhite(const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
  }
  QImage image;
  QPainter painter;
};

TEST_F(QtCanvasTest, DrawsTextInAResolvedFont) {
  const Font verdana{"Verdana", 14};
  ASSERT_FALSE(QFontInfo(ToQFont(verdana)).family().isEmpty());  // else text draws as boxes
  QtCanvas canvas = Canvas();
  canvas.SetFont(verdana);
  canvas.SetBackTransparent(true);
  const Size ext = canvas.TextExtent("Tremblay");
  EXPECT_GT(ext.cx, canvas.TextExtent("Trem").cx);
  EXPECT_GE(ext.cy, 14);
  EXPECT_EQ(ext.cy, canvas.GetTextMetrics().height);
  canvas.TextOut({10, 10}, "Tremblay \xC9mile");  // Windows-1252 "É"
  painter.end();
  EXPECT_GT(NonWhite(QRect(10, 10, ext.cx, ext.cy)), 20);
  EXPECT_EQ(NonWhite(QRect(0, 40, 200, 20)), 0);  // nothing below the line of text
}

TEST_F(QtCanvasTest, ColoursAreRedInTheLowByte) {
  QtCanvas canvas = Canvas();
  canvas.FillRect({0, 0, 10, 10}, 0x0000FF);   // red
  // The high byte is blue: 0xC0 is 192.
  canvas.FillRect({10, 0, 20, 10}, 0xC00000);  // dark blue
  painter.end();
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(15, 5), qRgb(0, 0, 192));
  EXPECT_EQ(image.pixel(20, 5), qRgb(255, 255, 255));  // the right edge is not filled
}

TEST_F(QtCanvasTest, LinesStopBeforeTheirEndAndFollowTheOrigin) {
  QtCanvas canvas = Canvas();
  canvas.SetPen({PenStyle::Solid, 1, 0x000000});
  canvas.SetViewportOrigin({-40, 0});  // scrolled 40 pixels right
  // Moving the origin 40 left turns the clip from 0 to 200 into the coordinates 40 to 240.
  EXPECT_EQ(canvas.ClipBox(), (Rect{40, 0, 240, 60}));
  canvas.Line({50, 20}, {50, 30});
  painter.end();
  // x 50 less 40 lands on pixel 10, and y runs from 20 to 29.
  EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 29), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 30), qRgb(255, 255, 255));
  // Pixel 50 would be black if the origin had been ignored.
  EXPECT_EQ(image.pixel(50, 25), qRgb(255, 255, 255));
}

TEST_F(QtCanvasTest, OpaqueTextFillsItsCellWithTheBackground) {
  QtCanvas canvas = Canvas();
  canvas.SetFont(Font{"DejaVu Sans", 12});
  canvas.SetBackColor(0xC0FFFF);  // light yellow
  // Ten wide letters run past the 30 pixels, so without the clip pixel 31 would be filled too.
  canvas.TextOutClipped({0, 0}, {0, 0, 30, 60}, "MMMMMMMMMM");
  painter.end();
  const QColor yellow(255, 255, 192);
  EXPECT_EQ(QColor(image.pixel(0, 1)), yellow);
  EXPECT_EQ(image.pixel(31, 1), qRgb(255, 255, 255));  // clipped
}

}  // namespace
}  // namespace kx
