#pragma once
// What the catalog store needs of the window that shows a catalog: a current
// row and a last row. The list view provides it; tests use a small double.

#include <cstdint>

namespace model {

class RowCursor {
 public:
  virtual ~RowCursor() = default;
  virtual int16_t CurrentRow() const = 0;
  // Moves the current row, clamped to 0..last row (0 on an empty list).
  virtual void SetCurrentRow(int16_t row) = 0;
  // Stores the last row (at least -1) and lowers the current row to it when
  // the current row lies beyond.
  virtual void SetLastRow(int16_t row) = 0;
};

}  // namespace model
