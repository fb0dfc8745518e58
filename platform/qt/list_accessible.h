#pragma once
// The list widget as assistive technology reads it: a list named by its
// window's caption whose items are the rows, each named by its text as the
// window paints it, the current row selected and, while the list has the
// focus, focused. Row items are made when first asked for, not one per row
// up front, and a screen reader hears when the current row moves.

#include <QAccessibleWidget>
#include <QPointer>
#include <map>

namespace platform {
class ListRows;
}  // namespace platform

namespace platform::qt {

class ListWidget;

class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListAccessible(ListWidget* list);
  ~ListAccessible() override;

  // QAccessibleInterface
  QString text(QAccessible::Text t) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  // QAccessibleTableInterface: one column, a row per line.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return selectedCellCount(); }
  int columnCount() const override { return 1; }
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  // The current row is the program's to move: these change nothing.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // Compares the rows with what was last told and sends the events for what
  // changed: rows added or gone, the current row moved or its text changed.
  void RowsChanged();
  // The list took the focus: the current row is what has it.
  void FocusIn();

  ListWidget* List() const;
  ListRows* Rows() const;
  // The row's text as painted, without the blanks at its end.
  QString RowName(int row) const;
  // The row's place on the screen; empty when it does not show.
  QRect RowRect(int row) const;

 private:
  void Send(QAccessible::Event type, int child) const;
  // The scroll bars that show, after the rows.
  QList<QWidget*> ShownBars() const;

  mutable std::map<int, QAccessible::Id> items_;
  int toldCount_ = 0;
  int toldCurrent_ = -1;
  QString toldText_;
};

// Makes the list widget's accessible interface through Qt's factory; safe to
// call more than once.
void InstallListAccessible();
// The list widget's rows or current row may have changed.
void ListRowsChanged(ListWidget* list);
// The list widget took the focus.
void ListFocusIn(ListWidget* list);

}  // namespace platform::qt
