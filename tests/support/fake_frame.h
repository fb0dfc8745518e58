/*
 * Keeps MDI windows in memory: code under test creates children through the frame, and each child
 * hands its activation and destruction back to the frame, which reorders its lists and reports the
 * change through the events pointer given at creation. One list owns the children; the other holds
 * the same pointers with the active child last. Both are updated before an event goes out, so a
 * handler that asks for the active child gets the new state.
 */
#pragma once
// Test double of the frame window and its MDI children: keeps the menu state,
// the children in creation and stacking order, and the calls made.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_window.h"

namespace testing_support {

class FakeChild : public platform::MdiChild {
 public:
  FakeChild(class FakeFrame* frame, platform::MdiChildEvents* events, std::string caption,
            platform::Placement placement, platform::ShowState state)
      : frame_(frame), events_(events), caption_(std::move(caption)), placement_(placement), state_(state) {}

  // Window
  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string Caption() const override { return caption_; }
  // A call counts in one counter only: erased when erase is true, invalidated otherwise.
  void Invalidate(bool erase) override { ++(erase ? erased : invalidated); }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  int GetScrollPos(platform::ScrollBar bar) const override { return pos_[bar]; }
  void SetScrollPos(platform::ScrollBar bar, int p) override { pos_[bar] = p; }
  platform::ScrollRange GetScrollRange(platform::ScrollBar bar) const override { return range_[bar]; }
  void SetScrollRange(platform::ScrollBar bar, int mn, int mx) override { range_[bar] = {mn, mx}; }
  void SetCapture() override { captured = true; }
  void ReleaseCapture() override { captured = false; }
  bool CtrlHeld() const override { return ctrl; }

  // MdiChild
  platform::ShowState State() const override { return state_; }
  platform::Placement NormalPlacement() const override { return placement_; }
  void Activate() override;
  void Destroy() override;
  platform::MdiChildEvents* Events() const override { return events_; }

  // What a user does to the window.
  void Minimize() {
    // The handler runs before state_ changes, so a State() call from inside it still sees the
    // window as it was before minimizing.
    events_->SystemCommand(platform::SC_MINIMIZE);
    state_ = platform::ShowState::Minimized;
  }
  void Restore() {
    events_->SystemCommand(platform::SC_RESTORE);
    state_ = platform::ShowState::Normal;
  }
  // The close button: asks first.
  bool UserClose() {
    // A refusal leaves the window as it is. Once Destroy returns, the frame has freed this object,
    // so no member may be touched after it.
    if (!events_->QueryClose()) return false;
    Destroy();
    return true;
  }

  int invalidated = 0;
  int erased = 0;
  int width = 400;
  int height = 300;
  bool captured = false;
  bool ctrl = false;

 private:
  FakeFrame* frame_;
  // Not owned and called without a null check, so it must stay valid until WindowDestroyed has
  // been called.
  platform::MdiChildEvents* events_;
  std::string caption_;
  platform::Placement placement_;
  platform::ShowState state_;
  int pos_[2] = {0, 0};
  platform::ScrollRange range_[2] = {};
};

class FakeFrame : public platform::FrameWindow {
 public:
  // Window (the frame only owns message boxes)
  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string Caption() const override { return caption_; }
  void Invalidate(bool) override {}
  int ClientWidth() const override { return 800; }
  int ClientHeight() const override { return 600; }
  int GetScrollPos(platform::ScrollBar) const override { return 0; }
  void SetScrollPos(platform::ScrollBar, int) override {}
  platform::ScrollRange GetScrollRange(platform::ScrollBar) const override { return {}; }
  void SetScrollRange(platform::ScrollBar, int, int) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool CtrlHeld() const override { return false; }

  // FrameWindow
  void EnableMenuItem(int id, bool enabled) override { grayed_[id] = !enabled; }
  bool IsMenuItemGrayed(int id) const override {
    auto it = grayed_.find(id);
    // An id that was never set counts as enabled.
    return it != grayed_.end() && it->second;
  }
  platform::MdiChild* CreateChild(platform::MdiChildEvents* events, const std::string& caption,
                                  const platform::Placement& placement, platform::ShowState state) override {
    if (refuse_children) return nullptr;
    auto* previous = ActiveChild();
    children_.push_back(std::make_unique<FakeChild>(this, events, caption, placement, state));
    FakeChild* child = children_.back().get();
    stacking_.push_back(child);
    // The old child hears of its deactivation before the new one is activated; by now ActiveChild
    // already returns the new child.
    if (previous) previous->Events()->Activated(false);
    events->Activated(true);
    return child;
  }
  platform::MdiChild* ActiveChild() const override { return stacking_.empty() ? nullptr : stacking_.back(); }
  std::vector<platform::MdiChild*> ChildrenInStackingOrder() const override {
    return {stacking_.begin(), stacking_.end()};
  }
  void ActivateNextChild() override {
    // Raises the bottom child, so repeated calls cycle through them: A, B, C with C active becomes
    // B, C, A.
    if (stacking_.size() > 1) stacking_.front()->Activate();
  }
  void Tile() override { ++tiled; }
  void Cascade() override { ++cascaded; }
  void ArrangeIcons() override { ++arranged; }
  void Show() override { shown = true; }
  // Each child's Destroy takes it out of children_, which is what ends the loop. QueryClose is not
  // asked here.
  void Destroy() override {
    while (!children_.empty()) children_.front()->Destroy();
    destroyed = true;
  }

  FakeChild* ChildAt(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  std::size_t ChildCountOnScreen() const { return children_.size(); }

  // Called by FakeChild.
  void Raise(FakeChild* child) {
    auto* previous = ActiveChild();
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), child), stacking_.end());
    stacking_.push_back(child);
    // Raising the child that is already active sends no events.
    if (previous != child) {
      if (previous) previous->Events()->Activated(false);
      child->Events()->Activated(true);
    }
  }
  void Remove(FakeChild* child) {
    const bool wasActive = ActiveChild() == child;
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), child), stacking_.end());
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    // Keeps the child alive through its WindowDestroyed call, when it is already in neither list;
    // it is freed as this function returns.
    std::unique_ptr<FakeChild> gone = std::move(*it);
    children_.erase(it);
    gone->Events()->WindowDestroyed();
    // Another child is activated only if the active one went. With A, B, C and C removed, B is
    // told; with A removed, C stays active and hears nothing.
    if (wasActive && !stacking_.empty()) stacking_.back()->Events()->Activated(true);
  }

  // When set, CreateChild returns null before it adds a child or sends an event.
  bool refuse_children = false;
  int tiled = 0, cascaded = 0, arranged = 0;
  bool shown = false;
  bool destroyed = false;

 private:
  std::string caption_ = "Quorvel";
  std::map<int, bool> grayed_;
  std::vector<std::unique_ptr<FakeChild>> children_;
  std::vector<FakeChild*> stacking_;
};

// These bodies need the complete FakeFrame, so they come after it.
inline void FakeChild::Activate() { frame_->Raise(this); }
inline void FakeChild::Destroy() { frame_->Remove(this); }

}  // namespace testing_support
