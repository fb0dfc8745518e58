// The Qt main frame and its MDI children, driven for real on the offscreen
// platform: menu bar, window list, key capture, placements and states, and
// what the children's objects hear.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_window.h"
#include "platform/qt/application.h"
#include "platform/qt/frame_window_qt.h"
#include "platform/qt/qorvel_icons.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/mdi_child_qt.h"
#include "platform/virtual_keys.h"
#include "tests/support/inert_window.h"

namespace {

using platform::KeyStroke;
using platform::MdiChild;
using platform::Placement;
using platform::ShowState;
using platform::qt::FrameWindowQt;

// The widget inside a child: takes keys when told to and records them.
class FakeInner : public QWidget, public testing_support::InertWindow {
 public:
  FakeInner() { setFocusPolicy(Qt::StrongFocus); }
  void Invalidate(bool erase) override { ++(erase ? erased : invalidated); }
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }

  std::vector<int> keys;  // Qt keys that reached the widget
  int invalidated = 0;
  int erased = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.push_back(event->key());
    event->ignore();  // travels on, as an unprocessed key does
  }
};

// What a child's object hears, in one log shared by all children.
class FakeChildEvents : public platform::MdiChildEvents {
 public:
  FakeChildEvents(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}

  bool Paint(platform::DeviceContext&) override { return false; }
  bool KeyDown(int) override { return false; }
  bool HorizontalScroll(int, int) override { return false; }
  bool VerticalScroll(int, int) override { return false; }
  bool LeftButtonDown(int) override { return false; }
  bool LeftButtonUp() override { return false; }
  bool MouseMove(int) override { return false; }
  bool LeftButtonDoubleClick(int) override { return false; }

  bool QueryClose() override {
    Log("QueryClose");
    return allowClose;
  }
  void Activated(bool activating) override { Log(activating ? "Activated(1)" : "Activated(0)"); }
  void SystemCommand(int code) override {
    const char* name = code == platform::SC_MINIMIZE   ? "SC_MINIMIZE"
                       : code == platform::SC_MAXIMIZE ? "SC_MAXIMIZE"
                       : code == platform::SC_RESTORE  ? "SC_RESTORE"
                                                       : "SC_?";
    Log(name);
    if (child != nullptr) sizeAtCommand.push_back(dynamic_cast<QWidget*>(child)->size());
  }
  void WindowDestroyed() override {
    Log("WindowDestroyed");
    ++destroyed;
  }

  bool allowClose = true;
  int destroyed = 0;
  MdiChild* child = nullptr;
  std::vector<QSize> sizeAtCommand;

 private:
  void Log(const std::string& what) { log_->push_back(name_ + ":" + what); }
  std::string name_;
  std::vector<std::string>* log_;
};

class FakeFrameEvents : public platform::FrameEvents {
 public:
  bool KeyDown(const KeyStroke& key) override {
    // The modifier keys themselves come too; they are not what the tests look at.
    if (key.VirtualKey >= 0x10 && key.VirtualKey <= 0x12) return false;
    keys.push_back(key);
    return consumeAll;
  }
  std::vector<KeyStroke> TableKeys() const override { return tableKeys; }
  void MenuCommand(int id) override { commands.push_back(id); }
  bool QueryClose() override {
    ++closeQueries;
    if (allowClose && frame != nullptr) frame->Destroy();
    return allowClose;
  }
  void FirstFrameShown() override {
    ++firstFrames;
    // The frame has been painted by then, with its children in it.
    paintedBeforeFirstFrame = paints;
  }

  std::vector<KeyStroke> keys;
  std::vector<KeyStroke> tableKeys;
  std::vector<int> commands;
  bool consumeAll = false;
  bool allowClose = false;
  int closeQueries = 0;
  int firstFrames = 0;
  int paints = 0;  // of the main window, counted by the test
  int paintedBeforeFirstFrame = -1;
  platform::FrameWindow* frame = nullptr;
};

platform::MenuDefinition TestMenu() {
  return {
      {"&File", {{1, "&New"}, {2, "&Open...\tF3"}, {0, ""}, {3, "E&xit\tAlt+X"}}},
      {"&Edit", {{10, "&Add\tIns"}, {11, "&Change\tEnter"}, {12, "&Delete\tDel"}, {13, "&Odd\tno key"}}},
      {"&Search", {{20, "&Find...\tCtrl+F"}}},
      {"&Options", {{30, "File&name order\tCtrl+N"}}},
      {"&Window", {{40, "&Tile"}, {41, "Arrange  &icons"}, {0, ""}, {42, "&New window"}}},
      {"&Help", {{50, "&About..."}}},
  };
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = platform::qt::CreateFrameWindow(&events_, TestMenu(), "Quorvel", [this](platform::WindowEvents*) {
      auto* inner = new FakeInner;
      return platform::qt::InnerWidget{inner, inner};
    });
    window_ = dynamic_cast<FrameWindowQt*>(frame_.get());
    ASSERT_NE(window_, nullptr);
    events_.frame = frame_.get();
  }

  void TearDown() override {
    frame_.reset();
    QTest::qWait(1);  // deferred deletions
  }

  void ShowActive() {
    window_->resize(800, 600);
    frame_->Show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->isActiveWindow(); }));
  }

  // A child with its own events object; the log names it by name.
  MdiChild* Child(const std::string& name, Placement placement = {}, ShowState state = ShowState::Normal) {
    children_.push_back(std::make_unique<FakeChildEvents>(name, &log_));
    FakeChildEvents* events = children_.back().get();
    MdiChild* child = frame_->CreateChild(events, name, placement, state);
    events->child = child;
    return child;
  }
  FakeChildEvents& EventsOf(MdiChild* child) { return *static_cast<FakeChildEvents*>(child->Events()); }
  static QMdiSubWindow* Sub(MdiChild* child) { return dynamic_cast<QMdiSubWindow*>(child); }
  static FakeInner* Inner(MdiChild* child) { return dynamic_cast<FakeInner*>(Sub(child)->widget()); }
  QRect Viewport() const { return window_->MdiArea()->viewport()->rect(); }
  // Makes the area of the windows exactly height pixels high.
  void SetAreaHeight(int height) {
    window_->resize(window_->width(), window_->height() + height - Viewport().height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Viewport().height() == height; }, 2000)) << Viewport().height();
  }

  // The window list at the end of the window popup: its separator, then each
  // item as "<id> <text>", with " *" for the checked one.
  std::vector<std::string> WindowList() const {
    const QList<QAction*> actions = window_->WindowMenu()->actions();
    std::vector<std::string> items;
    for (qsizetype i = 0; i < actions.size(); ++i) {
      const int id = actions[i]->data().toInt();
      if (id < platform::kFirstWindowListId) continue;
      if (items.empty() && i > 0 && actions[i - 1]->isSeparator()) items.push_back("-");
      items.push_back(std::to_string(id) + " " + actions[i]->text().toStdString() +
                      (actions[i]->isChecked() ? " *" : ""));
    }
    return items;
  }
  QAction* ListItem(int id) const { return window_->MenuAction(id); }

  void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Without a focus widget the keys go to the window itself.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window_, key, mods);
  }

  FakeFrameEvents events_;
  std::unique_ptr<platform::FrameWindow> frame_;
  FrameWindowQt* window_ = nullptr;
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<FakeChildEvents>> children_;
};

// ---- The frame and its menu bar ------------------------------------------------

TEST_F(FrameTest, MainWindowCarriesTitleClassNameIconAndSubWindowArea) {
  EXPECT_EQ(window_->windowTitle(), "Quorvel");
  EXPECT_EQ(frame_->Caption(), "Quorvel");
  EXPECT_EQ(window_->objectName(), "QORVELWMAIN");
  EXPECT_FALSE(window_->windowIcon().pixmap(32, 32).isNull());
  ASSERT_EQ(window_->centralWidget(), window_->MdiArea());
  EXPECT_EQ(window_->MdiArea()->viewMode(), QMdiArea::SubWindowView);

  MdiChild* child = Child("A");
  EXPECT_EQ(Sub(child)->objectName(), "QORVELWFILE");
  EXPECT_FALSE(Sub(child)->windowIcon().pixmap(16, 16).isNull());
  // The two icons are different pictures.
  EXPECT_NE(Sub(child)->windowIcon().pixmap(32, 32).toImage(), window_->windowIcon().pixmap(32, 32).toImage());
}

