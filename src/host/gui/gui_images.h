// The desktop's numbered images: the list's button images from the Adwaita icon theme (as
// Debian installs it; a drawn glyph stands in for an icon that is missing), and the images we
// draw ourselves: the return-type badges, the program's mark and the window icon.
#pragma once

#include <QIcon>
#include <QString>

#include "platform/qt/qt_images.h"

namespace kx::host {

constexpr int kButtonImageSize = 24;

// Fills `images` with every numbered image the list and the host use.
void LoadGuiImages(QtImages& images);
// A theme icon by name (without "-symbolic"), or a drawn stand-in showing `glyph`.
QIcon ThemeIcon(const QString& name, QChar glyph, int size = kButtonImageSize);

}  // namespace kx::host
