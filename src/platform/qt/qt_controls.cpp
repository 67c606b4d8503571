/*
 * Wraps Qt widgets as the program's tool bar, drop-down list, edit field and label. User actions
 * travel from a Qt signal or an overridden event to the handler given at construction; the
 * program's calls go the other way, to the widget after a null check. The tool bar places its own
 * buttons: right_ is the next free left edge, which AddButton and AddSpace move on, and a resize
 * alters only heights and tops. The tool bar and combo box widgets hold references to their
 * owners, which must exist while those widgets handle events.
 */
#include "qt_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "qt_canvas.h"

namespace kx {
namespace {

const char kCommand[] = "kxCommand";
const char kChecked[] = "kxChecked";
const char kAtBottom[] = "kxAtBottom";

}  // namespace

// A tool bar panel whose buttons sit where the owner's layout puts them.
class QtToolBarWidget : public QToolBar {
 public:
  QtToolBarWidget(QtToolBar& owner, QWidget* parent) : QToolBar(parent), owner_(owner) {
    setMovable(false);
    setFloatable(false);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (owner_.background_) {
      // This unnamed painter ends with the statement; a widget takes only one active painter at a
      // time, and another starts below.
      QPainter(this).fillRect(rect(), ToQColor(*owner_.background_));
    } else {
      QToolBar::paintEvent(e);
    }
    QPainter painter(this);
    QtCanvas canvas(&painter, FromQRect(rect()), {width(), height()}, owner_.images_);
    // Comes last, so the handler paints over either background.
    owner_.handler_.OnPaintExtra(canvas, FromQRect(rect()));
  }
  void resizeEvent(QResizeEvent* e) override {
    QToolBar::resizeEvent(e);
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
      // Children without a command were not made by AddButton and are left alone.
      if (!b->property(kCommand).isValid()) continue;
      QRect g = b->geometry();
      // In a bar 24 high, a bottom button with a 16 pixel icon gets height 16 and top 8; the
      // others fill the bar.
      const int h = b->property(kAtBottom).toBool() ? std::min(b->iconSize().height(), height())
                                                     : height();
      b->setGeometry(g.x(), height() - h, g.width(), h);
    }
  }

 private:
  QtToolBar& owner_;
};

QtToolBar::QtToolBar(QWidget* parent, ToolBarHandler& handler, const QtImages* images)
    : handler_(handler), images_(images) {
  SetWidget(new QtToolBarWidget(*this, parent));
}

QToolBar* QtToolBar::Bar() const { return static_cast<QToolBar*>(Widget()); }

