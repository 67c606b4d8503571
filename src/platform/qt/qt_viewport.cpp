/*
 * Connects a view to a Qt scroll area: input, focus, size and paint events go out to the handler,
 * and the view's requests come back as calls on the area. The scroll bar state in bars_ is the
 * authority, and the Qt bars are only set from it. When the user works a bar, the handler hears of
 * it through OnScroll and may call SetBarPos, after which the bar is put where bars_ says. Areas
 * to repaint gather in pending_ until a paint clears them. The widget can be destroyed before this
 * object, so the calls check Area() first.
 */
#include "qt_viewport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>

#include "qt_canvas.h"
#include "suite/cp1252.h"

namespace kx {
namespace {

// A message posted to a view, delivered by the event loop.
class MessageEvent : public QEvent {
 public:
  explicit MessageEvent(const Message& m) : QEvent(Type()), message(m) {}
  // The number is registered once and kept, so the event that Post creates and the test in the
  // area's event() agree on it.
  static QEvent::Type Type() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
  }
  Message message;
};

// The cast cuts the fraction off towards zero: 12.9 becomes 12.
Point PointOf(const QPointF& p) { return {int32_t(p.x()), int32_t(p.y())}; }

MouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return MouseButton::Right;
  if (b == Qt::MiddleButton) return MouseButton::Middle;
  return MouseButton::Left;
}

// What a typed character is to the view, or -1 for none, as the desktop the module was made
// for types it: with Alt it is a menu key; with Ctrl a letter is its control code and any
// other printable character nothing; Ctrl and Alt together are AltGr and type the character.
int TypedChar(unsigned char ch, uint32_t mods) {
  // Equal flags mean neither key or both, and then the character passes unchanged. So do codes
  // below 0x20, which covers platforms that already turn Ctrl+A into 1. Otherwise a Ctrl letter
  // keeps its low five bits: 'a' is 0x61 and gives 0x01, 'Z' is 0x5A and gives 0x1A.
  const bool ctrl = (mods & kCtrl) != 0, alt = (mods & kAlt) != 0;
  if (ctrl == alt || ch < 0x20 || ch == 0x7F) return ch;
  const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  return ctrl && letter ? ch & 0x1F : -1;
}

Size ScreenSizeOf(const QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return screen ? Size{screen->geometry().width(), screen->geometry().height()} : Size{};
}

}  // namespace

// The scroll area: it hands every event of the view's to the owner.
class QtViewportArea : public QAbstractScrollArea {
 public:
  QtViewportArea(QtViewport& owner, QWidget* parent) : QAbstractScrollArea(parent), owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view paints every pixel of an update itself, so Qt need not clear the background first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
      bar->setRange(0, 0);
      // The filter lets this area see wheel events before the bars act on them.
      bar->installEventFilter(this);
    }
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == MessageEvent::Type()) {
      // The handler's result is dropped here, as whoever posted the message has long gone on; Send
      // is the call that returns it.
      owner_.handler_.OnMessage(static_cast<MessageEvent*>(e)->message);
      return true;
    }
    return QAbstractScrollArea::event(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Wheel && (watched == horizontalScrollBar() ||
                                       watched == verticalScrollBar())) {
      // Returning true afterwards keeps the event from the bar, which would otherwise scroll by
      // itself.
      wheelEvent(static_cast<QWheelEvent*>(e));
      return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
  }
  // Tab and Shift+Tab are keys of the view, not moves of the focus.
  bool focusNextPrevChild(bool) override { return false; }
  void paintEvent(QPaintEvent* e) override { owner_.Paint(e->rect()); }
  void resizeEvent(QResizeEvent*) override { owner_.Resized(); }
  void scrollContentsBy(int, int) override {}  // the view scrolls itself
  void keyPressEvent(QKeyEvent* e) override {
    const uint32_t mods = FromQtModifiers(e->modifiers());
    // One key press can give both calls, the key first and then its characters.
    if (const Key key = FromQtKey(e->key()); key != Key::None) owner_.handler_.OnKeyDown(key, mods);
    // A character without a Windows-1252 byte is not typed into the module.
    bool lossless = true;
    const std::string typed = Utf8ToCp1252(e->text().toStdString(), &lossless);
    if (lossless)
      for (unsigned char ch : typed)
        if (const int c = TypedChar(ch, mods); c >= 0) owner_.handler_.OnChar(uint8_t(c), mods);
    // Accepted even when the view had no use for it, so the key does not travel on to the parent
    // widget.
    e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    owner_.handler_.OnMouseDown(ButtonOf(e->button()), PointOf(e->position()),
                                FromQtModifiers(e->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    owner_.handler_.OnMouseUp(ButtonOf(e->button()), PointOf(e->position()),
                              FromQtModifiers(e->modifiers()));
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    owner_.handler_.OnDoubleClick(ButtonOf(e->button()), PointOf(e->position()),
                                  FromQtModifiers(e->modifiers()));
  }
  void wheelEvent(QWheelEvent* e) override {
    const int delta = e->angleDelta().y();
    // Taken from the global position because the event may belong to a scroll bar, whose local
    // coordinates have another origin.
    const QPoint at = viewport()->mapFromGlobal(e->globalPosition().toPoint());
    if (delta != 0 &&
        owner_.handler_.OnWheel(delta, FromQtModifiers(e->modifiers()), {at.x(), at.y()}))
      e->accept();
    else
      e->ignore();
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // From the keyboard the point is outside the client area, as the view expects.
    const Point at = e->reason() == QContextMenuEvent::Keyboard ? Point{-1, -1}
                                                                : Point{e->x(), e->y()};
    owner_.handler_.OnContextMenu(at);
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusInEvent(e);
    owner_.handler_.OnFocus(true);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractScrollArea::focusOutEvent(e);
    owner_.handler_.OnFocus(false);
  }

 private:
  QtViewport& owner_;
};

QtViewport::QtViewport(QWidget* parent, ViewportHandler& handler, const QtImages* images)
    : handler_(handler), images_(images) {
  // The widget must be set before the loop, since QBar finds the bars through it. Using the area
  // as the context of the connections ends them when the area is destroyed.
  auto* area = new QtViewportArea(*this, parent);
  SetWidget(area);
  for (Bar bar : {Bar::Horizontal, Bar::Vertical}) {
    QScrollBar* q = QBar(bar);
    QObject::connect(q, &QScrollBar::actionTriggered, area,
                     [this, bar](int action) { OnBarAction(bar, action); });
    QObject::connect(q, &QScrollBar::sliderReleased, area, [this, bar] { OnBarReleased(bar); });
    QObject::connect(q, &QScrollBar::valueChanged, area,
                     [this, bar](int value) { OnBarValue(bar, value); });
  }
}

// Null once the widget is gone, for example when its parent was deleted.
QAbstractScrollArea* QtViewport::Area() const {
  return static_cast<QAbstractScrollArea*>(Widget());
}

QScrollBar* QtViewport::QBar(Bar bar) const {
  if (!Area()) return nullptr;
  return bar == Bar::Vertical ? Area()->verticalScrollBar() : Area()->horizontalScrollBar();
}

Size QtViewport::ClientSize() const {
  if (!Area()) return {};
  const QSize s = Area()->viewport()->size();
  return {s.width(), s.height()};
}

int32_t QtViewport::BarThickness(Bar) const {
  return Area() ? Area()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Area()) : 0;
}

