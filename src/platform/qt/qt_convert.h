// Conversions between the platform layer's values and Qt's: colours, rectangles, texts
// (Windows-1252 inside the module, Unicode in Qt), fonts, keys and modifier states.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/font.h"
#include "platform/geometry.h"
#include "platform/input.h"

namespace kx {

inline QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline Color FromQColor(const QColor& c) {
  return Rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

// Our rectangles exclude their right and bottom edges; QRect's width counts the same pixels.
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Rect FromQRect(const QRect& r) {
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);
// File names are the system's (UTF-8), not Windows-1252 texts.
QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

// The face by name (the platform's nearest when it has no such face), the character height
// as the pixel size, weight, slant, underline; the family and pitch guide the choice of a
// replacement face; a width stretches the font to that average character width.
QFont ToQFont(const Font& font);

// Our key for a Qt key code; Key::None for keys the module has no use for. Qt reports
// Shift+Tab as a key of its own, which is Tab here (the Shift state comes with it).
Key FromQtKey(int qtKey);
uint32_t FromQtModifiers(Qt::KeyboardModifiers mods);

}  // namespace kx