QToolButton* QtToolBar::Button(int command) const {
  // A missing property also reads as 0, so 0 would match children that are not our buttons.
  if (!Bar() || command == 0) return nullptr;
  for (QToolButton* b : Bar()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (b->property(kCommand).toInt() == command) return b;
  return nullptr;
}

int32_t QtToolBar::AddButton(const ToolButton& button) {
  if (!Bar()) return right_;
  const QPixmap* image = images_ ? images_->Find(button.image) : nullptr;
  const QPixmap* second = images_ ? images_->Find(button.secondImage) : nullptr;
  const int32_t width = std::max(image ? image->width() : 0, button.minWidth);
  auto* b = new QToolButton(Bar());
  b->setProperty(kCommand, button.command);
  b->setProperty(kChecked, false);
  b->setProperty(kAtBottom, button.atBottom);
  b->setAutoRaise(true);
  // Checkable so that the On picture, if there is one, shows while the button is checked.
  b->setCheckable(true);
  QIcon icon;
  if (image) {
    icon.addPixmap(*image, QIcon::Normal, QIcon::Off);
    b->setIconSize(image->size());
  }
  if (second) icon.addPixmap(*second, QIcon::Normal, QIcon::On);
  b->setIcon(icon);
  if (!button.tooltip.empty()) b->setToolTip(ToQString(button.tooltip));
  const int barHeight = Bar()->height();
  const int h = button.atBottom && image ? std::min(image->height(), barHeight) : barHeight;
  b->setGeometry(right_, barHeight - h, width, h);
  // A child made after its parent was shown stays hidden until told otherwise.
  b->show();
  const int command = button.command;
  QObject::connect(b, &QToolButton::clicked, b, [this, b, command] {
    // Qt has already toggled the button when clicked arrives. Undoing this before the handler runs
    // leaves any SetButtonState it makes in force.
    b->setChecked(b->property(kChecked).toBool());  // the owner's state decides
    handler_.OnCommand(command);
  });
  const int32_t left = right_;
  right_ += width;
  return left;
}

Rect QtToolBar::AddSpace(int32_t width) {
  // With right_ at 50, a width of 30 returns 50 to 80 and the next button starts at 80.
  const Rect slot{right_, 0, right_ + width, Bar() ? Bar()->height() : 0};
  right_ += width;
  return slot;
}

void QtToolBar::SetButtonState(int command, bool enabled, bool checked) {
  QToolButton* b = Button(command);
  if (!b) return;
  b->setEnabled(enabled);
  // The property must change with the check mark, since the next click restores from it.
  b->setProperty(kChecked, checked);
  b->setChecked(checked);
}

void QtToolBar::SetBackground(std::optional<Color> color) {
  background_ = color;
  Redraw();
}

void QtToolBar::Redraw() {
  if (Bar()) Bar()->update();
}

// A combo box that tells its owner when its list opens and closes.
class QtComboBox : public QComboBox {
 public:
  QtComboBox(QtDropDown& owner, QWidget* parent) : QComboBox(parent), owner_(owner) {}
  void showPopup() override {
    // Called before the list shows, so entries the handler adds now are in it.
    owner_.handler_.OnOpening();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    owner_.handler_.OnClosed();
  }

 private:
  QtDropDown& owner_;
};

QtDropDown::QtDropDown(QWidget* parent, DropDownHandler& handler) : handler_(handler) {
  auto* box = new QtComboBox(*this, parent);
  box->setEditable(false);
  SetWidget(box);
  // activated reports only choices by the user; Select does not raise it.
  QObject::connect(box, &QComboBox::activated, box,
                   [this](int index) { handler_.OnChosen(index); });
}

QComboBox* QtDropDown::Box() const { return static_cast<QComboBox*>(Widget()); }

void QtDropDown::Clear() {
  if (Box()) Box()->clear();
}

int QtDropDown::AddEntry(std::string_view text) {
  if (!Box()) return -1;
  Box()->addItem(ToQString(text));
  return Box()->count() - 1;
}

int QtDropDown::EntryCount() const { return Box() ? Box()->count() : 0; }

std::string QtDropDown::EntryText(int index) const {
  return Box() && index >= 0 && index < Box()->count() ? FromQString(Box()->itemText(index))
                                                       : std::string();
}

void QtDropDown::Select(int index) {
  // -1 clears the selection; other indexes outside the list are ignored.
  if (Box() && index >= -1 && index < Box()->count()) Box()->setCurrentIndex(index);
}

int QtDropDown::Selected() const { return Box() ? Box()->currentIndex() : -1; }

void QtDropDown::SetListHeight(int32_t height) {
  if (!Box()) return;
  // The row height is estimated from the font: with rows of 20, a height of 210 shows 10. At least
  // one row is kept.
  const int line = std::max(1, Box()->fontMetrics().height() + 2);
  Box()->setMaxVisibleItems(std::max(1, height / line));
}

QtEdit::QtEdit(QWidget* parent, EditHandler& handler) : handler_(handler) {
  auto* line = new QLineEdit(parent);
  SetWidget(line);
  QObject::connect(line, &QLineEdit::returnPressed, line, [this] { handler_.OnReturn(); });
  // textEdited leaves out changes made by SetText.
  QObject::connect(line, &QLineEdit::textEdited, line, [this] { handler_.OnChanged(); });
}

QLineEdit* QtEdit::Line() const { return static_cast<QLineEdit*>(Widget()); }

void QtEdit::SetText(std::string_view text) {
  if (Line()) Line()->setText(ToQString(text));
}

std::string QtEdit::Text() const { return Line() ? FromQString(Line()->text()) : std::string(); }

void QtEdit::SetMaxLength(int32_t chars) {
  // Zero or less restores 32767, QLineEdit's own default.
  if (Line()) Line()->setMaxLength(chars > 0 ? chars : 32767);
}

QtLabel::QtLabel(QWidget* parent, std::string_view text) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // a name with "<" stays a name
  label->setText(ToQString(text));
  SetWidget(label);
}

QLabel* QtLabel::LabelWidget() const { return static_cast<QLabel*>(Widget()); }

void QtLabel::SetText(std::string_view text) {
  if (LabelWidget()) LabelWidget()->setText(ToQString(text));
}

std::string QtLabel::Text() const {
  return LabelWidget() ? FromQString(LabelWidget()->text()) : std::string();
}

}  // namespace kx
