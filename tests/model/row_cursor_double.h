#pragma once
// A current row and a last row with the list view's clamping rules.

#include <cstdint>

#include "model/row_cursor.h"

namespace model_test {

class RowCursorDouble final : public model::RowCursor {
 public:
  int16_t CurrentRow() const override { return current_; }
  int16_t LastRow() const { return last_; }

  void SetCurrentRow(int16_t row) override {
    if (row > last_) row = last_;
    if (row < 0) row = 0;
    current_ = row;
  }
  void SetLastRow(int16_t row) override {
    if (row < -1) row = -1;
    last_ = row;
    if (current_ > row) current_ = row;
  }

 private:
  int16_t current_ = 0;
  int16_t last_ = -1;
};

}  // namespace model_test