void QtViewport::ShowBar(Bar bar, bool show) {
  if (!Area()) return;
  const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (bar == Bar::Vertical) Area()->setVerticalScrollBarPolicy(policy);
  else Area()->setHorizontalScrollBarPolicy(policy);
}

bool QtViewport::IsBarShown(Bar bar) const {
  if (!Area()) return false;
  return (bar == Bar::Vertical ? Area()->verticalScrollBarPolicy()
                               : Area()->horizontalScrollBarPolicy()) == Qt::ScrollBarAlwaysOn;
}

void QtViewport::SetBarRange(Bar bar, int32_t min, int32_t max, int32_t page) {
  ScrollBarInfo& b = bars_[Index(bar)];
  b.min = min;
  b.max = std::max(min, max);
  // Counted in 64 bits: a range from 0 to INT_MAX holds one value more than an int32_t can
  // express. A page can be at most the whole range, so 0 to 10 allows up to 11.
  b.page = int32_t(std::clamp<int64_t>(page, 0, int64_t(b.max) - b.min + 1));
  // A smaller range or a larger page can leave the old position out of bounds.
  b.pos = b.Clamp(b.pos);
  ApplyBar(bar);
}

void QtViewport::SetBarPos(Bar bar, int32_t pos) {
  ScrollBarInfo& b = bars_[Index(bar)];
  b.pos = b.Clamp(pos);
  ApplyBar(bar);
}

// Qt's range ends at the largest position; its page step sizes the thumb.
void QtViewport::ApplyBar(Bar bar) {
  QScrollBar* q = QBar(bar);
  if (!q) return;
  const ScrollBarInfo& b = bars_[Index(bar)];
  // Without this, setting the range or value would come back through valueChanged as if the user
  // had scrolled.
  QSignalBlocker block(q);
  q->setRange(b.min, b.Limit());
  q->setPageStep(b.page);
  q->setSingleStep(1);
  // During a drag the thumb belongs to the mouse; OnBarReleased applies the stored position
  // afterwards.
  if (!q->isSliderDown()) q->setValue(b.pos);
  q->update();
}

ScrollBarInfo QtViewport::GetBar(Bar bar) const {
  ScrollBarInfo b = bars_[Index(bar)];
  const QScrollBar* q = QBar(bar);
  // The track position is not stored: it is read from the bar during a drag and equals the
  // position at other times.
  b.trackPos = q && q->isSliderDown() ? q->sliderPosition() : b.pos;
  return b;
}

