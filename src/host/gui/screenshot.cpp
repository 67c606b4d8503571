/*
 * Picks an image format from a file suffix and grabs a live widget into that format. The suffix is
 * checked before the window is resized or shown, so a bad name leaves the window untouched.
 */
#include "screenshot.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

namespace kx::host {

QByteArray ScreenshotFormat(const QString& path) {
  // Lower case, since Qt lists its formats that way: "List.PNG" gives "png", and "a.tar.png" also
  // gives "png".
  const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
  if (suffix.isEmpty()) return {};
  return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

QString ScreenshotSuffixes() {
  QStringList names;
  for (const QByteArray& f : QImageWriter::supportedImageFormats())
    names << QString::fromLatin1(f);
  return names.join(QStringLiteral(", "));
}

bool RenderScreenshot(QWidget& window, const QString& path) {
  const QByteArray format = ScreenshotFormat(path);
  if (format.isEmpty()) return false;
  window.resize(kScreenshotWidth, kScreenshotHeight);
  window.show();
  // Layouts, posted messages and paints settle over a few turns of the event loop.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap image = window.grab();
  return !image.isNull() && image.save(path, format.constData());
}

}  // namespace kx::host
