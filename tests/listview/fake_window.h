/*
 * Stands in for the window and the drawing surface, so that list views can be driven and painted
 * without a real window system. A view calls FakeWindow for its caption, scroll bars, capture and
 * repaints, and FakeDeviceContext for fonts, colours and text; both keep the resulting state in
 * public fields and log calls as strings. Tests set sizes or the Ctrl key directly, run a step,
 * then compare the log. Reading the window's log through Take, TakeScrollCalls or Invalidations
 * empties it, so each step can be checked by only one of them.
 */
#pragma once
// Test doubles of the window and the device context a list view drives. The
// window logs every call that changes something, in order.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_context.h"
#include "platform/window.h"

namespace listview_test {

class FakeWindow : public platform::Window {
 public:
  void SetCaption(const std::string& text) override {
    caption = text;
    log.push_back("SetCaption(" + text + ")");
  }
  std::string Caption() const override { return caption; }
  // The two forms log different texts, and Invalidations() counts only the one without erasing.
  void Invalidate(bool erase) override { log.push_back(erase ? "Invalidate(erase)" : "Invalidate"); }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  // The bar value itself is the index into the two-element arrays position and range.
  int GetScrollPos(platform::ScrollBar bar) const override { return position[bar]; }
  void SetScrollPos(platform::ScrollBar bar, int pos) override {
    position[bar] = pos;
    log.push_back(std::string("SetScrollPos(") + Name(bar) + "," + std::to_string(pos) + ")");
  }
  platform::ScrollRange GetScrollRange(platform::ScrollBar bar) const override { return range[bar]; }
  void SetScrollRange(platform::ScrollBar bar, int min, int max) override {
    range[bar] = {min, max};
    log.push_back(std::string("SetScrollRange(") + Name(bar) + "," + std::to_string(min) + "," + std::to_string(max) +
                  ")");
  }
  void SetCapture() override { log.push_back("SetCapture"); }
  void ReleaseCapture() override { log.push_back("ReleaseCapture"); }
  bool CtrlHeld() const override { return ctrl; }
  // Counted apart from the log, which is about what the window shows.
  void RowsChanged() override { ++rowsChanged; }

  // Calls logged since the last Take().
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  // The scroll-bar calls among them.
  std::vector<std::string> TakeScrollCalls() {
    std::vector<std::string> bars;
    // Take() empties the whole log, so calls that are not about scroll bars are dropped here as
    // well. Searching with rfind from position 0 matches only a prefix.
    for (const std::string& call : Take())
      if (call.rfind("SetScroll", 0) == 0) bars.push_back(call);
    return bars;
  }
  int Invalidations() {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const std::string& call : Take()) n += call == "Invalidate";
    return n;
  }

  static const char* Name(platform::ScrollBar bar) { return bar == platform::SB_HORZ ? "H" : "V"; }

  std::string caption;
  int width = 0;
  int height = 0;
  bool ctrl = false;
  int rowsChanged = 0;
  int position[2] = {0, 0};
  platform::ScrollRange range[2] = {};
  std::vector<std::string> log;
};

// Cells are cellWidth pixels per character and, for a font made from a
// LOGFONT, lfHeight pixels high (the stock font: stockHeight).
class FakeDeviceContext : public platform::DeviceContext {
 public:
  // One TextOut call with the colours in force at that moment, so a test can tell an inverted row
  // from a normal one after the colours are restored.
  struct Output {
    int x;
    int y;
    std::string text;
    platform::COLORREF text_colour;
    platform::COLORREF back_colour;
  };

  platform::FontHandle CreateFontIndirect(const platform::LogFont& font) override {
    // Handles count up from 2, because 1 is the stock font; the first font made in a context is
    // therefore "Select(2)" in the log.
    const auto id = static_cast<platform::FontHandle>(next_++);
    heights_[id] = font.lfHeight;
    log.push_back("CreateFont(" + std::to_string(font.lfHeight) + ")");
    return id;
  }
  platform::FontHandle SelectObject(platform::FontHandle font) override {
    log.push_back("Select(" + std::to_string(static_cast<int>(font)) + ")");
    // As with the real call, the previously selected font is returned, which lets the caller put
    // it back.
    return std::exchange(selected, font);
  }
  void DeleteObject(platform::FontHandle font) override {
    log.push_back("Delete(" + std::to_string(static_cast<int>(font)) + ")");
    heights_.erase(font);
  }
  platform::COLORREF GetTextColor() const override { return text_colour; }
  platform::COLORREF SetTextColor(platform::COLORREF c) override { return std::exchange(text_colour, c); }
  platform::COLORREF GetBkColor() const override { return back_colour; }
  platform::COLORREF SetBkColor(platform::COLORREF c) override { return std::exchange(back_colour, c); }
  void TextOut(int x, int y, std::string_view text) override {
    outputs.push_back({x, y, std::string(text), text_colour, back_colour});
  }
  platform::TextExtent GetTextExtent(std::string_view text) override {
    // Only created fonts that are not yet deleted have an entry; for the stock font the lookup
    // fails and stockHeight applies. With the defaults, "AB" in a font of height 15 measures 16 x
    // 15.
    const auto it = heights_.find(selected);
    return {cellWidth * static_cast<int>(text.size()), it == heights_.end() ? stockHeight : it->second};
  }

  // Zero after a paint shows that every font it created was deleted again.
  int LiveFonts() const { return static_cast<int>(heights_.size()); }

  static constexpr platform::FontHandle kStock = static_cast<platform::FontHandle>(1);
  int cellWidth = 8;
  int stockHeight = 16;
  platform::FontHandle selected = kStock;
  platform::COLORREF text_colour = 0x000000;
  platform::COLORREF back_colour = 0xFFFFFF;
  std::vector<Output> outputs;
  std::vector<std::string> log;

 private:
  std::uintptr_t next_ = 2;
  std::map<platform::FontHandle, int> heights_;
};

}  // namespace listview_test
