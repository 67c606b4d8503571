/*
 * Translates texts, paths, fonts and keyboard input between the platform layer and Qt. Texts pass
 * through UTF-8 on their way to and from Windows-1252, while paths use Qt's file name encoding, so
 * the two pairs of functions must not be mixed.
 */
#include "qt_convert.h"

#include <QFile>
#include <QFontMetrics>

#include <algorithm>

#include "suite/cp1252.h"

namespace kx {

QString ToQString(std::string_view cp1252) {
  return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString PathToQString(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromQString(const QString& path) { return QFile::encodeName(path).toStdString(); }

QFont ToQFont(const Font& font) {
  QFont f;
  if (!font.face.empty()) f.setFamily(ToQString(font.face));
  // Later tests win: a Swiss font with fixed pitch ends up with the typewriter hint, so pitch
  // counts for more than family.
  QFont::StyleHint hint = QFont::AnyStyle;
  if (font.family == FontFamily::Swiss) hint = QFont::SansSerif;
  if (font.family == FontFamily::Roman) hint = QFont::Serif;
  if (font.family == FontFamily::Modern || font.pitch == FontPitch::Fixed) hint = QFont::TypeWriter;
  f.setStyleHint(hint);
  if (font.face.empty() && font.pitch == FontPitch::Fixed) f.setFixedPitch(true);
  // Qt accepts only a positive pixel size; with zero or less the default size stays.
  if (font.height > 0) f.setPixelSize(font.height);
  f.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Measured last, because size, weight and slant all change the natural width. With a natural
  // average of 8, a width of 6 gives a stretch of 75 percent.
  if (font.width > 0) {
    const int natural = QFontMetrics(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(font.width * 100 / natural, 1, 4000));
  }
  return f;
}

Key FromQtKey(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return Key(qtKey);  // the same codes
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
    return Key(int32_t(Key::F1) + (qtKey - Qt::Key_F1));
  switch (qtKey) {
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Return;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_End: return Key::End;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Insert: return Key::Insert;
    case Qt::Key_Delete: return Key::Delete;
    default: return Key::None;
  }
}

// Other modifiers, such as Meta or the keypad flag, are dropped.
uint32_t FromQtModifiers(Qt::KeyboardModifiers mods) {
  uint32_t out = kNoMods;
  if (mods & Qt::ShiftModifier) out |= kShift;
  if (mods & Qt::ControlModifier) out |= kCtrl;
  if (mods & Qt::AltModifier) out |= kAlt;
  return out;
}

}  // namespace kx
