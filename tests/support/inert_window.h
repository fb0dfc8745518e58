#pragma once
// A window that keeps what it is told (caption, client size, scroll-bar
// positions and ranges) and does nothing else. Test doubles derive from it and
// override what their test watches.

#include <string>

#include "platform/window.h"

namespace testing_support {

class InertWindow : public platform::Window {
 public:
  InertWindow() = default;
  InertWindow(int width, int height) : clientWidth(width), clientHeight(height) {}

  void SetCaption(const std::string& text) override { caption = text; }
  std::string Caption() const override { return caption; }
  void Invalidate(bool) override {}
  int ClientWidth() const override { return clientWidth; }
  int ClientHeight() const override { return clientHeight; }
  int GetScrollPos(platform::ScrollBar bar) const override { return position[bar]; }
  void SetScrollPos(platform::ScrollBar bar, int pos) override { position[bar] = pos; }
  platform::ScrollRange GetScrollRange(platform::ScrollBar bar) const override { return range[bar]; }
  void SetScrollRange(platform::ScrollBar bar, int min, int max) override { range[bar] = {min, max}; }
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool CtrlHeld() const override { return false; }

  std::string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  int position[2] = {0, 0};
  platform::ScrollRange range[2] = {};
};

}  // namespace testing_support
