#pragma once
// A list view whose lines come from a vector, recording what the base class
// asks of its virtual operations, with a way to set up its state directly.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "listview/list_view.h"

namespace listview_test {

// A font whose cell is fixed, for tests that need a cell without a paint.
class FixedCellFont : public listview::ListFont {
 public:
  FixedCellFont(std::int16_t width, std::int16_t height) : width_(width), height_(height) {}
  std::int16_t CharWidth() const override { return width_; }
  std::int16_t CharHeight() const override { return height_; }

 private:
  std::int16_t width_;
  std::int16_t height_;
};

struct ViewState {
  std::int16_t top = 0;
  std::int16_t current = 0;
  std::int16_t last = -1;
  std::int16_t left = 0;
  std::int16_t extent = -1;
  std::int16_t visibleRows = 0;
  std::int16_t visibleColumns = 0;
  bool operator==(const ViewState&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ViewState& s) {
  return os << "{top " << s.top << ", current " << s.current << ", last " << s.last << ", left " << s.left
            << ", extent " << s.extent << ", rows " << s.visibleRows << ", columns " << s.visibleColumns << "}";
}

class TestView : public listview::ListView {
 public:
  TestView() : ListView(listview::ParentKind::MdiClient, "test") {}

  std::string GetLine(std::int16_t row) override {
    ++getLineCalls;
    const auto i = static_cast<std::size_t>(row);
    return i < lines.size() ? lines[i] : std::string("line ") + std::to_string(row);
  }
  void RowChosen(std::int16_t row) override { chosen.push_back(row); }

  void Force(const ViewState& s) {
    TopRow = s.top;
    CurrentRow = s.current;
    LastRow = s.last;
    LeftColumn = s.left;
    Extent = s.extent;
    VisibleRows = s.visibleRows;
    VisibleColumns = s.visibleColumns;
  }
  ViewState State() const { return {TopRow, CurrentRow, LastRow, LeftColumn, Extent, VisibleRows, VisibleColumns}; }
  void UseFont(std::unique_ptr<listview::ListFont> font) { Font = std::move(font); }

  std::vector<std::string> lines;
  int getLineCalls = 0;
  std::vector<std::int16_t> chosen;
};

}  // namespace listview_test
