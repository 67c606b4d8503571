/*
 * Shows header items as sections of a QHeaderView, with titles, alignment and the program-drawn
 * mark kept in a item model. Callers name items by logical index, which stays the same when the
 * user drags an item to another place; only Order and SetOrder deal with visual places. Qt sends
 * the same signals for user and program changes, so methods that change widths, places or the
 * number of items raise a shared flag that silences the reports. User resizes are gathered during
 * the drag and sent on release.
 */
#include "qt_header.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>
#include <set>

#include "qt_canvas.h"

namespace kx {
namespace {

constexpr int kProgramDrawnRole = Qt::UserRole + 1;

// Sets a flag for the life of a scope.
class Flag {
 public:
  // Keeps the old value, so an inner scope does not clear the flag while an outer one still needs
  // it.
  explicit Flag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~Flag() { flag_ = old_; }

 private:
  bool& flag_;
  bool old_;
};

Qt::Alignment AlignmentOf(HeaderAlign a) {
  switch (a) {
    case HeaderAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case HeaderAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace

class QtHeaderView : public QHeaderView {
 public:
  QtHeaderView(QtHeader& owner, QWidget* parent)
      : QHeaderView(Qt::Horizontal, parent), owner_(owner) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int index) const override {
    // Items without the mark are left to Qt; for the others the handler paints the whole section.
    if (!model()->headerData(index, Qt::Horizontal, kProgramDrawnRole).toBool()) {
      QHeaderView::paintSection(painter, rect, index);
      return;
    }
    const QSize device(width(), height());
    QtCanvas canvas(painter, FromQRect(rect), {device.width(), device.height()}, owner_.images_);
    canvas.SetQFont(font());
    owner_.handler_.OnDrawItem(canvas, index, FromQRect(rect), index == pressed_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Drops widths noted outside a mouse drag, so that this release reports only its own.
    resized_.clear();
    pressed_ = logicalIndexAt(e->position().toPoint());
    QHeaderView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The base class goes first, so click and move signals are sent before the resize reports.
    QHeaderView::mouseReleaseEvent(e);
    pressed_ = -1;
    std::set<int> done;
    // Emptied before the handler is called, so a handler that causes further changes does not
    // disturb the loop. The set holds each item once, however many steps the drag had.
    done.swap(resized_);
    for (int index : done) owner_.handler_.OnItemResized(index, sectionSize(index));
  }

 private:
  friend class QtHeader;
  QtHeader& owner_;
  int pressed_ = -1;
  std::set<int> resized_;  // items the user is resizing
};

QtHeader::QtHeader(QWidget* parent, HeaderHandler& handler, const QtImages* images)
    : handler_(handler), images_(images) {
  auto* view = new QtHeaderView(*this, parent);
  // The view is the model's parent and deletes it, which is why ItemCount checks the view before
  // touching the model.
  model_ = new QStandardItemModel(0, 0, view);
  view->setModel(model_);
  view->setSectionsMovable(true);
  view->setSectionsClickable(true);
  view->setHighlightSections(false);
  view->setStretchLastSection(false);
  // Without this the style's minimum would keep an item from being shrunk to width 0.
  view->setMinimumSectionSize(0);
  view->setSectionResizeMode(QHeaderView::Interactive);
  SetWidget(view);
  QObject::connect(view, &QHeaderView::sectionClicked, view,
                   [this](int index) { handler_.OnItemClick(index); });
  QObject::connect(view, &QHeaderView::sectionResized, view, [this, view](int index, int, int) {
    // Qt signals every step of a drag, so the index is only noted here.
    if (!programChange_) view->resized_.insert(index);
  });
  QObject::connect(view, &QHeaderView::sectionMoved, view, [this](int index, int, int to) {
    if (!programChange_) handler_.OnItemMoved(index, to);
  });
}

QHeaderView* QtHeader::View() const { return static_cast<QHeaderView*>(Widget()); }

int QtHeader::ItemCount() const { return View() ? model_->columnCount() : 0; }

int QtHeader::InsertItem(int index, const HeaderItem& item) {
  if (!View()) return -1;
  // An index outside the existing items, negative ones included, appends. With three items, both
  // -1 and 7 give 3.
  if (!Valid(index)) index = ItemCount();
  Flag change(programChange_);
  model_->insertColumns(index, 1);
  model_->setHeaderData(index, Qt::Horizontal, ToQString(item.title), Qt::DisplayRole);
  // Stored as a plain int because GetItem reads it back with toInt.
  model_->setHeaderData(index, Qt::Horizontal, int(AlignmentOf(item.align)),
                        Qt::TextAlignmentRole);
  model_->setHeaderData(index, Qt::Horizontal, false, kProgramDrawnRole);
  View()->setSectionResizeMode(index, QHeaderView::Interactive);
  View()->resizeSection(index, std::max(item.width, 0));
  return index;
}

bool QtHeader::DeleteItem(int index) {
  if (!Valid(index)) return false;
  Flag change(programChange_);
  return model_->removeColumns(index, 1);
}

HeaderItem QtHeader::GetItem(int index) const {
  HeaderItem item;
  if (!Valid(index)) return item;
  item.title = FromQString(model_->headerData(index, Qt::Horizontal).toString());
  item.width = View()->sectionSize(index);
  const int align = model_->headerData(index, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
  // The stored value also has the vertical centre bit, so single bits are tested instead of
  // comparing the whole value.
  item.align = (align & Qt::AlignRight)     ? HeaderAlign::Right
               : (align & Qt::AlignHCenter) ? HeaderAlign::Center
                                            : HeaderAlign::Left;
  return item;
}

void QtHeader::SetItemWidth(int index, int32_t width) {
  if (!Valid(index)) return;
  Flag change(programChange_);
  View()->resizeSection(index, std::max(width, 0));
}

int32_t QtHeader::ItemWidth(int index) const {
  return Valid(index) ? View()->sectionSize(index) : 0;
}

std::vector<int> QtHeader::Order() const {
  std::vector<int> order;
  for (int v = 0; v < ItemCount(); ++v) order.push_back(View()->logicalIndex(v));
  return order;
}

// Accepts only a full permutation of the items, checked before anything moves, so a refused order
// leaves the header unchanged. With three items, 0, 0, 2 fails at the second place.
bool QtHeader::SetOrder(const std::vector<int>& order) {
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  if (int(sorted.size()) != ItemCount()) return false;
  for (int i = 0; i < int(sorted.size()); ++i)
    if (sorted[i] != i) return false;
  Flag change(programChange_);
  // Fills places from the left; the wanted item is at v or further right, so finished places stay
  // put. For 2, 0, 1 from 0, 1, 2, the first move already gives 2, 0, 1 and the rest change
  // nothing.
  for (int v = 0; v < int(order.size()); ++v)
    View()->moveSection(View()->visualIndex(order[v]), v);
  return true;
}

// Locking stops only the user's resizing; SetItemWidth still works on a locked item.
void QtHeader::SetItemLocked(int index, bool locked) {
  if (Valid(index))
    View()->setSectionResizeMode(index, locked ? QHeaderView::Fixed : QHeaderView::Interactive);
}

bool QtHeader::IsItemLocked(int index) const {
  return Valid(index) && View()->sectionResizeMode(index) == QHeaderView::Fixed;
}

void QtHeader::SetItemProgramDrawn(int index, bool drawn) {
  if (Valid(index)) model_->setHeaderData(index, Qt::Horizontal, drawn, kProgramDrawnRole);
}

Rect QtHeader::ItemRect(int index) const {
  if (!Valid(index)) return {};
  // The position takes scrolling into account, so x can be negative for an item scrolled off to
  // the left.
  const int x = View()->sectionViewportPosition(index);
  return {x, 0, x + View()->sectionSize(index), View()->height()};
}

void QtHeader::Redraw() {
  // Sections are painted on the viewport, so that is the widget to update; the painting itself
  // happens later, from the event loop.
  if (View()) View()->viewport()->update();
}

}  // namespace kx
