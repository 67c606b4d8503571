/*
 * Makes the pixmaps behind the numbered images and the theme icons. A themed picture is looked up
 * as a PNG file in a fixed list of folders and scaled; when the lookup comes back null, a framed
 * letter is painted in its place, so callers get a picture either way. The badges and the mark are
 * painted with QPainter on transparent pixmaps. LoadGuiImages then files the results under their
 * numbers, and its order matters: the checked pictures are tinted from images that must already be
 * in the table.
 */
#include "gui_images.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "clist/window/tax_tool_bar.h"
#include "platform/qt/qt_convert.h"

namespace kx::host {
namespace {

// Searched in this order, and the first folder with a readable file wins: a name found in both
// "actions" and "apps" gives the "actions" picture.
const char* const kThemeFolders[] = {"actions", "places", "devices", "status", "emblems",
                                     "mimetypes", "legacy", "apps", "categories"};

QPixmap FromTheme(const QString& name, int size) {
  for (const char* folder : kThemeFolders) {
    const QString path = QStringLiteral("/usr/share/icons/Adwaita/32x32/%1/%2-symbolic.symbolic.png")
                             .arg(QLatin1String(folder), name);
    if (QFile::exists(path)) {
      QPixmap p(path);
      // A file that exists but cannot be decoded gives a null pixmap; the search then goes on to
      // the next folder.
      if (!p.isNull())
        return p.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
  }
  // The null pixmap means "not found"; Themed and ThemeIcon test for it to fall back on Glyph.
  return {};
}

// A rounded square in the theme's grey with a letter: the stand-in for a missing icon.
QPixmap Glyph(QChar glyph, int size, QColor color = QColor(0x2e, 0x34, 0x36)) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(color, 1.5));
  // At size 24 the frame runs from 2.5 to 21.5, which leaves room for the 1.5 wide pen inside the
  // pixmap.
  g.drawRoundedRect(QRectF(2.5, 2.5, size - 5, size - 5), 4, 4);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  f.setPixelSize(size / 2);
  g.setFont(f);
  g.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(glyph));
  return p;
}

// The same picture in another colour (the checked state of a two-image button).
QPixmap Tinted(const QPixmap& source, QColor color) {
  QPixmap p(source.size());
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.drawPixmap(0, 0, source);
  // SourceIn keeps the alpha of what is already drawn and takes only the colour from the fill, so
  // the shape and its smooth edges survive. With the default mode the next line would paint a
  // solid square.
  g.setCompositionMode(QPainter::CompositionMode_SourceIn);
  g.fillRect(p.rect(), color);
  return p;
}

// The return type's badge: its name in white on its colour.
QPixmap TypeBadge(int plan) {
  // Indexed by plan - 1, so `plan` must be 1 to 4; plan 4 is T5013.
  const QString names[] = {"T1", "T2", "T3", "T5013"};
  const int size = 32;
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(ToQColor(clist::CTaxToolBar::TypeColor(plan)));
  g.drawRoundedRect(QRectF(3, 5, size - 6, size - 8), 5, 5);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setBold(true);
  // Five characters have to fit the badge's 26 pixels (32 - 6), hence the smaller type for T5013.
  f.setPixelSize(plan == 4 ? 8 : 13);
  g.setFont(f);
  g.setPen(Qt::white);
  g.drawText(QRect(3, 5, size - 6, size - 8), Qt::AlignCenter, names[plan - 1]);
  return p;
}

// The program's mark: a ledger page with a check, in the list's blue.
QPixmap Mark(int size) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor blue(0x1c, 0x5d, 0x99);
  g.setPen(Qt::NoPen);
  g.setBrush(blue);
  g.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
  g.setBrush(Qt::white);
  // The page's margin: at size 30 it is 6.6, the page is 16.8 wide, and the three ledger lines
  // below fall at 10.8, 15 and 19.2.
  const qreal m = size * 0.22;
  g.drawRect(QRectF(m, m, size - 2 * m, size - 2 * m));
  g.setPen(QPen(blue, size / 14.0));
  for (int i = 1; i <= 3; ++i) {
    const qreal y = m + (size - 2 * m) * i / 4.0;
    g.drawLine(QPointF(m + size * 0.08, y), QPointF(size - m - size * 0.08, y));
  }
  QPainterPath check;
  check.moveTo(size * 0.45, size * 0.62);
  check.lineTo(size * 0.58, size * 0.76);
  check.lineTo(size * 0.86, size * 0.40);
  g.setPen(QPen(QColor(0x2e, 0x9e, 0x44), size / 9.0, Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin));
  g.setBrush(Qt::NoBrush);
  g.drawPath(check);
  return p;
}

QPixmap Themed(const QString& name, QChar glyph) {
  QPixmap p = FromTheme(name, kButtonImageSize);
  return p.isNull() ? Glyph(glyph, kButtonImageSize) : p;
}

}  // namespace

QIcon ThemeIcon(const QString& name, QChar glyph, int size) {
  QPixmap p = FromTheme(name, size);
  return QIcon(p.isNull() ? Glyph(glyph, size) : p);
}

void LoadGuiImages(QtImages& images) {
  struct Named {
    int id;
    const char* icon;
    char glyph;
  };
  static const Named kButtons[] = {
      {734, "go-home", 'H'},          {738, "view-list", 'L'},
      {739, "system-users", 'F'},     {2108, "edit-select-all", 'F'},
      {716, "view-sort-ascending", 'D'}, {777, "contact-new", 'N'},
      {749, "document-new", 'N'},     {776, "edit-find", 'J'},
      {751, "edit-find", 'J'},        {728, "zoom-out", '-'},
      {714, "zoom-in", '+'},          {731, "document-print", 'P'},
      {732, "mail-send", 'M'},        {723, "view-refresh", 'R'},
      {744, "document-send", 'E'},    {9999, "network-transmit", 'W'},
      {2125, "emblem-documents", 'D'}, {750, "view-continuous", 'C'},
      {2028, "folder", 'C'},          {2113, "x-office-address-book", 'A'},
      {974, "scanner", 'S'},          {717, "help-browser", '?'},
  };
  for (const Named& n : kButtons) images.Add(n.id, Themed(n.icon, QChar(n.glyph)));
  // The second images of the two-state buttons: the same pictures in the selection blue.
  const QColor checked(0x1c, 0x71, 0xd8);
  // Find is dereferenced unchecked, so 738 and 739 must stay in kButtons and the loop above must
  // run first.
  images.Add(741, Tinted(*images.Find(738), checked));
  images.Add(742, Tinted(*images.Find(739), checked));
  for (int plan = 1; plan <= 4; ++plan)
    images.Add(clist::CTaxToolBar::TypeImage(plan), TypeBadge(plan));
  images.Add(clist::CTaxToolBar::kLogoImage, Mark(30));
  images.Add(219, Mark(32));  // the client list window's icon
}

}  // namespace kx::host
