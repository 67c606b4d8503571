// Rendering the desktop window to an image file, as a person would see it.
#pragma once

#include <QString>

class QWidget;

namespace kx::host {

constexpr int kScreenshotWidth = 1280, kScreenshotHeight = 800;

// Shows `window` at 1280 x 800, lets it lay itself out and paint, and writes it to `path`
// (PNG); false when the file cannot be written.
bool RenderScreenshot(QWidget& window, const QString& path);

}  // namespace kx::host