// Decoded on a thread of their own at start-up, the icons are the files' own.
TEST(ProgramIcons, DecodedAheadTheyAreTheFilesPictures) {
  const QIcon frameFile(QStringLiteral(":/qorvel/icons/frame.png"));
  const QIcon catalogFile(QStringLiteral(":/qorvel/icons/catalog.png"));
  platform::qt::IconDecoding decoding;
  const QIcon frame = platform::qt::FrameIcon();
  const QIcon catalog = platform::qt::CatalogIcon();
  EXPECT_FALSE(frame.isNull());
  EXPECT_EQ(frame.availableSizes(), frameFile.availableSizes());
  for (const int size : {16, 32, 48}) {
    EXPECT_EQ(frame.pixmap(size, size).toImage(), frameFile.pixmap(size, size).toImage()) << size;
    EXPECT_EQ(catalog.pixmap(size, size).toImage(), catalogFile.pixmap(size, size).toImage()) << size;
    EXPECT_EQ(catalog.pixmap(size, size, QIcon::Disabled).toImage(),
              catalogFile.pixmap(size, size, QIcon::Disabled).toImage())
        << size;
  }
}

// Below the menu bar the window is the area of its children to its bottom
// edge: no status area, no size grip.
// Told once, after the frame's first paint, however often it is painted later.
TEST_F(FrameTest, TheFirstFrameIsToldOnceAfterItWasPainted) {
  struct PaintCounter : QObject {
    explicit PaintCounter(int* paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++*paints_;
      return false;
    }
    int* paints_;
  } counter(&events_.paints);
  window_->installEventFilter(&counter);
  Child("A", {0, 0, 200, 100});
  EXPECT_EQ(events_.firstFrames, 0);
  ShowActive();
  ASSERT_TRUE(QTest::qWaitFor([this] { return events_.firstFrames > 0; }, 2000));
  EXPECT_GE(events_.paintedBeforeFirstFrame, 1);
  window_->update();
  window_->resize(700, 500);
  QTest::qWait(700);  // past the wait for a frame that is never painted
  EXPECT_GT(events_.paints, events_.paintedBeforeFirstFrame);
  EXPECT_EQ(events_.firstFrames, 1);
  window_->removeEventFilter(&counter);
}

TEST_F(FrameTest, TheChildAreaReachesTheBottomEdge) {
  window_->resize(600, 450);
  window_->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_->findChildren<QStatusBar*>().isEmpty());
  EXPECT_TRUE(window_->findChildren<QSizeGrip*>().isEmpty());
  const QRect area = window_->MdiArea()->geometry();
  EXPECT_EQ(area.bottom(), window_->rect().bottom());
  EXPECT_EQ(area.left(), 0);
  EXPECT_EQ(area.right(), window_->rect().right());
}

TEST_F(FrameTest, MenuBarFollowsTheDefinition) {
  const QList<QAction*> popups = window_->menuBar()->actions();
  ASSERT_EQ(popups.size(), 6);
  const platform::MenuDefinition menu = TestMenu();
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(popups[p]->text().toStdString(), menu[p].Text);
    QMenu* popup = popups[p]->menu();
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> items = popup->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menu[p].Items.size())) << menu[p].Text;
    for (std::size_t i = 0; i < menu[p].Items.size(); ++i) {
      const platform::MenuItem& def = menu[p].Items[i];
      if (def.Id == 0) {
        EXPECT_TRUE(items[i]->isSeparator()) << menu[p].Text << " " << i;
        continue;
      }
      // The key after the tab becomes the item's shortcut, shown as the hint
      // was; a hint that is no key stays part of the text.
      const std::size_t tab = def.Text.find('\t');
      const bool key = tab != std::string::npos && def.Text.substr(tab + 1) != "no key";
      EXPECT_EQ(items[i]->text().toStdString(), key ? def.Text.substr(0, tab) : def.Text);
      EXPECT_EQ(items[i]->shortcut().toString(QKeySequence::NativeText).toStdString(),
                key ? def.Text.substr(tab + 1) : "")
          << def.Text;
      EXPECT_TRUE(items[i]->isEnabled());
      EXPECT_EQ(window_->MenuAction(def.Id), items[i]);
    }
  }
  EXPECT_EQ(window_->WindowMenu(), popups[4]->menu());
}

TEST_F(FrameTest, ItemsAreGrayedAndEnabledById) {
  frame_->EnableMenuItem(20, false);
  frame_->EnableMenuItem(41, false);
  EXPECT_TRUE(frame_->IsMenuItemGrayed(20));
  EXPECT_TRUE(frame_->IsMenuItemGrayed(41));
  EXPECT_FALSE(window_->MenuAction(20)->isEnabled());
  EXPECT_FALSE(frame_->IsMenuItemGrayed(10));
  frame_->EnableMenuItem(20, true);
  EXPECT_FALSE(frame_->IsMenuItemGrayed(20));
  EXPECT_TRUE(window_->MenuAction(20)->isEnabled());
  // An id without an item changes nothing and is not grayed.
  frame_->EnableMenuItem(777, false);
  EXPECT_FALSE(frame_->IsMenuItemGrayed(777));
}

TEST_F(FrameTest, ChosenItemSendsItsCommandOnlyWhenEnabled) {
  window_->MenuAction(2)->trigger();
  frame_->EnableMenuItem(10, false);
  window_->MenuAction(10)->trigger();
  window_->MenuAction(41)->trigger();
  EXPECT_EQ(events_.commands, (std::vector<int>{2, 41}));
}

TEST_F(FrameTest, AltLetterOpensItsPopup) {
  ShowActive();
  Press(Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
  EXPECT_EQ(QApplication::activePopupWidget(), window_->menuBar()->actions()[0]->menu());
  // Keys in an open popup belong to it.
  events_.keys.clear();
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_TRUE(events_.keys.empty());
}

// The items' keys are their actions' shortcuts only to be shown and read:
// each still comes to the frame as a key press, whether its item is enabled
// or grayed, and does nothing by itself in an open menu.
TEST_F(FrameTest, MenuItemKeysNeverFireTheirItems) {
  ShowActive();
  Child("A");
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F3, Qt::NoModifier},     {Qt::Key_X, Qt::AltModifier},        {Qt::Key_Insert, Qt::NoModifier},
      {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_F, Qt::ControlModifier},
      {Qt::Key_N, Qt::ControlModifier}};
  for (const bool enabled : {true, false}) {
    for (const int id : {2, 3, 10, 11, 12, 20, 30}) frame_->EnableMenuItem(id, enabled);
    for (const auto& [key, mods] : keys) {
      events_.keys.clear();
      Press(key, mods);
      EXPECT_EQ(events_.keys.size(), 1u) << "Qt key " << std::hex << key << (enabled ? "" : " grayed");
    }
  }
  EXPECT_TRUE(events_.commands.empty());

  for (const int id : {2, 3, 10, 11, 12, 20, 30}) frame_->EnableMenuItem(id, true);
  Press(Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
  events_.keys.clear();
  // Enter chooses the highlighted item and Alt+X is the popup's own E&xit: not these.
  for (const auto& [key, mods] : keys)
    if (key != Qt::Key_Enter && key != Qt::Key_X && QApplication::activePopupWidget() != nullptr)
      QTest::keyClick(QApplication::activePopupWidget(), key, mods);
  QTest::qWait(20);
  EXPECT_TRUE(events_.keys.empty());
  EXPECT_TRUE(events_.commands.empty());
  if (QApplication::activePopupWidget() != nullptr) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// ---- The window list --------------------------------------------------------------

TEST_F(FrameTest, WindowListNamesTheChildrenInCreationOrder) {
  const qsizetype ownItems = window_->WindowMenu()->actions().size();
  EXPECT_TRUE(WindowList().empty());
  MdiChild* a = Child("A");
  MdiChild* b = Child("B&C");
  MdiChild* c = Child("C");
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"-", "3841 &1 A", "3842 &2 B&&C", "3843 &3 C *"}));

  b->SetCaption("<B>");
  a->Activate();
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"-", "3841 &1 A *", "3842 &2 <B>", "3843 &3 C"}));
  // A caption that is a path shows the name as the file system has it.
  c->SetCaption("/tmp/d\xC3\xA4/X.QRV");
  EXPECT_EQ(WindowList().back(), "3843 &3 /tmp/d\xC3\xA4/X.QRV");
  EXPECT_EQ(Sub(c)->windowTitle(), QString::fromUtf8("/tmp/d\u00E4/X.QRV"));

  b->Destroy();
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"-", "3841 &1 A *", "3842 &2 /tmp/d\xC3\xA4/X.QRV"}));
  c->Destroy();
  a->Destroy();
  EXPECT_EQ(window_->WindowMenu()->actions().size(), ownItems);  // the separator went too
}

