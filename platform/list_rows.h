#pragma once
// What a window of text rows tells about its content, for assistive
// technology (a screen reader reads the rows through it): how many rows, which
// is current, the text of any row, and which rows show.

#include <string>

namespace platform {

class ListRows {
 public:
  virtual ~ListRows() = default;

  virtual int RowCount() const = 0;
  // -1 when there are no rows.
  virtual int CurrentRowIndex() const = 0;
  // The row's bytes as the window paints them (the code page's); empty
  // outside the rows.
  virtual std::string RowText(int row) = 0;
  // The first row shown, and the height of a row in pixels (0 before the
  // first paint measured it).
  virtual int TopRowIndex() const = 0;
  virtual int RowHeight() const = 0;
};

}  // namespace platform
