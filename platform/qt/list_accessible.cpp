/*
 * Presents a list widget to assistive technology as a one-column table whose children are its
 * rows, followed by whichever scroll bars are shown. The installed factory lets Qt build the
 * list's accessible on demand, so installation has to come before the list is first queried. That
 * accessible makes row objects as they are asked for and keeps their ids by row number; a row
 * object stores just its number and asks its owner for the rest. In the other direction, the list
 * reports changed rows and gained focus, and the accessible compares them with what it last told
 * and sends the events.
 */
#include "platform/qt/list_accessible.h"

#include <QMetaObject>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "platform/list_rows.h"
#include "platform/qt/cp1252.h"
#include "platform/qt/list_widget.h"

namespace platform::qt {
namespace {

// One row of the list. It holds no text of its own: whatever the row shows
// now is what it reads.
class RowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  RowAccessible(ListWidget* list, int row) : list_(list), row_(row) {}

  // Looked up afresh at each call instead of stored, so a row object that outlives its list gets
  // null here and answers with empty values.
  ListAccessible* Owner() const {
    return list_ != nullptr ? dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(list_.data()))
                            : nullptr;
  }

  // A reader may keep a row object after the list has shrunk. With 7 rows left, the object for row
  // 7 becomes invalid by itself, as valid rows are 0 to 6.
  bool isValid() const override {
    const ListAccessible* owner = Owner();
    return owner != nullptr && owner->Rows() != nullptr && row_ < owner->Rows()->RowCount();
  }
  // A row has no QObject behind it, so it is known by its interface pointer, while the scroll bars
  // are known by their widget.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ != nullptr ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Owner(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    const ListAccessible* owner = Owner();
    return t == QAccessible::Name && owner != nullptr ? owner->RowName(row_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const ListAccessible* owner = Owner();
    return owner != nullptr ? owner->RowRect(row_) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QAccessible::State state() const override {
    QAccessible::State s;
    const ListAccessible* owner = Owner();
    if (owner == nullptr || owner->Rows() == nullptr) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    // The current row doubles as the selection, so at most one row is selected. It counts as
    // focused just while the list itself has the keyboard focus.
    const bool current = owner->Rows()->CurrentRowIndex() == row_;
    s.selected = current;
    s.active = current;
    s.focused = current && list_->hasFocus();
    s.disabled = !list_->isEnabled();
    // The rectangle is empty for a row scrolled out of view and also when the list is hidden.
    if (RowRect(owner).isEmpty()) {
      s.invisible = true;
      s.offscreen = true;
    }
    return s;
  }

  // The cast matters: the cell interface is a second base class at its own address, and a void
  // pointer would lose the adjustment.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override {
    const ListAccessible* owner = Owner();
    return owner != nullptr && owner->Rows() != nullptr && owner->Rows()->CurrentRowIndex() == row_;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return Owner(); }

 private:
  QRect RowRect(const ListAccessible* owner) const { return owner->RowRect(row_); }

  QPointer<ListWidget> list_;
  int row_;
};

// Qt offers factories the class name together with the object. Null for other classes leaves them
// to other factories or to Qt's own handling.
QAccessibleInterface* MakeListAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String(ListWidget::staticMetaObject.className()))
    if (auto* list = qobject_cast<ListWidget*>(object)) return new ListAccessible(list);
  return nullptr;
}

// The check comes first because a query would create the accessible even when no assistive client
// is there to use it.
ListAccessible* AccessibleOf(ListWidget* list) {
  if (!QAccessible::isActive()) return nullptr;
  return dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(list));
}

}  // namespace

ListAccessible::ListAccessible(ListWidget* list) : QAccessibleWidget(list, QAccessible::List) {
  // What the reader sees from now on is what later changes are told against.
  if (const ListRows* rows = Rows(); rows != nullptr) {
    toldCount_ = rows->RowCount();
    toldCurrent_ = rows->CurrentRowIndex();
    toldText_ = toldCurrent_ >= 0 ? RowName(toldCurrent_) : QString();
  }
}

// Registration handed the row objects to Qt's accessibility cache, so they are deleted through
// their ids and not directly.
ListAccessible::~ListAccessible() {
  for (const auto& [row, id] : items_) QAccessible::deleteAccessibleInterface(id);
}

ListWidget* ListAccessible::List() const { return static_cast<ListWidget*>(widget()); }

ListRows* ListAccessible::Rows() const { return List()->Rows(); }