TEST_F(FrameTest, ChoosingAListItemActivatesThatChildWithoutACommand) {
  ShowActive();
  MdiChild* a = Child("A");
  Child("B");
  ASSERT_NE(ListItem(3841), nullptr);
  ListItem(3841)->trigger();
  EXPECT_EQ(frame_->ActiveChild(), a);
  EXPECT_EQ(QApplication::focusWidget(), Inner(a));
  EXPECT_TRUE(events_.commands.empty());
  EXPECT_EQ(WindowList(), (std::vector<std::string>{"-", "3841 &1 A *", "3842 &2 B"}));
}

TEST_F(FrameTest, ChoosingAMinimizedChildFromTheListRestoresIt) {
  ShowActive();
  MdiChild* a = Child("A", {}, ShowState::Minimized);
  Child("B");
  ListItem(3841)->trigger();
  EXPECT_EQ(frame_->ActiveChild(), a);
  EXPECT_EQ(a->State(), ShowState::Normal);
}

// The platform's window list: the first nine windows, then one item that
// opens a list of them all.
TEST_F(FrameTest, WindowListNamesTheFirstNineThenOffersMoreWindows) {
  ShowActive();
  std::vector<MdiChild*> w;
  for (int i = 1; i <= 12; ++i) w.push_back(Child("W" + std::to_string(i)));
  auto listed = [](std::vector<std::string> names, int checked) {
    std::vector<std::string> items = {"-"};
    for (std::size_t i = 0; i < names.size() && i < 9; ++i)
      items.push_back(std::to_string(3841 + i) + " &" + std::to_string(i + 1) + " " + names[i] +
                      (static_cast<int>(i) == checked ? " *" : ""));
    if (names.size() > 9) items.push_back("3850 &More windows...");
    return items;
  };
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("W" + std::to_string(i));
  EXPECT_EQ(WindowList(), listed(names, -1));  // the active one, W12, is not among the nine
  w[2]->Activate();
  EXPECT_EQ(WindowList(), listed(names, 2));

  w[10]->SetCaption("X");  // not listed: the menu stays as it is
  names[10] = "X";
  w[3]->SetCaption("<W4>");
  names[3] = "<W4>";
  EXPECT_EQ(WindowList(), listed(names, 2));

  // The later windows move up; the tenth takes the ninth place.
  w[1]->Destroy();
  names.erase(names.begin() + 1);
  EXPECT_EQ(WindowList(), listed(names, 1));
  w[11]->Destroy();
  w[10]->Destroy();
  names.resize(9);
  EXPECT_EQ(WindowList(), listed(names, 1));  // nine: no "More windows..."
  EXPECT_EQ(ListItem(platform::kMoreWindowsId), nullptr);
}

// Answers the "Select Window" dialog once it is up: notes its rows and the
// selected one, then answers with key (Return after choosing row, or Escape).
struct ChooserAnswer {
  QStringList rows;
  int selected = -2;
  QString title;
  void Answer(int row, Qt::Key key) {
    QTimer::singleShot(0, [this, row, key] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      auto* list = dialog->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
      selected = list->currentRow();
      if (row >= 0) list->setCurrentRow(row);
      QTest::keyClick(list, key);
    });
  }
};

TEST_F(FrameTest, MoreWindowsListsEveryCaptionAndActivatesTheChosenOne) {
  ShowActive();
  std::vector<MdiChild*> w;
  for (int i = 1; i <= 12; ++i) w.push_back(Child("W" + std::to_string(i)));
  w[4]->Activate();
  w[10]->SetCaption("<B&C>");
  ASSERT_NE(ListItem(platform::kMoreWindowsId), nullptr);
  ChooserAnswer answer;
  answer.Answer(10, Qt::Key_Return);
  ListItem(platform::kMoreWindowsId)->trigger();
  QStringList expected;
  for (int i = 1; i <= 12; ++i) expected << (i == 11 ? QString("<B&C>") : QString("W%1").arg(i));
  EXPECT_EQ(answer.rows, expected);  // in the order of the menu, captions as they are
  EXPECT_EQ(answer.selected, 4);     // the active window first
  EXPECT_EQ(answer.title, "Select Window");
  EXPECT_EQ(frame_->ActiveChild(), w[10]);
  EXPECT_EQ(frame_->ChildrenInStackingOrder().back(), w[10]);
  // The frame gets its activation back, and the keys go to the chosen window.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Inner(w[10]); }, 1000));
  EXPECT_TRUE(events_.commands.empty());
}

TEST_F(FrameTest, MoreWindowsLeftWithEscapeOrCancelChangesNothing) {
  for (const bool cancelButton : {false, true}) {
    ShowActive();
    std::vector<MdiChild*> w;
    for (int i = 1; i <= 10; ++i) w.push_back(Child("W" + std::to_string(i)));
    Sub(w[9])->showMinimized();  // the active window, an icon
    const std::vector<MdiChild*> stack = frame_->ChildrenInStackingOrder();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    log_.clear();
    QTimer::singleShot(0, [cancelButton] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QListWidget*>()->setCurrentRow(3);
      if (cancelButton) {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Cancel)->click();
      } else {
        QTest::keyClick(dialog->findChild<QListWidget*>(), Qt::Key_Escape);
      }
    });
    ListItem(platform::kMoreWindowsId)->trigger();
    EXPECT_EQ(frame_->ActiveChild(), w[9]) << cancelButton;
    EXPECT_EQ(w[9]->State(), ShowState::Minimized) << cancelButton;
    EXPECT_EQ(frame_->ChildrenInStackingOrder(), stack) << cancelButton;
    EXPECT_TRUE(log_.empty()) << log_.front();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 1000)) << cancelButton;
    for (MdiChild* child : w) child->Destroy();
  }
}

// Every create, activation, caption change and close touches only the items
// that change, not the whole list: with many windows open each costs as
// little as with a few.
TEST_F(FrameTest, WindowListWorkDoesNotGrowWithTheNumberOfWindows) {
  ShowActive();
  struct Counter : QObject {
    int changes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::ActionAdded || e->type() == QEvent::ActionRemoved || e->type() == QEvent::ActionChanged)
        ++changes;
      return false;
    }
  } counter;
  const qsizetype ownItems = window_->WindowMenu()->actions().size();
  std::vector<MdiChild*> w;
  for (int i = 1; i <= 40; ++i) w.push_back(Child("W" + std::to_string(i)));
  // The separator, nine items and "More windows...".
  EXPECT_EQ(window_->WindowMenu()->actions().size(), ownItems + 11);
  window_->WindowMenu()->installEventFilter(&counter);
  const auto costOf = [&](const std::function<void()>& change) {
    counter.changes = 0;
    change();
    return counter.changes;
  };
  EXPECT_LE(costOf([&] { Child("W41"); }), 2);
  EXPECT_LE(costOf([&] { w[3]->Activate(); }), 2);
  EXPECT_LE(costOf([&] { w[30]->Activate(); }), 2);
  EXPECT_EQ(costOf([&] { w[20]->SetCaption("<W21>"); }), 0);
  EXPECT_LE(costOf([&] { w[5]->SetCaption("<W6>"); }), 1);
  EXPECT_LE(costOf([&] { w[35]->Destroy(); }), 1);
  EXPECT_LE(costOf([&] { w[0]->Destroy(); }), 12);  // every listed one moves up a place
  window_->WindowMenu()->removeEventFilter(&counter);
}

// ---- Keys --------------------------------------------------------------------------

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  KeyStroke expected;
};

TEST_F(FrameTest, KeyPressesReachTheFrameAsKeyStrokes) {
  ShowActive();
  Child("A");
  const KeyCase cases[] = {
      {Qt::Key_F3, Qt::NoModifier, {0x72, false, false, false, 0}},
      {Qt::Key_Insert, Qt::NoModifier, {0x2D, false, false, false, 0}},
      {Qt::Key_Delete, Qt::NoModifier, {0x2E, false, false, false, 0}},
      {Qt::Key_Home, Qt::NoModifier, {0x24, false, false, false, 0}},
      {Qt::Key_End, Qt::NoModifier, {0x23, false, false, false, 0}},
      {Qt::Key_PageDown, Qt::NoModifier, {0x22, false, false, false, 0}},
      {Qt::Key_Up, Qt::NoModifier, {0x26, false, false, false, 0}},
      {Qt::Key_Return, Qt::NoModifier, {0x0D, false, false, false, 13}},
      {Qt::Key_Enter, Qt::KeypadModifier, {0x0D, false, false, false, 13}},
      {Qt::Key_Escape, Qt::NoModifier, {0x1B, false, false, false, 27}},
      {Qt::Key_N, Qt::ControlModifier, {'N', true, false, false, 14}},
      {Qt::Key_M, Qt::ControlModifier, {'M', true, false, false, 13}},
      {Qt::Key_A, Qt::ControlModifier, {'A', true, false, false, 1}},
      {Qt::Key_F, Qt::ControlModifier, {'F', true, false, false, 6}},
      {Qt::Key_X, Qt::AltModifier, {'X', false, true, false, 'x'}},
      {Qt::Key_F4, Qt::ControlModifier, {0x73, true, false, false, 0}},
      {Qt::Key_F6, Qt::ControlModifier, {0x75, true, false, false, 0}},
      {Qt::Key_F1, Qt::ShiftModifier, {0x70, false, false, true, 0}},
      {Qt::Key_Q, Qt::NoModifier, {'Q', false, false, false, 'q'}},
      {Qt::Key_7, Qt::NoModifier, {'7', false, false, false, '7'}},
  };
  for (const KeyCase& c : cases) {
    events_.keys.clear();
    Press(c.key, c.mods);
    ASSERT_EQ(events_.keys.size(), 1u) << "Qt key " << std::hex << c.key;
    const KeyStroke& got = events_.keys.front();
    EXPECT_EQ(got.VirtualKey, c.expected.VirtualKey) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Ctrl, c.expected.Ctrl) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Alt, c.expected.Alt) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Shift, c.expected.Shift) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Character, c.expected.Character) << "Qt key " << std::hex << c.key;
  }
}

