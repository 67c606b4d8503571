/*
 * Runs a child frame as an MDI sub-window and turns Qt's close, size, activation and F1 events
 * into handler calls. The sub-window class catches the events and writes the normal rectangle into
 * the owner's placement; the owner combines that rectangle with the live widget state when asked
 * for the placement. The widgets are held by guarded pointers, since the MDI area may delete them
 * first, so methods check them before use. The handler must outlive the frame.
 */
#include "qt_frame_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

#include "qt_convert.h"

namespace kx {

// The sub-window: it asks the handler before closing and reports size and state changes.
class QtSubWindow : public QMdiSubWindow {
 public:
  explicit QtSubWindow(QtFrameWindow& owner) : owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // After Destroy the handler is no longer asked, so it cannot veto the close.
    if (owner_.destroyed_ || owner_.handler_.OnCloseRequest()) e->accept();
    else e->ignore();
  }
  void moveEvent(QMoveEvent* e) override {
    QMdiSubWindow::moveEvent(e);
    Track();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMdiSubWindow::resizeEvent(e);
    Track();
    // The client pointer is still null while the constructor puts the sub-window together, so
    // sizes from that stage are not reported.
    if (owner_.client_) owner_.handler_.OnSize(owner_.ClientSize());
  }

 private:
  // The normal rectangle follows the window while it is shown normally.
  void Track() {
    // A minimized or maximized geometry must not be stored, or restoring would come back to the
    // wrong rectangle.
    if (!isMinimized() && !isMaximized() && isVisible())
      owner_.placement_.normal = FromQRect(geometry());
  }
  QtFrameWindow& owner_;
};

QtFrameWindow::QtFrameWindow(QMdiArea* area, FrameHandler& handler, const QtImages* images)
    : area_(area), handler_(handler), images_(images) {
  auto* sub = new QtSubWindow(*this);
  auto* client = new QWidget;
  client->setAutoFillBackground(true);
  sub->setWidget(client);
  // A closed sub-window is only hidden; the destructor deletes it.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub_ = sub;
  client_ = client;
  if (area) area->addSubWindow(sub);
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), sub);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(help, &QShortcut::activated, sub, [this] { handler_.OnHelp(); });
  QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                   [this](Qt::WindowStates before, Qt::WindowStates now) {
                     // Only the change from inactive to active counts. A minimize or maximize that
                     // arrives with it needs no second call, because Activated also reports
                     // OnChildActivated.
                     if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Activated();
                     else if ((before ^ now) & (Qt::WindowMinimized | Qt::WindowMaximized))
                       handler_.OnChildActivated();
                   });
  placement_.normal = FromQRect(sub->geometry());
}

QtFrameWindow::~QtFrameWindow() {
  if (sub_) {
    // Signals are cut first, so that removing and deleting the sub-window does not call the
    // handler through them.
    sub_->disconnect();
    if (area_) area_->removeSubWindow(sub_);
    delete sub_.data();
  }
}

QMdiSubWindow* QtFrameWindow::SubWindow() const { return static_cast<QMdiSubWindow*>(sub_.data()); }

// Tells the handler once; later calls do nothing. The widget itself stays until the destructor.
void QtFrameWindow::Destroy() {
  if (destroyed_) return;
  handler_.OnDestroy();
  destroyed_ = true;
}

// A handler may activate windows itself; activations that arrive while it runs are dropped, which
// stops endless recursion.
void QtFrameWindow::Activated() {
  if (activating_) return;
  activating_ = true;
  handler_.OnActivate();
  handler_.OnChildActivated();
  activating_ = false;
}

void QtFrameWindow::SetRect(const Rect& r) {
  if (sub_) sub_->setGeometry(ToQRect(r));
}
Rect QtFrameWindow::GetRect() const { return sub_ ? FromQRect(sub_->geometry()) : Rect{}; }
void QtFrameWindow::Show(bool show) {
  if (sub_) sub_->setVisible(show);
}
// Tests the explicit hidden state, so a shown frame counts as shown even while the host around it
// is not visible.
bool QtFrameWindow::IsShown() const { return sub_ && !sub_->isHidden(); }
void QtFrameWindow::Enable(bool enable) {
  if (sub_) sub_->setEnabled(enable);
}
bool QtFrameWindow::IsEnabled() const { return sub_ && sub_->isEnabled(); }
void QtFrameWindow::SetFocus() {
  if (client_) client_->setFocus(Qt::OtherFocusReason);
}
bool QtFrameWindow::HasFocus() const { return client_ && client_->hasFocus(); }
void QtFrameWindow::SetFont(const Font& font) {
  if (client_) client_->setFont(ToQFont(font));
}

// The show state is read from the widget, since the user may have changed it after the last
// ShowAs. Hidden is tested first because a hidden window can still carry the minimized or
// maximized state.
WindowPlacement QtFrameWindow::GetPlacement() const {
  WindowPlacement p = placement_;
  if (!sub_ || sub_->isHidden()) p.show = ShowState::Hidden;
  else if (sub_->isMinimized()) p.show = ShowState::Minimized;
  else if (sub_->isMaximized()) p.show = ShowState::Maximized;
  else p.show = ShowState::Normal;
  return p;
}

void QtFrameWindow::SetPlacement(const WindowPlacement& placement) {
  placement_ = placement;
  ShowAs(placement.show);
}

void QtFrameWindow::ShowAs(ShowState state) {
  if (!sub_) return;
  placement_.show = state;
  switch (state) {
    case ShowState::Hidden: sub_->hide(); break;
    case ShowState::Normal: {
      // Copied first: showNormal can raise move and resize events, and Track would then overwrite
      // the stored rectangle before it is applied.
      const Rect normal = placement_.normal;
      sub_->showNormal();
      if (!normal.IsEmpty()) sub_->setGeometry(ToQRect(normal));
      break;
    }
    case ShowState::Maximized:
      // The normal rectangle first, so that restoring comes back to it.
      if (!sub_->isMaximized() && !placement_.normal.IsEmpty())
        sub_->setGeometry(ToQRect(placement_.normal));
      sub_->showMaximized();
      break;
    case ShowState::Minimized:
    case ShowState::MinimizedNoActivate: sub_->showMinimized(); break;
  }
}

Size QtFrameWindow::ClientSize() const {
  return client_ ? Size{client_->width(), client_->height()} : Size{};
}

void QtFrameWindow::SetTitle(std::string_view text) {
  if (sub_) sub_->setWindowTitle(ToQString(text));
}

void QtFrameWindow::SetIcon(int iconId) {
  // An unknown id or a missing image store leaves the current icon as it is.
  const QPixmap* image = images_ ? images_->Find(iconId) : nullptr;
  if (sub_ && image) sub_->setWindowIcon(QIcon(*image));
}

bool QtFrameWindow::ActiveChildMaximized() const {
  QMdiSubWindow* active = area_ ? area_->activeSubWindow() : nullptr;
  // With no active sub-window in the area, or no area, this frame answers for itself.
  if (!active) active = SubWindow();
  return active && active->isMaximized();
}

}  // namespace kx
