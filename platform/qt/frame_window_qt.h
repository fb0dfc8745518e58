#pragma once
// The main frame on Qt: a QMainWindow with the menu bar built from the menu
// definition and a QMdiArea holding the MDI children. The keys of the
// program's tables are its shortcuts, taken before anything else sees the
// press; every other key press meant for itself or its children it sees
// before any widget does and hands it to the program first. Qt's own
// shortcuts in the MDI area never act.

#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <set>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/frame_window.h"

class QAction;
class QKeyEvent;
class QMdiSubWindow;
class QMenu;

namespace platform::qt {

class MdiChildQt;

// The widget inside one MDI child and its window operations (usually one
// object, a list-view widget). A null widget means it could not be made.
struct InnerWidget {
  QWidget* widget = nullptr;
  Window* window = nullptr;
};
// Makes the inner widget of a new child; events is the child's object.
using InnerWidgetFactory = std::function<InnerWidget(WindowEvents* events)>;

// The main window, titled title, with the menu bar of menu. Destroy() ends
// the message loop with exit code 0; the object itself stays until it is
// deleted (before the QApplication).
std::unique_ptr<FrameWindow> CreateFrameWindow(FrameEvents* events, const MenuDefinition& menu,
                                               const std::string& title, InnerWidgetFactory inner);

class FrameWindowQt : public QMainWindow, public FrameWindow {
  Q_OBJECT

 public:
  FrameWindowQt(FrameEvents* events, const MenuDefinition& menu, const std::string& title, InnerWidgetFactory inner);
  ~FrameWindowQt() override;

  // The catalog windows' icon, read once: each window shares it.
  const QIcon& ChildIcon();

  // Window
  void SetCaption(const std::string& text) override;
  std::string Caption() const override { return caption_; }
  void Invalidate(bool erase) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  int GetScrollPos(ScrollBar) const override { return 0; }
  void SetScrollPos(ScrollBar, int) override {}
  ScrollRange GetScrollRange(ScrollBar) const override { return {}; }
  void SetScrollRange(ScrollBar, int, int) override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool CtrlHeld() const override;

  // FrameWindow
  void EnableMenuItem(int id, bool enabled) override;
  bool IsMenuItemGrayed(int id) const override;
  MdiChild* CreateChild(MdiChildEvents* events, const std::string& caption, const Placement& placement,
                        ShowState state) override;
  MdiChild* ActiveChild() const override;
  std::vector<MdiChild*> ChildrenInStackingOrder() const override;
  void ActivateNextChild() override;
  void Tile() override;
  void Cascade() override;
  void ArrangeIcons() override;
  void Show() override;
  void Destroy() override;

  QMdiArea* MdiArea() const { return area_; }
  // The popup below which the children are listed; null when the menu has no fifth popup.
  QMenu* WindowMenu() const { return window_menu_; }
  // The menu item of a command id (window-list items included); null if there is none.
  QAction* MenuAction(int id) const;
  // "More windows...": lets the user choose any child by its caption.
  void ChooseFromAllWindows();

  // Called by the children.
  void ActivateChild(MdiChildQt* child);
  void ChildCaptionChanged(MdiChildQt* child);
  void ChildGone(MdiChildQt* child);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenu(const MenuDefinition& menu);
  // Brings the window list in line with the first children and the active
  // one; it never looks past the listed ones, whatever the number of children.
  void UpdateWindowList();
  // The child in the window list's place index (0 for "&1"), or null.
  MdiChildQt* ListedChild(std::size_t index) const;
  void ChooseFromWindowList(MdiChildQt* child);
  void OnSubWindowActivated(QMdiSubWindow* window);
  bool KeyIsOurs(QObject* receiver) const;
  // The key is one that a menu item shows as its shortcut.
  bool IsMenuKey(const QKeyEvent& key) const;
  // The key is one of the program's tables (a shortcut of the frame).
  bool IsTableKey(const QKeyEvent& key) const;
  void MakeTableShortcuts();
  std::vector<MdiChildQt*> LiveChildren(QMdiArea::WindowOrder order) const;
  // The child that becomes active when the frame is first shown.
  MdiChildQt* FirstTop() const;
  // Gives the windows made maximized before the frame was shown the shapes
  // the area's first activation would give them (MdiChildQt::DeferMaximize).
  void EndDeferredMaximizes();
  // Where a window goes that asks for the default place and size: one title
  // bar's step further than the last, three quarters of the area in size.
  QRect DefaultChildGeometry(const QSize& area, const QSize& least) const;
  // The MDI area's inner size; before the frame is first shown, the size it
  // will have when shown.
  QSize AreaSize() const;
  // A place that puts a window where it can be seen and grabbed: asked is
  // kept when it can, fallback gives the default size.
  QRect PlaceInSight(const QRect& asked, const QRect& fallback, const QSize& least, const QSize& area) const;
  // The windows that Tile and Cascade place, in stacking order (the top one
  // first or last), and the area above the row of minimized windows.
  std::vector<MdiChildQt*> WindowsToArrange(bool topFirst, QRect& domain) const;

  FrameEvents* events_;
  QIcon child_icon_;
  InnerWidgetFactory inner_;
  std::string caption_;
  QMdiArea* area_ = nullptr;
  std::map<int, QAction*> actions_;
  std::set<int> menu_keys_;   // the menu items' shortcuts, as key combinations
  std::set<int> table_keys_;  // the keys of the program's tables, the same way
  QMenu* window_menu_ = nullptr;
  // The live children in creation order, and where each one stands in it.
  std::list<MdiChildQt*> order_;
  std::unordered_map<const MdiChildQt*, std::list<MdiChildQt*>::iterator> place_;
  QAction* list_separator_ = nullptr;  // shown with the list, the items below it
  std::vector<QAction*> list_items_;   // one per listed child, at most nine
  QAction* more_windows_ = nullptr;    // when there are more children than items
  QPointer<MdiChildQt> active_;        // the child last told it is active
  bool quiet_ = false;                 // set while everything is taken down
  bool destroyed_ = false;
  bool trimPending_ = false;  // memory is given back once the closing is over
  // Until the frame is first shown its children wait disabled: Qt would
  // otherwise activate each one in turn when the frame comes up, against all
  // the others. The one to activate then is kept here.
  bool shown_ = false;
  QPointer<MdiChildQt> first_active_;
  // FirstFrameShown is told once, after the first paint has gone out.
  void TellFirstFrame();
  bool first_frame_told_ = false;
};

}  // namespace platform::qt