// The keys of the program's tables are the frame's shortcuts: they reach the
// program before a key press is delivered, so a filter that keeps every key
// press (as a screen reader's key handling may) does not keep them from it.
TEST(FrameShortcuts, TheTablesKeysReachTheProgramBeforeAnyKeyPressIsDelivered) {
  FakeFrameEvents events;
  events.consumeAll = true;
  events.tableKeys = {{0x2D, false, false, false, 0},
                      {0x0D, false, false, false, 0},
                      {'N', true, false, false, 14},
                      {'X', false, true, false, 0},
                      {0x0D, false, false, true, 13}};
  auto frame = platform::qt::CreateFrameWindow(&events, TestMenu(), "Quorvel", [](platform::WindowEvents*) {
    auto* inner = new FakeInner;
    return platform::qt::InnerWidget{inner, inner};
  });
  auto* window = dynamic_cast<FrameWindowQt*>(frame.get());
  ASSERT_NE(window, nullptr);
  window->resize(800, 600);
  frame->Show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
  std::vector<std::string> log;
  FakeChildEvents childEvents("A", &log);
  childEvents.child = frame->CreateChild(&childEvents, "A", {}, ShowState::Normal);

  struct KeepsKeyPresses : QObject {
    KeepsKeyPresses() { qApp->installEventFilter(this); }
    ~KeepsKeyPresses() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
  } keeper;
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool reaches;
    KeyStroke expected;
  };
  const Case cases[] = {
      {Qt::Key_Insert, Qt::NoModifier, true, {0x2D, false, false, false, 0}},
      {Qt::Key_Insert, Qt::KeypadModifier, true, {0x2D, false, false, false, 0}},
      {Qt::Key_Return, Qt::NoModifier, true, {0x0D, false, false, false, 13}},
      {Qt::Key_Enter, Qt::KeypadModifier, true, {0x0D, false, false, false, 13}},
      {Qt::Key_Return, Qt::ShiftModifier, true, {0x0D, false, false, true, 13}},
      {Qt::Key_N, Qt::ControlModifier, true, {'N', true, false, false, 14}},
      {Qt::Key_X, Qt::AltModifier, true, {'X', false, true, false, 'x'}},
      {Qt::Key_Down, Qt::NoModifier, false, {}},  // a key press, kept by the filter
      {Qt::Key_Q, Qt::NoModifier, false, {}},
      {Qt::Key_N, Qt::NoModifier, false, {}},
  };
  for (const Case& c : cases) {
    events.keys.clear();
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : window, c.key, c.mods);
    if (!c.reaches) {
      EXPECT_TRUE(events.keys.empty()) << "Qt key " << std::hex << c.key;
      continue;
    }
    ASSERT_EQ(events.keys.size(), 1u) << "Qt key " << std::hex << c.key;
    const KeyStroke& got = events.keys.front();
    EXPECT_EQ(got.VirtualKey, c.expected.VirtualKey) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Ctrl, c.expected.Ctrl) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Alt, c.expected.Alt) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Shift, c.expected.Shift) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(got.Character, c.expected.Character) << "Qt key " << std::hex << c.key;
  }
  EXPECT_TRUE(events.commands.empty());  // the menu items never fire by themselves
  childEvents.child->Destroy();
  frame.reset();
  QTest::qWait(1);
}

TEST(KeyTranslation, QtKeysForAStrokeAreThoseThatGiveItsCode) {
  using platform::qt::QtKeysFor;
  const std::vector<QKeyCombination> enter{QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::Key_Enter)};
  EXPECT_EQ(QtKeysFor({0x0D, false, false, false, 0}), enter);
  EXPECT_EQ(QtKeysFor({0x2D, false, false, false, 0}), std::vector<QKeyCombination>{QKeyCombination(Qt::Key_Insert)});
  EXPECT_EQ(QtKeysFor({'X', false, true, false, 0}),
            std::vector<QKeyCombination>{QKeyCombination(Qt::AltModifier, Qt::Key_X)});
  EXPECT_EQ(QtKeysFor({0x73, true, false, false, 0}),
            std::vector<QKeyCombination>{QKeyCombination(Qt::ControlModifier, Qt::Key_F4)});
  EXPECT_EQ(QtKeysFor({'N', true, false, true, 14}),
            std::vector<QKeyCombination>{QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N)});
  // Each key gives back the stroke's code when pressed.
  for (const int vk : {0x0D, 0x2D, 0x2E, 0x23, 0x24, 0x70, 0x73, int{'A'}, int{'Z'}, int{'0'}})
    for (const QKeyCombination& k : QtKeysFor({vk, false, false, false, 0}))
      EXPECT_EQ(platform::qt::VirtualKeyFor(k.key(), k.keyboardModifiers()), vk) << vk;
  EXPECT_TRUE(QtKeysFor({0xBD, false, false, false, 0}).size() == 1u);  // Minus, not Underscore
}

TEST(KeyTranslation, CharacterComesFromTheTextThroughTheCodePage) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    int virtualKey;
    int character;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A', 'A'},
      {Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), 0, 0xE9},
      {Qt::Key_E, Qt::NoModifier, QString(QChar(0x20AC)), 'E', 0x80},  // a layout's euro sign
      {Qt::Key_Delete, Qt::NoModifier, "\x7f", 0x2E, 0},               // DEL as text is no character
      {Qt::Key_5, Qt::KeypadModifier, "5", 0x65, '5'},
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", '1', '!'},
      {Qt::Key_Tab, Qt::NoModifier, "\t", 0x09, 9},
      {Qt::Key_Return, Qt::ControlModifier, "", 0x0D, 10},
      {Qt::Key_Z, Qt::ControlModifier, "\x1a", 'Z', 26},
      {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, "@", 'Q', '@'},  // a third-level character
      {Qt::Key_F12, Qt::NoModifier, "", 0x7B, 0},
      {Qt::Key_unknown, Qt::NoModifier, "", 0, 0},
  };
  for (const Case& c : cases) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
    const KeyStroke stroke = platform::qt::TranslateKeyPress(event);
    EXPECT_EQ(stroke.VirtualKey, c.virtualKey) << std::hex << c.key;
    EXPECT_EQ(stroke.Character, c.character) << std::hex << c.key;
  }
}

TEST_F(FrameTest, ConsumedKeyStopsAtTheFrameOthersReachTheWidget) {
  ShowActive();
  MdiChild* a = Child("A");
  ASSERT_EQ(QApplication::focusWidget(), Inner(a));
  events_.consumeAll = true;
  Press(Qt::Key_Insert);
  EXPECT_TRUE(Inner(a)->keys.empty());
  ASSERT_EQ(events_.keys.size(), 1u);

  events_.consumeAll = false;
  Press(Qt::Key_Right);
  EXPECT_EQ(Inner(a)->keys, std::vector<int>{Qt::Key_Right});
  ASSERT_EQ(events_.keys.size(), 2u);
  EXPECT_EQ(events_.keys.back().VirtualKey, platform::VK_RIGHT);
}

TEST_F(FrameTest, KeysGoToTheFrameAlsoWithoutChildren) {
  ShowActive();
  Press(Qt::Key_F3);
  ASSERT_EQ(events_.keys.size(), 1u);
  EXPECT_EQ(events_.keys.front().VirtualKey, 0x72);
}

