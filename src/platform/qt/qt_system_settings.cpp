#include "qt_system_settings.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "qt_convert.h"

namespace kx {
namespace {

// The relative luminance of a colour and the contrast ratio of two, as accessibility
// guidelines define them.
double Luminance(const QColor& c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The list draws fixed text colours on the selection (light grey for a client not started,
// yellow for a waiting status, white): a light selection colour is darkened, keeping its hue,
// until even the list's darker grey reads on it as normal text should.
QColor ReadableSelection(QColor c) {
  const QColor grey(0x99, 0x99, 0x99);
  for (int i = 0; i < 20 && Contrast(c, grey) < 4.5; ++i) c = c.darker(115);
  return c;
}

}  // namespace

int QtSystemSettings::WheelScrollLines() const {
  const int lines = QApplication::wheelScrollLines();
  return lines > 0 ? lines : kDefaultWheelScrollLines;
}

bool QtSystemSettings::PaletteIsHighContrast(const QPalette& p) {
  return Contrast(p.color(QPalette::Base), p.color(QPalette::Text)) >= 15 &&
         Contrast(p.color(QPalette::Button), p.color(QPalette::ButtonText)) >= 15 &&
         Contrast(p.color(QPalette::Highlight), p.color(QPalette::HighlightedText)) >= 7;
}

bool QtSystemSettings::HighContrast() const {
  return highContrast_ ? *highContrast_ : PaletteIsHighContrast(QApplication::palette());
}

Color QtSystemSettings::GetColor(SystemColor which) const {
  const QPalette p = QApplication::palette();
  switch (which) {
    case SystemColor::Window: return FromQColor(p.color(QPalette::Base));
    case SystemColor::WindowText: return FromQColor(p.color(QPalette::Text));
    case SystemColor::Highlight:
      // In high contrast the list's own colours give way to the system's: kept as it is.
      return FromQColor(HighContrast() ? p.color(QPalette::Highlight)
                                       : ReadableSelection(p.color(QPalette::Highlight)));
    case SystemColor::HighlightText: return FromQColor(p.color(QPalette::HighlightedText));
    case SystemColor::ButtonFace: return FromQColor(p.color(QPalette::Button));
    case SystemColor::ButtonHighlight: return FromQColor(p.color(QPalette::Light));
    case SystemColor::ButtonShadow: return FromQColor(p.color(QPalette::Mid));
    case SystemColor::GrayText:
      return FromQColor(p.color(QPalette::Disabled, QPalette::Text));
  }
  return 0;
}

Size QtSystemSettings::ScreenSize() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? Size{screen->geometry().width(), screen->geometry().height()} : Size{};
}

Size QtSystemSettings::IconSize() const {
  const int s = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
  return {s, s};
}

Size QtSystemSettings::BorderSize() const {
  const int s = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  return {s, s};
}

}  // namespace kx