// Qt emits this signal after moving the slider position but before taking it as the value. Putting
// the position back here therefore undoes Qt's own move: a page down from 300 proposes a new
// place, the view is asked, and if it does nothing the bar ends at 300 again. Only the two thumb
// codes carry a position; the others send 0.
void QtViewport::OnBarAction(Bar bar, int action) {
  QScrollBar* q = QBar(bar);
  ScrollCode code = kScrollNone;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = kScrollLineUp; break;
    case QAbstractSlider::SliderSingleStepAdd: code = kScrollLineDown; break;
    case QAbstractSlider::SliderPageStepSub: code = kScrollPageUp; break;
    case QAbstractSlider::SliderPageStepAdd: code = kScrollPageDown; break;
    case QAbstractSlider::SliderToMinimum: code = kScrollTop; break;
    case QAbstractSlider::SliderToMaximum: code = kScrollBottom; break;
    case QAbstractSlider::SliderMove:
      code = q->isSliderDown() ? kScrollThumbTrack : kScrollThumbPosition;
      break;
    default: return;
  }
  const int32_t at = q->sliderPosition();
  handler_.OnScroll(bar, code, code == kScrollThumbTrack || code == kScrollThumbPosition ? at : 0);
  // While dragged, the thumb stays under the mouse; otherwise it goes where the view put it.
  if (code != kScrollThumbTrack && QBar(bar)) QBar(bar)->setSliderPosition(bars_[Index(bar)].pos);
}

void QtViewport::OnBarReleased(Bar bar) {
  QScrollBar* q = QBar(bar);
  if (!q) return;
  // The slider no longer counts as held when Qt reports the release, so ApplyBar below does move
  // the thumb to the view's position.
  handler_.OnScroll(bar, kScrollThumbPosition, q->sliderPosition());
  handler_.OnScroll(bar, kScrollEnd, 0);
  if (QBar(bar)) ApplyBar(bar);
}

// A value the bar took by itself (its context menu's "Scroll here"): a thumb dropped there.
void QtViewport::OnBarValue(Bar bar, int value) {
  QScrollBar* q = QBar(bar);
  // A held slider is already reported by OnBarAction as tracking, and a value equal to the stored
  // position is the view's own. What remains is a move that the view has not heard of.
  if (!q || q->isSliderDown() || value == bars_[Index(bar)].pos) return;
  handler_.OnScroll(bar, kScrollThumbPosition, value);
  handler_.OnScroll(bar, kScrollEnd, 0);
  if (QBar(bar)) ApplyBar(bar);
}

void QtViewport::Invalidate(const Rect& r, bool erase) {
  if (!Area()) return;
  // The full rectangle is recorded, while Qt is asked to update only the part inside the client
  // area.
  pending_.Add(r, erase);
  const Rect inside = r.Intersect(Rect::FromSize(ClientSize()));
  if (!inside.IsEmpty()) Area()->viewport()->update(ToQRect(inside));
}

void QtViewport::ScrollContents(int32_t dx, int32_t dy) {
  if (!Area()) return;
  // Areas still waiting to be painted move with the contents, or the wrong place would be
  // repainted later.
  pending_.Scroll(dx, dy);
  Area()->viewport()->scroll(dx, dy);
}

void QtViewport::UpdateNow() {
  if (!Area() || pending_.IsEmpty()) return;
  // The bounds are read before clearing. The repaint runs Paint before it returns, so the view is
  // up to date afterwards.
  const QRect r = ToQRect(pending_.Bounds());
  pending_.Clear();
  Area()->viewport()->repaint(r);
}

void QtViewport::Paint(const QRect& rect) {
  QWidget* vp = Area()->viewport();
  // Cleared before the handler runs, so anything it invalidates while painting stays pending for
  // the next paint.
  pending_.Clear();
  QPainter painter(vp);
  QtCanvas canvas(&painter, FromQRect(rect), ScreenSizeOf(vp), images_);
  handler_.OnEraseBackground(canvas);
  handler_.OnPaint(canvas);
}

void QtViewport::Resized() {
  const Size client = ClientSize();
  pending_.SetClientSize(client);
  // Qt may send a resize event without a change of the client size; the view hears only of real
  // changes. The starting value of -1 by -1 matches no real size, so the first one is reported.
  if (client == lastClient_) return;
  lastClient_ = client;
  handler_.OnSize(client);
}

// Has no painter, so it can be used outside a paint event. With the widget gone, its sizes are
// empty.
std::unique_ptr<Canvas> QtViewport::MeasuringCanvas() {
  return std::make_unique<QtCanvas>(nullptr, Rect::FromSize(ClientSize()),
                                    Area() ? ScreenSizeOf(Area()) : Size{}, images_);
}

void QtViewport::Post(const Message& m) {
  // The event queue takes ownership of the event and deletes it after delivery, or undelivered if
  // the area is destroyed first.
  if (Area()) QCoreApplication::postEvent(Area(), new MessageEvent(m));
}

}  // namespace kx
