/*
 * Turns keys, scroll bar codes and mouse positions into a target row or column and passes it to a
 * setter, which limits it, stores it and calls Refresh. Refresh invalidates the window and
 * announces the change. The later Paint measures the font, works out how many rows and columns
 * fit, adjusts TopRow, draws, and lets SyncScrollBars update the bars. Paging, hit testing and the
 * column limit therefore rest on the figures of the last paint. Host() may be null, and the state
 * then changes without any window being touched.
 */
#include "listview/list_view.h"

#include <algorithm>
#include <string_view>

#include "platform/clamp16.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "stream/object_stream.h"

namespace listview {

using platform::Clamp16;

ListView::ListView(ParentKind parent, std::string title)
    : FrameworkWindow(parent, std::move(title)), Font(std::make_unique<ListFont>()) {
  SetStyle(Style() | WS_HSCROLL | WS_VSCROLL);
  // During construction this virtual call reaches ListView's own version, not a derived one.
  SyncScrollBars();
}

ListView::ListView(stream::ObjectStream& in) : FrameworkWindow(in) {
  Font = in.ReadObjectAs<ListFont>();
  // A damaged record may name no font; the view cannot paint without one.
  if (Font == nullptr) Font = std::make_unique<ListFont>();
  TopRow = in.ReadInt16();
  CurrentRow = in.ReadInt16();
  LastRow = in.ReadInt16();
  LeftColumn = in.ReadInt16();
  // Extent and the visible counts are results of a paint and not in the record, so they start
  // over. With Extent at -1, SyncScrollBars gives the horizontal bar a maximum of 0.
  Extent = -1;
  VisibleRows = 0;
  VisibleColumns = 0;
  Captured = false;
  SyncScrollBars();
}

ListView::~ListView() {
  Font.reset();
  // Only a capture this view took is given back.
  if (Captured && Host() != nullptr) Host()->ReleaseCapture();
}

std::string ListView::ClassName() const { return "QORVELWLIST"; }

void ListView::GetWindowClass(WindowClass& settings) const {
  FrameworkWindow::GetWindowClass(settings);
  // Without CS_DBLCLKS Windows reports the second click as another plain button press, and
  // LeftButtonDoubleClick would not be reached.
  settings.Style |= CS_DBLCLKS;
}

int ListView::CellWidthForDivision() const { return std::max<int>(1, Font->CharWidth()); }
int ListView::CellHeightForDivision() const { return std::max<int>(1, Font->CharHeight()); }

bool ListView::Paint(platform::DeviceContext& dc) {
  // A paint that draws no row leaves -1 here, which makes SyncScrollBars reset LeftColumn and the
  // horizontal range.
  Extent = -1;
  bool drewRow = false;
  if (LastRow >= 0) {
    Font->Select(dc);
    Measured = true;
    const platform::Window* host = Host();
    const int width = host != nullptr ? std::max(0, host->ClientWidth()) : 0;
    const int height = host != nullptr ? std::max(0, host->ClientHeight()) : 0;
    const int cellHeight = CellHeightForDivision();
    // Counts the rows that fit, minus one. With a cell of 16, a height of 160 gives 161 / 16 - 1 =
    // 9, so rows top to top + 9 are drawn; 159 gives 9 too, as one missing pixel is tolerated.
    // Height 0 gives -1, and the loop below draws nothing.
    VisibleRows = Clamp16((height + 1) / cellHeight - 1);
    VisibleColumns = Clamp16((width + 1) / CellWidthForDivision() - 1);
    // Must come after VisibleRows is set and before TopRow is read, since it moves TopRow by the
    // new page size.
    KeepCurrentVisible();

    const int top = TopRow;
    const int bottom = top + VisibleRows;
    const int keep = VisibleColumns + 1;  // characters of a line that show
    // One blank more than the characters shown covers a partly visible column at the right edge.
    // With 80 columns fitting, VisibleColumns is 79, keep is 80 and rowLength is 81.
    const std::size_t rowLength = static_cast<std::size_t>(std::min(VisibleColumns + 2, kMaxLineLength));
    // A negative LeftColumn would turn into a huge offset as a size_t.
    const std::size_t start = static_cast<std::size_t>(std::max<int>(0, LeftColumn));
    std::string text;
    text.reserve(kMaxLineLength);
    for (int i = top; i <= bottom; ++i) {
      text.clear();
      if (i >= 0 && i <= LastRow) {
        const std::string line = GetLine(static_cast<std::int16_t>(i));
        std::string_view shown(line);
        if (shown.size() > static_cast<std::size_t>(kMaxLineLength)) shown = shown.substr(0, kMaxLineLength);
        if (shown.size() > start && keep > 0) text.assign(shown.substr(start, static_cast<std::size_t>(keep)));
      }
      // Refresh repaints without erasing, so blanks must overwrite the old text, including that of
      // rows past LastRow.
      if (text.size() < rowLength) text.append(rowLength - text.size(), ' ');
      const bool current = i == CurrentRow;
      // The colours are swapped for the padded text, so the highlight spans the row's full width.
      if (current) Font->SetInverseColours();
      dc.TextOut(0, cellHeight * (i - top), text);
      if (current) Font->SetNormalColours();
      drewRow = true;
    }
    Font->Release();
  }
  if (drewRow) Extent = kMaxLineLength;
  SyncScrollBars();
  return true;
}

std::string ListView::GetLine(std::int16_t) { return {}; }

std::string ListView::RowText(int row) {
  if (row < 0 || row > LastRow) return {};
  std::string line = GetLine(static_cast<std::int16_t>(row));
  // The same cut as in Paint, but LeftColumn plays no part: the line is returned from its first
  // character.
  if (line.size() > static_cast<std::size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
  return line;
}

void ListView::TellRowsChanged() {
  if (Host() != nullptr) Host()->RowsChanged();
}

void ListView::RowChosen(std::int16_t) {}

void ListView::Refresh() {
  if (Host() != nullptr) Host()->Invalidate(false);
  // Every change of the rows or the current row asks for a repaint.
  TellRowsChanged();
}

void ListView::SetTopRow(std::int16_t row) {
  if (row > LastRow) row = LastRow;
  // Tested second so that an empty list, where LastRow is -1, ends at row 0.
  if (row < 0) row = 0;
  TopRow = row;
  // The current row moves along; otherwise KeepCurrentVisible could pull TopRow back at the next
  // paint.
  CurrentRow = row;
  Refresh();
}

void ListView::SetCurrentRow(std::int16_t row) {
  if (row > LastRow) row = LastRow;
  if (row < 0) row = 0;
  if (row == CurrentRow) return;
  CurrentRow = row;
  Refresh();
}

void ListView::SetLastRow(std::int16_t row) {
  if (row < -1) row = -1;
  // An unchanged count asks for no repaint, so a caller that changed only the contents of rows
  // must call Refresh itself.
  if (row == LastRow) return;
  LastRow = row;
  // TopRow is left as it is and is corrected by the next paint.
  if (CurrentRow > row) CurrentRow = row;
  Refresh();
}

void ListView::SetLeftColumn(std::int16_t column) {
  if (column < 0)
    column = 0;
  else if (column > Extent - VisibleColumns)
    column = Clamp16(Extent - VisibleColumns);
  if (column == LeftColumn) return;
  LeftColumn = column;
  Refresh();
}

// Moves TopRow by the least that brings CurrentRow into view. With VisibleRows 9, TopRow 10 and
// CurrentRow 25, 25 - 9 = 16 becomes the top, and the page shows rows 16 to 25.
void ListView::KeepCurrentVisible() {
  if (LastRow < 1)
    TopRow = 0;
  else if (TopRow > CurrentRow)
    TopRow = CurrentRow;
  else if (CurrentRow - VisibleRows > TopRow)
    TopRow = Clamp16(CurrentRow - VisibleRows);
  if (TopRow < 0) TopRow = 0;
}

// Position and range are written only where they differ from what the host reports, so a paint
// that changes nothing leaves the bars alone.
void ListView::SyncScrollBars() {
  platform::Window* host = Host();
  int maximum = 0;
  if (LastRow < 0 || Extent - VisibleColumns < 2) {
    LeftColumn = 0;
  } else {
    if (host != nullptr && host->GetScrollPos(platform::SB_HORZ) != LeftColumn)
      host->SetScrollPos(platform::SB_HORZ, LeftColumn);
    // With an extent of 255 and VisibleColumns 79 the maximum is 175, where the last column shown
    // is character 254, the final one.
    maximum = Extent - (VisibleColumns + 1);
  }
  if (host != nullptr) {
    const platform::ScrollRange range = host->GetScrollRange(platform::SB_HORZ);
    if (range.min != 0 || range.max != maximum) host->SetScrollRange(platform::SB_HORZ, 0, maximum);
  }

  maximum = 0;
  if (LastRow >= 1) {
    maximum = LastRow;
    // The vertical thumb stands for CurrentRow, not TopRow, which matches what VerticalScroll
    // moves.
    if (host != nullptr && host->GetScrollPos(platform::SB_VERT) != CurrentRow)
      host->SetScrollPos(platform::SB_VERT, CurrentRow);
  }
  if (host != nullptr) {
    const platform::ScrollRange range = host->GetScrollRange(platform::SB_VERT);
    if (range.min != 0 || range.max != maximum) host->SetScrollRange(platform::SB_VERT, 0, maximum);
  }
}

void ListView::Resized(platform::DeviceContext& measuring) {
  platform::Window* host = Host();
  if (host == nullptr) return;
  // A list that has not painted yet (a window hidden until now, under a
  // maximized one) measures its font here, in the window, as its paint
  // would: otherwise the paint decides the bars and paints again.
  if (!Measured) {
    // Paint does not select the font for an empty list either, so there is nothing to measure yet.
    if (LastRow < 0) return;
    Font->Select(measuring);
    Font->Release();
    Measured = true;
  }
  // What Paint and SyncScrollBars make of this client size, without touching
  // the view's own state: only the ranges, which the paint sets the same.
  const int height = std::max(0, host->ClientHeight());
  const int width = std::max(0, host->ClientWidth());
  const int visibleRows = Clamp16((height + 1) / CellHeightForDivision() - 1);
  const int visibleColumns = Clamp16((width + 1) / CellWidthForDivision() - 1);
  // Paint sets the extent only if it draws a row, which takes a nonempty list and a visibleRows of
  // at least 0.
  const int extent = LastRow >= 0 && visibleRows >= 0 ? kMaxLineLength : -1;
  const int horizontal = LastRow < 0 || extent - visibleColumns < 2 ? 0 : extent - (visibleColumns + 1);
  const int vertical = LastRow >= 1 ? LastRow : 0;
  const platform::ScrollRange h = host->GetScrollRange(platform::SB_HORZ);
  if (h.min != 0 || h.max != horizontal) host->SetScrollRange(platform::SB_HORZ, 0, horizontal);
  const platform::ScrollRange v = host->GetScrollRange(platform::SB_VERT);
  if (v.min != 0 || v.max != vertical) host->SetScrollRange(platform::SB_VERT, 0, vertical);
}

// Limits y to the page last painted, so a drag above or below the window picks its first or last
// row and does not scroll. With a cell of 16 and TopRow 10, y 40 gives k = 2 and row 12; below the
// last line the result is LastRow.
bool ListView::HitTest(std::int16_t y, std::int16_t& row) {
  if (LastRow < 0) return false;
  int k = y / CellHeightForDivision();
  if (k < 0)
    k = 0;
  else if (k > VisibleRows)
    k = VisibleRows;
  row = Clamp16(std::min(TopRow + k, static_cast<int>(LastRow)));
  return true;
}

bool ListView::KeyDown(int virtualKey) {
  const bool ctrl = Host() != nullptr && Host()->CtrlHeld();
  // With Ctrl held, keys not listed here are refused and do not fall through to their plain
  // meaning.
  if (ctrl) {
    switch (virtualKey) {
      case platform::VK_PRIOR: SetCurrentRow(0); return true;
      case platform::VK_NEXT: SetCurrentRow(LastRow); return true;
      case platform::VK_END: SetCurrentRow(Clamp16(TopRow + VisibleRows)); return true;
      case platform::VK_HOME: SetCurrentRow(TopRow); return true;
      case platform::VK_LEFT: SetLeftColumn(Clamp16(LeftColumn - VisibleColumns)); return true;
      case platform::VK_RIGHT: SetLeftColumn(Clamp16(LeftColumn + VisibleColumns)); return true;
      default: return false;
    }
  }
  switch (virtualKey) {
    // On an empty list RowChosen is still called, with a CurrentRow that names no row.
    case platform::VK_RETURN: RowChosen(CurrentRow); return true;
    case platform::VK_PRIOR: SetCurrentRow(Clamp16(CurrentRow - VisibleRows)); return true;
    // VisibleRows is one less than the rows that fit, so with ten rows a page moves nine.
    case platform::VK_NEXT: SetCurrentRow(Clamp16(CurrentRow + VisibleRows)); return true;
    case platform::VK_END: SetLeftColumn(Clamp16(Extent - VisibleColumns)); return true;
    case platform::VK_HOME: SetLeftColumn(0); return true;
    case platform::VK_LEFT: SetLeftColumn(Clamp16(LeftColumn - 1)); return true;
    case platform::VK_UP: SetCurrentRow(Clamp16(CurrentRow - 1)); return true;
    case platform::VK_RIGHT: SetLeftColumn(Clamp16(LeftColumn + 1)); return true;
    case platform::VK_DOWN: SetCurrentRow(Clamp16(CurrentRow + 1)); return true;
    default: return false;
  }
}

// Both bars step alike; they differ in what they move, by how much a page
// is, and where the end is.
bool ListView::Scroll(int code, int thumbPosition, const BarMove& move) {
  // Targets may lie outside the list, as the setter limits them: a page of 9 up from row 3 gives
  // -6, which SetCurrentRow turns into 0.
  std::int16_t to = 0;
  switch (code) {
    case platform::SB_LINEUP: to = Clamp16(move.At - 1); break;
    case platform::SB_LINEDOWN: to = Clamp16(move.At + 1); break;
    case platform::SB_PAGEUP: to = Clamp16(move.At - move.Page); break;
    case platform::SB_PAGEDOWN: to = Clamp16(move.At + move.Page); break;
    case platform::SB_THUMBPOSITION: to = Clamp16(thumbPosition); break;
    case platform::SB_TOP: to = 0; break;
    case platform::SB_BOTTOM: to = move.Last; break;
    default: return false;  // the thumb is followed only when it is released
  }
  (this->*move.Set)(to);
  return true;
}

bool ListView::HorizontalScroll(int code, int thumbPosition) {
  return Scroll(code, thumbPosition,
                {LeftColumn, VisibleColumns, Clamp16(Extent - VisibleColumns), &ListView::SetLeftColumn});
}

bool ListView::VerticalScroll(int code, int thumbPosition) {
  // The setter is a pointer to a virtual method, so the call still reaches a derived window's
  // override.
  return Scroll(code, thumbPosition, {CurrentRow, VisibleRows, LastRow, &ListView::SetCurrentRow});
}

bool ListView::LeftButtonDown(int y) {
  std::int16_t row = 0;
  if (!HitTest(Clamp16(y), row)) return false;
  if (!Captured) {
    if (Host() != nullptr) Host()->SetCapture();
    Captured = true;
  }
  SetCurrentRow(row);
  return true;
}

bool ListView::MouseMove(int y) {
  if (!Captured) return false;
  std::int16_t row = 0;
  if (HitTest(Clamp16(y), row)) SetCurrentRow(row);
  // A captured move counts as handled even if the list has become empty during the drag.
  return true;
}

bool ListView::LeftButtonUp() {
  if (!Captured) return false;
  if (Host() != nullptr) Host()->ReleaseCapture();
  Captured = false;
  return true;
}

bool ListView::LeftButtonDoubleClick(int y) {
  std::int16_t row = 0;
  if (!HitTest(Clamp16(y), row)) return false;
  // The row is made current first, so RowChosen already sees it as CurrentRow.
  SetCurrentRow(row);
  RowChosen(row);
  return true;
}

platform::ScrollShare ListView::VisibleShare(platform::ScrollBar bar) const {
  // Both counts are stored one too low, hence the additions: VisibleRows 9 and LastRow 25 mean 10
  // of 26 rows.
  if (bar == platform::SB_VERT) return {VisibleRows + 1, LastRow + 1};
  return {VisibleColumns + 1, Extent};
}

void ListView::Write(stream::ObjectStream& out) const {
  // The order must match the reads in the stream constructor. Measured sizes and the capture are
  // left out, as they belong to the running window.
  FrameworkWindow::Write(out);
  out.WriteObject(Font.get());
  out.WriteInt16(TopRow);
  out.WriteInt16(CurrentRow);
  out.WriteInt16(LastRow);
  out.WriteInt16(LeftColumn);
}

}  // namespace listview