// Without a child to give it back to, the menu bar keeps the focus when the
// user leaves it with Escape; the keys are the frame's again all the same.
TEST_F(FrameTest, KeysGoToTheFrameAfterTheMenuBarWasLeftWithoutChildren) {
  ShowActive();
  Press(Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 1000));
  Press(Qt::Key_Escape);  // the highlighted title: the menu bar's own key
  EXPECT_TRUE(events_.keys.empty());
  ASSERT_EQ(window_->menuBar()->activeAction(), nullptr);
  for (Qt::Key key : {Qt::Key_F3, Qt::Key_F1}) Press(key);
  Press(Qt::Key_X, Qt::AltModifier);
  ASSERT_EQ(events_.keys.size(), 3u);
  EXPECT_EQ(events_.keys[0].VirtualKey, 0x72);
  EXPECT_EQ(events_.keys[1].VirtualKey, 0x70);
  EXPECT_EQ(events_.keys[2].VirtualKey, 'X');
  EXPECT_TRUE(events_.keys[2].Alt);
}

// The program has no "Stay on Top": a window kept on top would not be the
// active one, and the stacking order written into the settings would make
// another window active at the next start.
TEST_F(FrameTest, TheSystemMenuOffersNoStayOnTop) {
  ShowActive();
  MdiChild* child = Child("A");
  std::vector<std::string> items;
  for (QAction* action : Sub(child)->systemMenu()->actions())
    if (!action->isSeparator()) items.push_back(action->text().remove(QLatin1Char('&')).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Restore", "Move", "Size", "Minimize", "Maximize", "Close"}));
}

TEST_F(FrameTest, QtsOwnMdiKeysDoNothingByThemselves) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B");
  for (auto [key, mods] : {std::pair{Qt::Key_W, Qt::ControlModifier}, std::pair{Qt::Key_F4, Qt::ControlModifier},
                           std::pair{Qt::Key_F6, Qt::ControlModifier}}) {
    Press(key, mods);
    QTest::qWait(20);
  }
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{a, b}));
  EXPECT_EQ(frame_->ActiveChild(), b);
  EXPECT_EQ(EventsOf(a).destroyed + EventsOf(b).destroyed, 0);
  EXPECT_EQ(events_.keys.size(), 3u);
}

TEST_F(FrameTest, CtrlTabDoesNotSwitchWindowsByItself) {
  ShowActive();
  MdiChild* a = Child("A");
  Child("B");
  MdiChild* c = Child("C");
  a->Activate();
  c->Activate();
  // Held Ctrl, Tab, a pause, Ctrl let go: Qt's own window switching gesture.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyPress(focus, Qt::Key_Control);
  QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
  QTest::qWait(50);
  QTest::keyRelease(focus, Qt::Key_Control);
  QTest::qWait(50);
  EXPECT_EQ(frame_->ActiveChild(), c);
  ASSERT_FALSE(events_.keys.empty());
  EXPECT_EQ(events_.keys.back().VirtualKey, platform::VK_TAB);
  EXPECT_TRUE(events_.keys.back().Ctrl);
}

TEST_F(FrameTest, UnconsumedAltF4ClosesTheFrameThroughItsQuery) {
  ShowActive();
  events_.allowClose = false;
  Press(Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(events_.closeQueries, 1);
  EXPECT_TRUE(window_->isVisible());
}

// Without a mouse, a window's shape is changed through its system menu,
// opened with Alt+Minus on the active window.
TEST_F(FrameTest, AltMinusOpensTheActiveWindowsSystemMenuForTheKeyboard) {
  ShowActive();
  // No window, no menu.
  Press(Qt::Key_Minus, Qt::AltModifier);
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Child("A");
  MdiChild* b = Child("B");
  Press(Qt::Key_Minus, Qt::AltModifier);
  QMenu* menu = Sub(b)->systemMenu();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
  // It opens on its first item that can be chosen (a normal window has nothing to restore).
  ASSERT_NE(menu->activeAction(), nullptr);
  EXPECT_EQ(menu->activeAction()->text().remove(QLatin1Char('&')), "Move");
  // Down to "Maximize", then Enter.
  for (int i = 0; i < 8 && (menu->activeAction() == nullptr ||
                            menu->activeAction()->text().remove(QLatin1Char('&')) != "Maximize");
       ++i)
    QTest::keyClick(menu, Qt::Key_Down);
  ASSERT_NE(menu->activeAction(), nullptr);
  ASSERT_EQ(menu->activeAction()->text().remove(QLatin1Char('&')), "Maximize");
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->State() == ShowState::Maximized; }, 2000));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // The key is the frame's to see first, as every key is; it is no command.
  ASSERT_FALSE(events_.keys.empty());
  EXPECT_EQ(events_.keys.back().VirtualKey, 0xBD);  // the minus key
  EXPECT_TRUE(events_.commands.empty());
}

TEST_F(FrameTest, KeysWhileAModalWidgetIsUpAreNotTheFrames) {
  ShowActive();
  Child("A");
  QWidget modal(window_, Qt::Dialog);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.setFocusPolicy(Qt::StrongFocus);
  modal.show();
  modal.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &modal; }));
  QTest::keyClick(&modal, Qt::Key_F3);
  EXPECT_TRUE(events_.keys.empty());
}

// ---- Children: placement and state ---------------------------------------------

TEST_F(FrameTest, ChildTakesTheAskedPlacementAndState) {
  ShowActive();
  MdiChild* placed = Child("placed", {10, 20, 300, 200});
  EXPECT_EQ(Sub(placed)->geometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(placed->State(), ShowState::Normal);
  EXPECT_EQ(placed->NormalPlacement(), (Placement{10, 20, 300, 200}));
  EXPECT_EQ(placed->Caption(), "placed");
  EXPECT_EQ(Sub(placed)->windowTitle(), "placed");

  MdiChild* free = Child("free");
  EXPECT_EQ(free->State(), ShowState::Normal);
  EXPECT_TRUE(Viewport().contains(Sub(free)->geometry()));
  const QRect g = Sub(free)->geometry();
  EXPECT_EQ(free->NormalPlacement(), (Placement{g.x(), g.y(), g.width(), g.height()}));

  MdiChild* icon = Child("icon", {40, 50, 250, 150}, ShowState::Minimized);
  EXPECT_EQ(icon->State(), ShowState::Minimized);
  EXPECT_EQ(icon->NormalPlacement(), (Placement{40, 50, 250, 150}));
  Sub(icon)->showNormal();
  EXPECT_EQ(Sub(icon)->geometry(), QRect(40, 50, 250, 150));
}

TEST_F(FrameTest, ChildMadeMaximizedFillsTheAreaAndHasNoNormalPlacement) {
  ShowActive();
  MdiChild* big = Child("big", {}, ShowState::Maximized);
  EXPECT_EQ(big->State(), ShowState::Maximized);
  EXPECT_EQ(Sub(big)->geometry(), Viewport());
  EXPECT_EQ(big->NormalPlacement(), Placement{});
  EXPECT_EQ(big->NormalPlacement(), (Placement{Placement::kDefault, 0, Placement::kDefault, 0}));
  EXPECT_EQ(frame_->ActiveChild(), big);
  EXPECT_EQ(QApplication::focusWidget(), Inner(big));
}

TEST_F(FrameTest, ChildrenMadeBeforeTheFrameIsShownComeUpAsAsked) {
  MdiChild* a = Child("A", {10, 20, 300, 200});
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  EXPECT_EQ(frame_->ActiveChild(), b);
  ShowActive();
  EXPECT_EQ(Sub(a)->geometry(), QRect(10, 20, 300, 200));
  EXPECT_EQ(b->State(), ShowState::Maximized);
  EXPECT_EQ(Sub(b)->geometry(), Viewport());
  EXPECT_EQ(b->NormalPlacement(), Placement{});
  EXPECT_EQ(frame_->ActiveChild(), b);
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{a, b}));
  EXPECT_EQ(log_.back(), "B:Activated(1)");
}

TEST_F(FrameTest, TheFrameTitleNamesTheMaximizedChildByItsCaptionWhenShown) {
  // A catalog opened before the frame is shown renames its window then.
  MdiChild* big = Child("no name", {}, ShowState::Maximized);
  big->SetCaption("/data/BOOKS.QRV");
  ShowActive();
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("[/data/BOOKS.QRV]")))
      << window_->windowTitle().toStdString();
  big->SetCaption("<BOOKS>");
  EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("[<BOOKS>]"))) << window_->windowTitle().toStdString();
}

