// Rendering the desktop window to an image file, as a person would see it.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace kx::host {

constexpr int kScreenshotWidth = 1280, kScreenshotHeight = 800;

// The image format a file name asks for by its suffix ("png", "jpg"...); empty when the
// suffix is missing or names no format this machine writes.
QByteArray ScreenshotFormat(const QString& path);
// The suffixes that ScreenshotFormat accepts, for a message ("bmp, jpg, png, ...").
QString ScreenshotSuffixes();

// Shows `window` at 1280 x 800, lets it lay itself out and paint, and writes it to `path` in
// the format of its suffix; false when the file cannot be written.
bool RenderScreenshot(QWidget& window, const QString& path);

}  // namespace kx::host
