#pragma once
// A scrolling window of text lines in a fixed-pitch font, one line per row,
// with one highlighted current row, driven by keys, mouse and scroll bars.
// Where the lines come from is a derived window's business (GetLine), and so
// is what a chosen row means (RowChosen).
//
// The setters change the state at once and only ask for a repaint; the paint
// measures the window, moves the top row to show the current one and brings
// the scroll bars in line with the state.

#include <cstdint>
#include <memory>
#include <string>

#include "listview/framework_window.h"
#include "listview/list_font.h"
#include "platform/list_rows.h"

namespace listview {

// The longest line a view shows, and its horizontal extent once a row was drawn.
inline constexpr int kMaxLineLength = 255;

class ListView : public FrameworkWindow, public platform::ListRows {
 public:
  // Adds WS_HSCROLL and WS_VSCROLL to the window's style.
  ListView(ParentKind parent, std::string title);
  // Reads the view's record: the window record, Font, TopRow, CurrentRow,
  // LastRow, LeftColumn.
  explicit ListView(stream::ObjectStream& in);
  ~ListView() override;

  std::string ClassName() const override;
  // The framework's settings with CS_DBLCLKS added.
  void GetWindowClass(WindowClass& settings) const override;
  bool Paint(platform::DeviceContext& dc) override;

  // The view's own operations; every call goes through the object, so a
  // derived window's version is the one used everywhere.
  virtual std::string GetLine(std::int16_t row);  // empty here
  virtual void RowChosen(std::int16_t row);       // nothing here
  virtual void Refresh();                         // repaint without erasing
  virtual void SetTopRow(std::int16_t row);
  virtual void SetCurrentRow(std::int16_t row);
  virtual void SetLastRow(std::int16_t row);
  virtual void SetLeftColumn(std::int16_t column);
  virtual void KeepCurrentVisible();
  virtual void SyncScrollBars();
  // The row under client y; false on an empty list.
  virtual bool HitTest(std::int16_t y, std::int16_t& row);

  bool KeyDown(int virtualKey) override;
  bool HorizontalScroll(int code, int thumbPosition) override;
  bool VerticalScroll(int code, int thumbPosition) override;
  bool LeftButtonDown(int y) override;
  bool LeftButtonUp() override;
  bool MouseMove(int y) override;
  bool LeftButtonDoubleClick(int y) override;
  // The rows that fit of all rows; the columns that fit of the extent.
  platform::ScrollShare VisibleShare(platform::ScrollBar bar) const override;
  // The ranges the next paint would give the bars at the new client size.
  void Resized(platform::DeviceContext& measuring) override;

  void Write(stream::ObjectStream& out) const override;

  // The rows as assistive technology reads them.
  platform::ListRows* Rows() override { return this; }
  int RowCount() const override { return LastRow + 1; }
  int CurrentRowIndex() const override { return LastRow >= 0 ? CurrentRow : -1; }
  std::string RowText(int row) override;
  int TopRowIndex() const override { return TopRow; }
  int RowHeight() const override { return Font->CharHeight(); }

  ListFont& GetFont() const { return *Font; }
  std::int16_t GetTopRow() const { return TopRow; }
  std::int16_t GetCurrentRow() const { return CurrentRow; }
  std::int16_t GetLastRow() const { return LastRow; }
  std::int16_t GetLeftColumn() const { return LeftColumn; }
  std::int16_t GetExtent() const { return Extent; }
  std::int16_t GetVisibleRows() const { return VisibleRows; }
  std::int16_t GetVisibleColumns() const { return VisibleColumns; }
  bool IsCaptured() const { return Captured; }

 protected:
  std::unique_ptr<ListFont> Font;
  std::int16_t TopRow = 0;
  std::int16_t CurrentRow = 0;
  std::int16_t LastRow = -1;  // -1: the list is empty
  std::int16_t LeftColumn = 0;
  bool Measured = false;            // the font's cells measured at a paint
  std::int16_t Extent = -1;         // -1 until a paint drew a row, then kMaxLineLength
  std::int16_t VisibleRows = 0;     // rows that fit, minus one
  std::int16_t VisibleColumns = 0;  // columns that fit, minus one
  bool Captured = false;

 protected:
  // Tells the window that the rows or the current row may have changed.
  void TellRowsChanged();

 private:
  // The cell sizes to divide by: a damaged settings record may hold a cell
  // below 1 until the next paint measures the font again.
  int CellWidthForDivision() const;
  int CellHeightForDivision() const;

  // What a scroll bar moves: where it is, a page, the end, and the setter.
  struct BarMove {
    std::int16_t At;
    std::int16_t Page;
    std::int16_t Last;
    void (ListView::*Set)(std::int16_t);
  };
  bool Scroll(int code, int thumbPosition, const BarMove& move);
};

}  // namespace listview