// The first start's maximized window and records without a normal place are
// made before the frame is shown; their restore size comes from the area
// the frame is shown with.
TEST_F(FrameTest, WindowsMadeBeforeTheFrameIsShownGetTheDefaultPlaceOfTheRealArea) {
  window_->resize(800, 600);
  MdiChild* far = Child("far", {1500, 1200, 300, 200});  // written on a larger screen
  MdiChild* record = Child("record");
  MdiChild* first = Child("first", {}, ShowState::Maximized);
  ShowActive();
  EXPECT_EQ(frame_->ActiveChild(), first);
  EXPECT_EQ(first->State(), ShowState::Maximized);
  const QSize area = Viewport().size();
  ASSERT_GT(area.width(), 700);
  const QRect g = Sub(record)->geometry();
  EXPECT_EQ(g.size(), area * 3 / 4);
  EXPECT_GT(g.x(), 0);  // one title bar's step further than the window before it
  EXPECT_EQ(g.x(), g.y());
  EXPECT_EQ(record->NormalPlacement(), (Placement{g.x(), g.y(), g.width(), g.height()}));
  EXPECT_TRUE(Viewport().contains(Sub(far)->geometry()));
  EXPECT_EQ(Sub(far)->size(), QSize(300, 200));
  EXPECT_EQ(first->NormalPlacement(), Placement{});  // it never had a place of its own
  Sub(first)->showNormal();
  EXPECT_EQ(Sub(first)->geometry(), QRect(g.topLeft() * 2, area * 3 / 4));  // the third window's place
}

// A stored place outside the area, or a size no window can have, would give
// a window that is listed and active but cannot be seen; the record written
// back follows the window as it really is.
TEST_F(FrameTest, WindowsOutOfSightAreBroughtIntoView) {
  ShowActive();
  const QRect area = Viewport();
  const int w = area.width();
  const int h = area.height();
  const QSize defaultSize = area.size() * 3 / 4;
  // The smallest size a window can take, and the height of a title bar.
  const QSize least = Sub(Child("probe"))->minimumSizeHint();
  const int title = std::max(8, window_->MdiArea()->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  struct Case {
    const char* what;
    Placement asked;
    ShowState state;
    bool kept;          // the place and size as asked
    bool defaultSized;  // else the size as asked
  } cases[] = {
      {"inside", {100, 100, 300, 200}, ShowState::Normal, true, false},
      {"partly out, its title bar in sight", {w - 120, h - 60, 300, 200}, ShowState::Normal, true, false},
      {"right of the area", {w + 500, 50, 300, 200}, ShowState::Normal, false, false},
      {"below the area", {50, h + 10, 300, 200}, ShowState::Normal, false, false},
      {"left of the area", {-1000, 50, 300, 200}, ShowState::Normal, false, false},
      {"its title bar above the area", {50, -150, 300, 200}, ShowState::Normal, false, false},
      {"a sliver at the right edge", {w - 4, 50, 300, 200}, ShowState::Normal, false, false},
      {"too small", {20, 30, 5, 3}, ShowState::Normal, false, true},
      {"no size", {20, 30, 0, 0}, ShowState::Normal, false, true},
      {"a negative size", {20, 30, -300, -200}, ShowState::Normal, false, true},
      {"minimized, far away", {3000, 2000, 300, 200}, ShowState::Minimized, false, false},
      {"maximized, too small", {40, 40, 1, 1}, ShowState::Maximized, false, true},
      // The least size, and one side one pixel under it.
      {"exactly the least size", {20, 30, least.width(), least.height()}, ShowState::Normal, true, false},
      {"only its width too small", {20, 30, least.width() - 1, 300}, ShowState::Normal, false, true},
      {"only its height too small", {20, 30, 300, least.height() - 1}, ShowState::Normal, false, true},
      // The title bar exactly on each edge of the area, and one pixel past it.
      {"title bar on the bottom edge", {50, h - title, 300, 200}, ShowState::Normal, true, false},
      {"title bar a pixel past the bottom edge", {50, h - title + 1, 300, 200}, ShowState::Normal, false, false},
      {"top on the top edge", {50, 0, 300, 200}, ShowState::Normal, true, false},
      {"top a pixel above it", {50, -1, 300, 200}, ShowState::Normal, false, false},
      {"two title bars' height in sight at the right", {w - 2 * title, 50, 300, 200}, ShowState::Normal, true, false},
      {"a pixel less at the right", {w - 2 * title + 1, 50, 300, 200}, ShowState::Normal, false, false},
      {"two title bars' height in sight at the left", {2 * title - 300, 50, 300, 200}, ShowState::Normal, true, false},
      {"a pixel less at the left", {2 * title - 301, 50, 300, 200}, ShowState::Normal, false, false},
  };
  for (const Case& c : cases) {
    MdiChild* child = Child(c.what, c.asked, c.state);
    EXPECT_EQ(child->State(), c.state) << c.what;
    const Placement record = child->NormalPlacement();
    if (c.state != ShowState::Normal) Sub(child)->showNormal();
    const QRect g = Sub(child)->geometry();
    EXPECT_EQ(record, (Placement{g.x(), g.y(), g.width(), g.height()})) << c.what;
    if (c.kept) {
      EXPECT_EQ(g, QRect(c.asked.X, c.asked.Y, c.asked.Width, c.asked.Height)) << c.what;
      continue;
    }
    EXPECT_TRUE(area.contains(g)) << c.what;
    EXPECT_EQ(g.size(), c.defaultSized ? defaultSize : QSize(c.asked.Width, c.asked.Height)) << c.what;
  }
}

TEST_F(FrameTest, NormalPlacementSurvivesMaximizeAndMinimize) {
  ShowActive();
  MdiChild* a = Child("A", {10, 20, 300, 200});
  Sub(a)->setGeometry(30, 40, 320, 210);  // the user moves and sizes it
  EXPECT_EQ(a->NormalPlacement(), (Placement{30, 40, 320, 210}));
  Sub(a)->showMaximized();
  EXPECT_EQ(a->State(), ShowState::Maximized);
  EXPECT_EQ(a->NormalPlacement(), (Placement{30, 40, 320, 210}));
  Sub(a)->showMinimized();
  EXPECT_EQ(a->State(), ShowState::Minimized);
  EXPECT_EQ(a->NormalPlacement(), (Placement{30, 40, 320, 210}));
  Sub(a)->showNormal();
  EXPECT_EQ(a->State(), ShowState::Normal);
  EXPECT_EQ(Sub(a)->geometry(), QRect(30, 40, 320, 210));

  // A window made maximized gets its first normal placement when restored.
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  Sub(b)->showNormal();
  const QRect g = Sub(b)->geometry();
  EXPECT_EQ(b->NormalPlacement(), (Placement{g.x(), g.y(), g.width(), g.height()}));
}

TEST_F(FrameTest, WindowOperationsGoToTheInnerWidget) {
  ShowActive();
  MdiChild* a = Child("A", {0, 0, 300, 200});
  a->Invalidate(true);
  a->Invalidate(false);
  EXPECT_EQ(Inner(a)->erased, 1);
  EXPECT_EQ(Inner(a)->invalidated, 1);
  EXPECT_EQ(a->ClientWidth(), Inner(a)->width());
  EXPECT_EQ(a->ClientHeight(), Inner(a)->height());
  EXPECT_LT(a->ClientWidth(), 300);  // the sub-window's frame is outside the client area
}

TEST_F(FrameTest, NoInnerWidgetNoChild) {
  auto frame = platform::qt::CreateFrameWindow(&events_, TestMenu(), "Quorvel",
                                               [](platform::WindowEvents*) { return platform::qt::InnerWidget{}; });
  FakeChildEvents events("X", &log_);
  EXPECT_EQ(frame->CreateChild(&events, "X", {}, ShowState::Normal), nullptr);
  EXPECT_TRUE(frame->ChildrenInStackingOrder().empty());
}

// ---- Children: order and activation ------------------------------------------

TEST_F(FrameTest, StackingOrderFollowsActivation) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B");
  MdiChild* c = Child("C");
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{a, b, c}));
  EXPECT_EQ(frame_->ActiveChild(), c);
  a->Activate();
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{b, c, a}));
  EXPECT_EQ(frame_->ActiveChild(), a);
  b->Activate();
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{c, a, b}));
}

TEST_F(FrameTest, NextChildStepsThroughEveryWindow) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B");
  MdiChild* c = Child("C");
  std::vector<MdiChild*> visited;
  for (int i = 0; i < 4; ++i) {
    frame_->ActivateNextChild();
    visited.push_back(frame_->ActiveChild());
    EXPECT_EQ(frame_->ChildrenInStackingOrder().back(), visited.back());
    EXPECT_EQ(QApplication::focusWidget(), Inner(visited.back()));
  }
  EXPECT_EQ(visited, (std::vector<MdiChild*>{b, a, c, b}));
}