QString ListAccessible::RowName(int row) const {
  ListRows* rows = Rows();
  if (rows == nullptr) return {};
  QString text = FromCp1252(rows->RowText(row));
  // Trailing blanks are cut so they are not part of the name: "ab" followed by two spaces has size
  // 4 and is cut to 2. A row of blanks gives an empty name.
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
  text.truncate(end);
  return text;
}

QRect ListAccessible::RowRect(int row) const {
  const ListRows* rows = Rows();
  const ListWidget* list = List();
  if (rows == nullptr || !list->isVisible() || row < 0 || row >= rows->RowCount()) return {};
  const int height = rows->RowHeight();
  const QRect client = list->ClientRect();
  // A zero row height would otherwise divide by zero below.
  if (height <= 0 || client.isEmpty()) return {};
  // The last row shown may show only in part.
  const int top = rows->TopRowIndex();
  // Rounded up to count a partly visible row. With a client height of 100 and rows of 30, (100 +
  // 29) / 30 gives 4; the fourth row starts at 90 and its height is clipped to 10.
  const int shown = (client.height() + height - 1) / height;
  if (row < top || row >= top + shown) return {};
  const QRect local(0, (row - top) * height, client.width(), std::min(height, client.height() - (row - top) * height));
  return QRect(list->mapToGlobal(local.topLeft()), local.size());
}

QString ListAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  const ListWidget* list = List();
  if (!list->accessibleName().isEmpty()) return list->accessibleName();
  // The list fills its window: it goes by the window's caption.
  if (!list->windowTitle().isEmpty()) return list->windowTitle();
  return list->parentWidget() != nullptr ? list->parentWidget()->windowTitle() : QString();
}

int ListAccessible::rowCount() const {
  const ListRows* rows = Rows();
  return rows != nullptr ? std::max(0, rows->RowCount()) : 0;
}

// The order, vertical before horizontal, fixes the bars' child indexes, so childCount, child and
// indexOfChild all take it from here.
QList<QWidget*> ListAccessible::ShownBars() const {
  QList<QWidget*> bars;
  for (const ScrollBar bar : {SB_VERT, SB_HORZ})
    if (QScrollBar* sb = List()->ScrollBarWidget(bar); sb != nullptr && List()->BarShown(bar)) bars.push_back(sb);
  return bars;
}

// With 5 rows and both bars shown there are 7 children: rows at 0 to 4, the vertical bar at 5 and
// the horizontal one at 6. Rows come first so that a row number is also its child index.
int ListAccessible::childCount() const { return rowCount() + static_cast<int>(ShownBars().size()); }

QAccessibleInterface* ListAccessible::child(int index) const {
  const int rows = rowCount();
  if (index < 0) return nullptr;
  if (index >= rows) {
    const QList<QWidget*> bars = ShownBars();
    return index - rows < bars.size() ? QAccessible::queryAccessibleInterface(bars.at(index - rows)) : nullptr;
  }
  if (const auto it = items_.find(index); it != items_.end()) return QAccessible::accessibleInterface(it->second);
  auto* item = new RowAccessible(List(), index);
  // Registering gives the id by which later calls find the same object again, so a row keeps one
  // identity while it exists.
  items_[index] = QAccessible::registerAccessibleInterface(item);
  return item;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  if (const auto* cell = dynamic_cast<const RowAccessible*>(child)) {
    const int row = cell->rowIndex();
    const auto it = items_.find(row);
    // A row object of another list can carry the same number, so the registered object must be
    // this very one.
    return it != items_.end() && QAccessible::accessibleInterface(it->second) == child ? row : -1;
  }
  const QList<QWidget*> bars = ShownBars();
  for (qsizetype i = 0; i < bars.size(); ++i)
    if (child->object() == bars.at(i)) return rowCount() + static_cast<int>(i);
  return -1;
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
  const QPoint global(x, y);
  for (QWidget* bar : ShownBars())
    if (QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()).contains(global))
      return QAccessible::queryAccessibleInterface(bar);
  const ListRows* rows = Rows();
  if (rows == nullptr) return nullptr;
  // The search starts at the first visible row and ends at the first empty rectangle, so a long
  // list costs no more than one screenful of rows.
  for (int row = std::max(0, rows->TopRowIndex()); row < rows->RowCount(); ++row) {
    const QRect r = RowRect(row);
    if (r.isEmpty()) break;
    if (r.contains(global)) return child(row);
  }
  return nullptr;
}

