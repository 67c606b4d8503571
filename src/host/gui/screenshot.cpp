#include "screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace kx::host {

bool RenderScreenshot(QWidget& window, const QString& path) {
  window.resize(kScreenshotWidth, kScreenshotHeight);
  window.show();
  // Layouts, posted messages and paints settle over a few turns of the event loop.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QPixmap image = window.grab();
  return !image.isNull() && image.save(path, "PNG");
}

}  // namespace kx::host