TEST_F(FrameTest, ActivationIsToldToBothChildren) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B");
  EXPECT_EQ(log_, (std::vector<std::string>{"A:Activated(1)", "A:Activated(0)", "B:Activated(1)"}));
  log_.clear();
  a->Activate();
  EXPECT_EQ(log_, (std::vector<std::string>{"B:Activated(0)", "A:Activated(1)"}));
  log_.clear();
  a->Activate();  // already active: nothing to tell
  EXPECT_TRUE(log_.empty());
  (void)b;
}

TEST_F(FrameTest, AModalBoxDoesNotDeactivateTheChild) {
  ShowActive();
  MdiChild* a = Child("A");
  log_.clear();
  QWidget modal(window_, Qt::Dialog);
  modal.setWindowModality(Qt::ApplicationModal);
  modal.show();
  modal.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return modal.isActiveWindow(); }));
  EXPECT_EQ(frame_->ActiveChild(), a);
  modal.close();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window_->isActiveWindow(); }));
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_EQ(frame_->ActiveChild(), a);
}

// ---- Children: what they hear --------------------------------------------------

TEST_F(FrameTest, ShapeChangesAreToldAsSystemCommands) {
  ShowActive();
  MdiChild* a = Child("A", {10, 10, 300, 200});
  log_.clear();
  Sub(a)->showMinimized();
  Sub(a)->showNormal();
  Sub(a)->showMaximized();
  Sub(a)->showNormal();
  Sub(a)->showMaximized();
  Sub(a)->showMinimized();
  Sub(a)->showMaximized();
  EXPECT_EQ(log_, (std::vector<std::string>{"A:SC_MINIMIZE", "A:SC_RESTORE", "A:SC_MAXIMIZE", "A:SC_RESTORE",
                                            "A:SC_MAXIMIZE", "A:SC_MINIMIZE", "A:SC_RESTORE"}));
  // Told before the window takes its new shape.
  ASSERT_FALSE(EventsOf(a).sizeAtCommand.empty());
  EXPECT_EQ(EventsOf(a).sizeAtCommand.front(), QSize(300, 200));
}

TEST_F(FrameTest, ChildrenMadeInAStateHearNoSystemCommand) {
  ShowActive();
  Child("B", {10, 10, 200, 100}, ShowState::Minimized);
  Child("A", {}, ShowState::Maximized);
  for (const std::string& entry : log_) EXPECT_EQ(entry.find("SC_"), std::string::npos) << entry;
}

// Several windows made maximized before the frame is shown (a start with
// such records): the one that comes on top is maximized, the others are
// restored to their places and told so, before the top one is activated.
class MaximizedBeforeShowTest : public FrameTest {
 protected:
  void Check(bool activateNormal) {
    MdiChild* a = Child("A", {10, 20, 300, 200}, ShowState::Maximized);
    MdiChild* b = Child("B", {40, 50, 200, 100});
    MdiChild* d = Child("D", {60, 70, 250, 150}, ShowState::Maximized);
    EXPECT_EQ(a->State(), ShowState::Maximized);  // as asked, until the frame is shown
    if (activateNormal) b->Activate();
    MdiChild* top = activateNormal ? b : d;
    log_.clear();
    ShowActive();
    std::vector<std::string> told;
    for (const std::string& entry : log_)
      if (entry.find("SC_") != std::string::npos || entry.find("Activated(1)") != std::string::npos)
        told.push_back(entry);
    if (activateNormal)
      EXPECT_EQ(told, (std::vector<std::string>{"A:SC_RESTORE", "D:SC_RESTORE", "B:SC_MAXIMIZE", "B:Activated(1)"}));
    else
      EXPECT_EQ(told, (std::vector<std::string>{"A:SC_RESTORE", "D:Activated(1)"}));
    EXPECT_EQ(frame_->ActiveChild(), top);
    EXPECT_EQ(top->State(), ShowState::Maximized);
    EXPECT_EQ(Sub(top)->geometry(), Viewport());
    for (MdiChild* other : {a, b, d}) {
      if (other == top) continue;
      EXPECT_EQ(other->State(), ShowState::Normal);
      const Placement p = other->NormalPlacement();
      EXPECT_EQ(Sub(other)->geometry(), QRect(p.X, p.Y, p.Width, p.Height));
    }
    EXPECT_EQ(Sub(a)->geometry(), QRect(10, 20, 300, 200));
  }
};

TEST_F(MaximizedBeforeShowTest, TheLastMadeComesOnTop) { Check(false); }
TEST_F(MaximizedBeforeShowTest, ANormalWindowActivatedBeforeTheShowIsMaximized) { Check(true); }

TEST_F(FrameTest, UserCloseAsksFirstAndARefusalKeepsTheWindow) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B");
  EventsOf(b).allowClose = false;
  log_.clear();
  EXPECT_FALSE(Sub(b)->close());
  EXPECT_EQ(log_, std::vector<std::string>{"B:QueryClose"});
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), (std::vector<MdiChild*>{a, b}));
  EXPECT_TRUE(Sub(b)->isVisible());

  EventsOf(b).allowClose = true;
  FakeChildEvents& bEvents = EventsOf(b);
  log_.clear();
  EXPECT_TRUE(Sub(b)->close());
  EXPECT_EQ(log_, (std::vector<std::string>{"B:QueryClose", "B:Activated(0)", "A:Activated(1)", "B:WindowDestroyed"}));
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), std::vector<MdiChild*>{a});
  EXPECT_EQ(frame_->ActiveChild(), a);
  EXPECT_EQ(QApplication::focusWidget(), Inner(a));  // the keys go on to the window left
  QTest::qWait(1);
  EXPECT_EQ(bEvents.destroyed, 1);
}

TEST_F(FrameTest, ProgramDestroyClosesWithoutAskingAndTellsAtOnce) {
  ShowActive();
  MdiChild* a = Child("A");
  FakeChildEvents& events = EventsOf(a);
  log_.clear();
  a->Destroy();
  EXPECT_EQ(log_, std::vector<std::string>{"A:WindowDestroyed"});
  EXPECT_TRUE(frame_->ChildrenInStackingOrder().empty());
  EXPECT_EQ(frame_->ActiveChild(), nullptr);
  QTest::qWait(1);
  EXPECT_EQ(events.destroyed, 1);
}

TEST_F(FrameTest, ChildrenThatAreGoneHearNothingMore) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  FakeChildEvents& bEvents = EventsOf(b);
  b->Destroy();
  log_.clear();
  a->Activate();
  Sub(a)->showMinimized();
  for (const std::string& entry : log_) EXPECT_EQ(entry.rfind("B:", 0), std::string::npos) << entry;
  EXPECT_EQ(bEvents.destroyed, 1);
}

// ---- Arrangement ---------------------------------------------------------------

TEST_F(FrameTest, ArrangeIconsLinesTheMinimizedAlongTheBottom) {
  ShowActive();
  MdiChild* a = Child("A", {}, ShowState::Minimized);
  MdiChild* normal = Child("N", {5, 5, 200, 100});
  MdiChild* b = Child("B", {}, ShowState::Minimized);
  MdiChild* c = Child("C", {}, ShowState::Minimized);
  for (MdiChild* icon : {a, b, c}) Sub(icon)->move(100, 100);
  frame_->ArrangeIcons();
  const int w = Sub(a)->width();
  const int h = Sub(a)->height();
  const int bottom = Viewport().height();
  EXPECT_EQ(Sub(a)->pos(), QPoint(0, bottom - h));
  EXPECT_EQ(Sub(b)->pos(), QPoint(w, bottom - h));
  EXPECT_EQ(Sub(c)->pos(), QPoint(2 * w, bottom - h));
  EXPECT_EQ(Sub(normal)->pos(), QPoint(5, 5));

  // Too narrow for three in a row: the third starts the row above.
  window_->resize(2 * w + w / 2 + (window_->width() - Viewport().width()), window_->height());
  QTest::qWait(1);
  ASSERT_LT(Viewport().width(), 3 * w);
  frame_->ArrangeIcons();
  const int bottom2 = Viewport().height();
  EXPECT_EQ(Sub(a)->pos(), QPoint(0, bottom2 - h));
  EXPECT_EQ(Sub(b)->pos(), QPoint(w, bottom2 - h));
  EXPECT_EQ(Sub(c)->pos(), QPoint(0, bottom2 - 2 * h));
}