QAccessibleInterface* ListAccessible::focusChild() const {
  const ListRows* rows = Rows();
  if (rows == nullptr || !List()->hasFocus() || rows->CurrentRowIndex() < 0) return nullptr;
  return child(rows->CurrentRowIndex());
}

void* ListAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* ListAccessible::cellAt(int row, int column) const {
  return column == 0 && row >= 0 && row < rowCount() ? child(row) : nullptr;
}

int ListAccessible::selectedCellCount() const {
  const ListRows* rows = Rows();
  return rows != nullptr && rows->CurrentRowIndex() >= 0 ? 1 : 0;
}

// A nonzero count also proves that the rows exist and the current index is not negative, so
// neither is checked again.
QList<QAccessibleInterface*> ListAccessible::selectedCells() const {
  if (selectedCellCount() == 0) return {};
  return {child(Rows()->CurrentRowIndex())};
}

QList<int> ListAccessible::selectedRows() const {
  if (selectedCellCount() == 0) return {};
  return {Rows()->CurrentRowIndex()};
}

// Without the test for a negative row, -1 would match a list that has no current row.
bool ListAccessible::isRowSelected(int row) const {
  const ListRows* rows = Rows();
  return rows != nullptr && row >= 0 && rows->CurrentRowIndex() == row;
}

// The event names the list and a child index, which for a row is its number.
void ListAccessible::Send(QAccessible::Event type, int child) const {
  QAccessibleEvent event(List(), type);
  event.setChild(child);
  QAccessible::updateAccessibility(&event);
}

// Tells the difference between the rows now and those last told, so calling it with nothing
// changed sends nothing.
void ListAccessible::RowsChanged() {
  const ListRows* rows = Rows();
  const int count = rows != nullptr ? std::max(0, rows->RowCount()) : 0;
  const int current = rows != nullptr ? rows->CurrentRowIndex() : -1;
  const QString text = current >= 0 ? RowName(current) : QString();
  // Going from 5 rows to 3 deletes the objects of rows 3 and 4. The reorder event goes out before
  // the selection events, whose indexes refer to the new rows.
  if (count != toldCount_) {
    // The items of rows that are gone go with them.
    for (auto it = items_.lower_bound(count); it != items_.end(); it = items_.erase(it))
      QAccessible::deleteAccessibleInterface(it->second);
    QAccessibleEvent reorder(List(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  if (current != toldCurrent_) {
    // If the old row is past the new end its object is gone, so no removal is sent for it.
    if (toldCurrent_ >= 0 && toldCurrent_ < count) Send(QAccessible::SelectionRemove, toldCurrent_);
    if (current >= 0) {
      Send(QAccessible::SelectionAdd, current);
      if (List()->hasFocus()) Send(QAccessible::Focus, current);
    }
  } else if (current >= 0 && text != toldText_) {
    // Another line under the same row (a new order, a changed entry).
    Send(QAccessible::NameChanged, current);
    // The focus is on the same index but on different content, so it is told again.
    if (List()->hasFocus()) Send(QAccessible::Focus, current);
  }
  // Stored whichever branch ran, as the base for the next comparison.
  toldCount_ = count;
  toldCurrent_ = current;
  toldText_ = text;
}

// Reached through a queued call, by which time the focus may have moved on or the rows may be
// gone, so both are checked again.
void ListAccessible::FocusIn() {
  const ListRows* rows = Rows();
  if (rows == nullptr || rows->CurrentRowIndex() < 0 || !List()->hasFocus()) return;
  Send(QAccessible::Focus, rows->CurrentRowIndex());
}

void InstallListAccessible() {
  // The static's initializer runs once, so repeated calls do not install the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(&MakeListAccessible);
    return true;
  }();
  (void)installed;
}

// If this call is what creates the accessible, its constructor has just recorded the present rows,
// and the comparison finds nothing to tell.
void ListRowsChanged(ListWidget* list) {
  if (ListAccessible* accessible = AccessibleOf(list)) accessible->RowsChanged();
}

void ListFocusIn(ListWidget* list) {
  if (!QAccessible::isActive()) return;
  // Qt tells of the widget's own focus once this event is over; the row's
  // focus is told after it, so the row is what the reader ends on.
  QPointer<ListWidget> guard(list);
  // The list is also the context object, so Qt drops the queued call if the list is destroyed
  // first.
  QMetaObject::invokeMethod(
      list,
      [guard] {
        if (guard == nullptr) return;
        if (ListAccessible* accessible = AccessibleOf(guard.data())) accessible->FocusIn();
      },
      Qt::QueuedConnection);
}

}  // namespace platform::qt