TEST_F(FrameTest, TileAndCascadeArrangeTheOpenWindows) {
  ShowActive();
  MdiChild* a = Child("A", {0, 0, 200, 100});
  MdiChild* b = Child("B", {0, 0, 200, 100}, ShowState::Maximized);
  frame_->Tile();
  EXPECT_EQ(b->State(), ShowState::Normal);
  EXPECT_FALSE(Sub(a)->geometry().intersects(Sub(b)->geometry()));
  EXPECT_TRUE(Viewport().contains(Sub(a)->geometry()));
  EXPECT_TRUE(Viewport().contains(Sub(b)->geometry()));
  // The tiled places are the windows' new normal placements.
  const QRect g = Sub(a)->geometry();
  EXPECT_EQ(a->NormalPlacement(), (Placement{g.x(), g.y(), g.width(), g.height()}));

  frame_->Cascade();
  EXPECT_NE(Sub(a)->pos(), Sub(b)->pos());
  EXPECT_TRUE(Sub(a)->geometry().intersects(Sub(b)->geometry()));
}

TEST_F(FrameTest, TileLeavesTheRowOfIconsUncovered) {
  ShowActive();
  MdiChild* a = Child("A", {0, 0, 200, 100});
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  MdiChild* c = Child("C", {0, 0, 200, 100});
  MdiChild* icon1 = Child("I", {}, ShowState::Minimized);
  MdiChild* icon2 = Child("J", {}, ShowState::Minimized);
  frame_->ArrangeIcons();
  c->Activate();
  frame_->Tile();
  EXPECT_EQ(b->State(), ShowState::Normal);
  EXPECT_EQ(icon1->State(), ShowState::Minimized);
  EXPECT_EQ(icon2->State(), ShowState::Minimized);
  const int iconTop = Sub(icon1)->geometry().top();
  const std::vector<MdiChild*> open = {a, b, c};
  int covered = 0;
  for (MdiChild* w : open) {
    const QRect g = Sub(w)->geometry();
    EXPECT_TRUE(Viewport().contains(g)) << Sub(w)->windowTitle().toStdString();
    EXPECT_LT(g.bottom(), iconTop) << Sub(w)->windowTitle().toStdString();
    for (MdiChild* other : open) {
      if (other == w) continue;
      EXPECT_FALSE(g.intersects(Sub(other)->geometry()));
    }
    covered += g.width() * g.height();
  }
  // Together they fill the area above the icons, but for the seams.
  EXPECT_GT(covered, Viewport().width() * iconTop * 95 / 100);
  // The active window takes the first place.
  EXPECT_EQ(Sub(c)->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(frame_->ActiveChild(), c);
}

TEST_F(FrameTest, CascadeGivesEveryWindowItsSizeFromTheArea) {
  ShowActive();
  // The first start's window: made maximized, so it never had a size of its own.
  MdiChild* a = Child("A", {}, ShowState::Maximized);
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  MdiChild* icon = Child("C", {0, 0, 200, 100});
  Sub(icon)->showMinimized();
  frame_->Cascade();
  EXPECT_EQ(a->State(), ShowState::Normal);
  EXPECT_EQ(b->State(), ShowState::Normal);
  EXPECT_EQ(icon->State(), ShowState::Minimized);
  const QRect ga = Sub(a)->geometry();
  const QRect gb = Sub(b)->geometry();
  // Bottom of the stack at the top left, each next one a step down and right.
  EXPECT_EQ(ga.topLeft(), QPoint(0, 0));
  EXPECT_GT(gb.x(), ga.x());
  EXPECT_EQ(gb.x() - ga.x(), gb.y() - ga.y());
  EXPECT_EQ(ga.size(), gb.size());
  EXPECT_GT(ga.height(), Viewport().height() / 2);
  // The row of icons stays uncovered.
  EXPECT_LE(gb.bottom(), Sub(icon)->geometry().top());
  EXPECT_EQ(frame_->ActiveChild(), icon);
}

// A cascade steps one title bar down and right per window; the window whose
// top would pass half the area's height starts again at the top left. In an
// area of exactly 2 * m steps the window m steps down has its top on the half
// and stays; the next one starts again.
TEST_F(FrameTest, CascadeStartsAgainAtTheTopLeftPastHalfTheAreasHeight) {
  ShowActive();
  std::vector<MdiChild*> windows{Child("0", {0, 0, 200, 100})};
  QMdiSubWindow* sub = Sub(windows[0]);
  const int step = std::max(8, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
  const int m = Viewport().height() / (2 * step);
  ASSERT_GE(m, 2);
  SetAreaHeight(2 * m * step);
  if (HasFatalFailure()) return;
  for (int i = 1; i <= m + 1; ++i) windows.push_back(Child(std::to_string(i), {0, 0, 200, 100}));
  frame_->Cascade();
  for (int i = 0; i <= m + 1; ++i) {
    const int k = i <= m ? i : 0;
    EXPECT_EQ(Sub(windows[static_cast<std::size_t>(i)])->pos(), QPoint(k * step, k * step)) << i;
  }
}

// Windows without a place of their own are placed by the same rule.
TEST_F(FrameTest, NewWindowsStartAgainAtTheTopLeftPastHalfTheAreasHeight) {
  ShowActive();
  const int step = std::max(8, window_->MdiArea()->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int m = Viewport().height() / (2 * step);
  ASSERT_GE(m, 2);
  SetAreaHeight(2 * m * step);
  if (HasFatalFailure()) return;
  for (int i = 0; i <= m + 1; ++i) {
    MdiChild* child = Child(std::to_string(i));
    const int k = i <= m ? i : 0;
    EXPECT_EQ(Sub(child)->pos(), QPoint(k * step, k * step)) << i;
  }
}

// ---- The frame's life ---------------------------------------------------------------

TEST_F(FrameTest, RefusedFrameCloseKeepsEverything) {
  ShowActive();
  MdiChild* a = Child("A");
  events_.allowClose = false;
  EXPECT_FALSE(window_->close());
  EXPECT_EQ(events_.closeQueries, 1);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_EQ(frame_->ChildrenInStackingOrder(), std::vector<MdiChild*>{a});
  EXPECT_EQ(EventsOf(a).destroyed, 0);
}

TEST_F(FrameTest, DestroyTakesDownEveryChildThenTheFrameAndEndsTheLoop) {
  ShowActive();
  MdiChild* a = Child("A");
  MdiChild* b = Child("B", {}, ShowState::Maximized);
  FakeChildEvents& aEvents = EventsOf(a);
  FakeChildEvents& bEvents = EventsOf(b);
  log_.clear();
  // The frame's close button, with the program agreeing: it calls Destroy.
  events_.allowClose = true;
  QTimer::singleShot(0, window_, [this] { window_->close(); });
  QTimer watchdog;  // in case nothing ends the loop
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(5000);
  const int code = QCoreApplication::exec();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(events_.closeQueries, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"A:WindowDestroyed", "B:WindowDestroyed"}));
  EXPECT_EQ(aEvents.destroyed, 1);
  EXPECT_EQ(bEvents.destroyed, 1);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(frame_->ChildrenInStackingOrder().empty());

  // Nothing more comes from a destroyed frame.
  FakeChildEvents late("late", &log_);
  EXPECT_EQ(frame_->CreateChild(&late, "late", {}, ShowState::Normal), nullptr);
  frame_->Destroy();
  EXPECT_EQ(aEvents.destroyed, 1);
}

TEST_F(FrameTest, DestroyedBeforeTheLoopRunsTheLoopEndsAtOnce) {
  MdiChild* a = Child("A");
  FakeChildEvents& events = EventsOf(a);
  frame_->Destroy();  // the program gives up while it is being set up
  EXPECT_EQ(events.destroyed, 1);
  frame_->Show();
  EXPECT_FALSE(window_->isVisible());
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

// At the end of the session the windowing system asks first, then ends the
// program with a Quit event. Once the windows agreed, that Quit ends the loop
// without closing the frame: no second round of questions, no settings file.
TEST_F(FrameTest, QuitAfterAnAgreedSessionEndEndsTheLoopWithoutClosing) {
  ShowActive();
  Child("A");
  int asked = 0;
  platform::qt::SessionEnd sessionEnd([&asked] {
    ++asked;
    return true;
  });
  events_.allowClose = true;
  ASSERT_TRUE(sessionEnd.Ask());
  log_.clear();
  QTimer::singleShot(0, [] {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  watchdog.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(events_.closeQueries, 0);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(log_.empty());  // the child heard nothing either
}

TEST_F(FrameTest, QuitWithoutAnAgreedSessionEndClosesThroughTheQuery) {
  ShowActive();
  platform::qt::SessionEnd sessionEnd([] { return false; });
  EXPECT_FALSE(sessionEnd.Ask());
  events_.allowClose = false;
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
  EXPECT_EQ(events_.closeQueries, 1);
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(FrameTest, DeletingTheFrameTellsTheChildrenThatAreLeft) {
  MdiChild* a = Child("A");
  FakeChildEvents& events = EventsOf(a);
  frame_.reset();
  EXPECT_EQ(events.destroyed, 1);
}

}  // namespace
