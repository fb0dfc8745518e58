// What assistive technology reads, through Qt's accessibility interfaces on
// the offscreen platform: the list widget as a list of its rows and the
// events it sends, the dialogs' field names, the message box as an alert and
// the menu items' names and keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog/dialog_resources.h"
#include "listview/collection_list_view.h"
#include "platform/message_box.h"
#include "platform/qt/application.h"
#include "platform/qt/frame_window_qt.h"
#include "platform/qt/list_widget.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/template_dialog.h"
#include "platform/qt/window_chooser_qt.h"
#include "tests/support/fixed_lines.h"

namespace {

using platform::qt::ListWidget;

// Every event Qt would hand to the accessibility bridge.
struct Recorded {
  QAccessible::Event type;
  QObject* object;
  int child;
};
std::vector<Recorded>* g_events = nullptr;
void Record(QAccessibleEvent* event) {
  if (g_events != nullptr) g_events->push_back({event->type(), event->object(), event->child()});
}

// Qt hands events on only where the platform has an accessibility bridge:
// under X, not offscreen. CTest runs these tests both ways. Run on the
// accessibility bus (with_a11y_bus.sh says so), a bridge that never came is
// a failure, not a reason to skip.
bool OnTheBus() { return qEnvironmentVariableIsSet("QORVEL_A11Y_SESSION"); }
#define NEEDS_BRIDGE()                                                                          \
  if (!QAccessible::isActive()) {                                                               \
    if (OnTheBus()) FAIL() << "the accessibility bus is up, but Qt's bridge did not reach it";  \
    GTEST_SKIP() << "no accessibility bridge on this platform (offscreen): the run under Xvfb " \
                    "checks the events";                                                        \
  }

class AccessibilityOn {
 public:
  AccessibilityOn() : previous_(QAccessible::installUpdateHandler(&Record)) {
    g_events = &events;
    // The bridge switches itself on once it has reached the accessibility bus,
    // which a loaded machine makes slow. Waited for once: a bridge that did not
    // come by then will not come for the next test either.
    static bool waited = false;
    if (!waited && QGuiApplication::platformName() != QLatin1String("offscreen")) {
      waited = true;
      (void)QTest::qWaitFor([] { return QAccessible::isActive(); }, 30000);
    }
  }
  ~AccessibilityOn() {
    g_events = nullptr;
    QAccessible::installUpdateHandler(previous_);
  }
  // The events about one object's children, as "<type> <child>".
  std::vector<std::string> Take(QObject* object) {
    std::vector<std::string> out;
    for (const Recorded& e : events) {
      if (e.object != object || e.child < 0) continue;
      const char* name = e.type == QAccessible::Focus             ? "Focus"
                         : e.type == QAccessible::SelectionAdd    ? "SelectionAdd"
                         : e.type == QAccessible::SelectionRemove ? "SelectionRemove"
                         : e.type == QAccessible::NameChanged     ? "NameChanged"
                                                                  : "other";
      out.push_back(std::string(name) + " " + std::to_string(e.child));
    }
    events.clear();
    return out;
  }
  bool Saw(QObject* object, QAccessible::Event type) const {
    for (const Recorded& e : events)
      if (e.object == object && e.type == type) return true;
    return false;
  }
  std::vector<Recorded> events;

 private:
  QAccessible::UpdateHandler previous_;
};

using Lines = testing_support::FixedLines;

class View : public listview::CollectionListView {
 public:
  View() : CollectionListView(listview::ParentKind::MdiClient, "list", nullptr) { GetFont().LogFont.lfHeight = 15; }
};

class ListAccessibilityTest : public ::testing::Test {
 protected:
  ListAccessibilityTest() : list(new ListWidget(&view, &window)) {
    window.setWindowTitle("BOOKS.QRV");
    view.SetHost(list);
    window.resize(400, 200);
    list->resize(400, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    list->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([this] { return list->hasFocus(); }));
  }
  ~ListAccessibilityTest() override {
    view.SetHost(nullptr);
    list->SetEvents(nullptr);
  }
  void Show(std::vector<std::string> lines) {
    view.ReplaceCollection(std::make_unique<Lines>(std::move(lines)));
    view.Refresh();
    QApplication::processEvents();
  }
  QAccessibleInterface* Iface() const { return QAccessible::queryAccessibleInterface(list); }
  QStringList RowNames() const {
    QStringList names;
    QAccessibleTableInterface* table = Iface()->tableInterface();
    for (int i = 0; i < table->rowCount(); ++i) names << table->cellAt(i, 0)->text(QAccessible::Name);
    return names;
  }

  AccessibilityOn accessibility;
  View view;
  QWidget window;
  ListWidget* list;
};

TEST_F(ListAccessibilityTest, ListIsNamedByItsWindowAndItsRowsAreItsItems) {
  // Trailing blanks are not read; code-page bytes are read as their characters.
  Show({"AUTOEXEC BAT B12 Boot disks   ", "README   TXT A01 Tax papers", "PRICE    TXT C03 \x80 5, caf\xE9"});
  QAccessibleInterface* iface = Iface();
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::List);
  EXPECT_EQ(iface->text(QAccessible::Name), "BOOKS.QRV");
  ASSERT_EQ(iface->tableInterface()->rowCount(), 3);
  EXPECT_EQ(iface->tableInterface()->columnCount(), 1);
  EXPECT_EQ(RowNames(), (QStringList{"AUTOEXEC BAT B12 Boot disks", "README   TXT A01 Tax papers",
                                     QString::fromUtf8("PRICE    TXT C03 \u20AC 5, caf\u00E9")}));
  // After the rows, the scroll bars that show.
  ASSERT_EQ(iface->childCount(), 5);
  EXPECT_EQ(iface->child(3)->object(), list->ScrollBarWidget(platform::SB_VERT));
  EXPECT_EQ(iface->child(4)->object(), list->ScrollBarWidget(platform::SB_HORZ));
  EXPECT_EQ(iface->child(3)->text(QAccessible::Name), "Vertical");
  EXPECT_EQ(iface->child(4)->text(QAccessible::Name), "Horizontal");
  EXPECT_EQ(iface->child(5), nullptr);
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* row = iface->child(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->parent(), iface);
    EXPECT_EQ(iface->indexOfChild(row), i);
    EXPECT_EQ(row, iface->child(i));  // one object per row, kept
    EXPECT_EQ(row->tableCellInterface()->rowIndex(), i);
  }
  // The rows show where they are painted.
  const QRect second = iface->child(1)->rect();
  EXPECT_EQ(second.height(), view.GetFont().CharHeight());
  EXPECT_EQ(iface->childAt(second.center().x(), second.center().y()), iface->child(1));
}

TEST_F(ListAccessibilityTest, LongListReadsEveryRowByIndexAndItsScrollBarAfterTheRows) {
  std::vector<std::string> lines;
  for (int i = 0; i < 16380; ++i) lines.push_back("ROW" + std::to_string(i));
  Show(std::move(lines));
  QAccessibleInterface* iface = Iface();
  ASSERT_EQ(iface->tableInterface()->rowCount(), 16380);
  EXPECT_EQ(iface->tableInterface()->cellAt(16379, 0)->text(QAccessible::Name), "ROW16379");
  EXPECT_EQ(iface->child(9000)->text(QAccessible::Name), "ROW9000");
  // A row far below the window does not show.
  EXPECT_TRUE(iface->child(9000)->state().offscreen);
  EXPECT_TRUE(iface->child(9000)->rect().isEmpty());
  EXPECT_FALSE(iface->child(0)->state().offscreen);
  // The scroll bars follow the rows.
  ASSERT_EQ(iface->childCount(), 16382);
  QAccessibleInterface* bar = iface->child(16380);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->role(), QAccessible::ScrollBar);
  EXPECT_EQ(iface->indexOfChild(bar), 16380);
  EXPECT_EQ(bar->parent(), iface);
}

TEST_F(ListAccessibilityTest, CurrentRowIsSelectedAndHasTheFocus) {
  Show({"A", "B", "C"});
  view.SetCurrentRow(1);
  QAccessibleInterface* iface = Iface();
  const QAccessible::State current = iface->child(1)->state();
  EXPECT_TRUE(current.selected);
  EXPECT_TRUE(current.focused);
  EXPECT_TRUE(current.selectable);
  EXPECT_FALSE(iface->child(0)->state().selected);
  EXPECT_FALSE(iface->child(0)->state().focused);
  EXPECT_EQ(iface->focusChild(), iface->child(1));
  EXPECT_EQ(iface->tableInterface()->selectedRows(), QList<int>{1});
  EXPECT_EQ(iface->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{iface->child(1)});

  list->clearFocus();
  EXPECT_TRUE(iface->child(1)->state().selected);
  EXPECT_FALSE(iface->child(1)->state().focused);
  EXPECT_EQ(iface->focusChild(), nullptr);
}

TEST_F(ListAccessibilityTest, MovingTheCurrentRowTellsSelectionAndFocus) {
  NEEDS_BRIDGE();
  Show({"A", "B", "C", "D", "E", "F"});
  Iface();  // a reader has looked at the list
  accessibility.Take(list);

  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(accessibility.Take(list), (std::vector<std::string>{"SelectionRemove 0", "SelectionAdd 1", "Focus 1"}));

  // A key that moves nothing tells nothing.
  QTest::keyClick(list, Qt::Key_Left);
  EXPECT_TRUE(accessibility.Take(list).empty());

  const int cell = view.GetFont().CharHeight();
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(10, 3 * cell + cell / 2));
  EXPECT_EQ(accessibility.Take(list), (std::vector<std::string>{"SelectionRemove 1", "SelectionAdd 3", "Focus 3"}));

  list->ScrollBarWidget(platform::SB_VERT)->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(accessibility.Take(list), (std::vector<std::string>{"SelectionRemove 3", "SelectionAdd 2", "Focus 2"}));

  // Without the focus the row is still selected, but not focused.
  list->clearFocus();
  view.SetCurrentRow(5);
  EXPECT_EQ(accessibility.Take(list), (std::vector<std::string>{"SelectionRemove 2", "SelectionAdd 5"}));

  // Back in the list, the current row is what has the focus.
  list->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (const Recorded& e : accessibility.events)
      if (e.object == list && e.type == QAccessible::Focus && e.child == 5) return true;
    return false;
  }));
  const Recorded* lastFocus = nullptr;
  for (const Recorded& e : accessibility.events)
    if (e.type == QAccessible::Focus) lastFocus = &e;
  ASSERT_NE(lastFocus, nullptr);
  EXPECT_EQ(lastFocus->object, list);
  EXPECT_EQ(lastFocus->child, 5) << "the row's focus comes after the widget's";
  accessibility.Take(list);

  // Other lines under the same current row (a new order): its new name is told.
  Show({"F", "E", "D", "C", "B", "A"});
  view.SetCurrentRow(0);
  accessibility.Take(list);
  Show({"Z", "E"});
  EXPECT_TRUE(accessibility.Saw(list, QAccessible::ObjectReorder));
  EXPECT_EQ(accessibility.Take(list), (std::vector<std::string>{"NameChanged 0", "Focus 0"}));
  EXPECT_EQ(Iface()->tableInterface()->rowCount(), 2);
  EXPECT_EQ(Iface()->child(0)->text(QAccessible::Name), "Z");
}

TEST_F(ListAccessibilityTest, EmptyListHasNoRowsAndNothingSelected) {
  Show({});
  QAccessibleInterface* iface = Iface();
  EXPECT_EQ(iface->childCount(), 0);
  EXPECT_EQ(iface->child(0), nullptr);
  EXPECT_EQ(iface->focusChild(), nullptr);
  EXPECT_EQ(iface->tableInterface()->selectedCellCount(), 0);
  EXPECT_TRUE(iface->tableInterface()->selectedCells().isEmpty());
}

TEST_F(ListAccessibilityTest, RowsOfAListThatShrankAreNoLongerValid) {
  NEEDS_BRIDGE();
  Show({"A", "B", "C"});
  QAccessibleInterface* third = Iface()->child(2);
  const QAccessible::Id id = QAccessible::uniqueId(third);
  Show({"A"});
  // Its item went with the row; a reader holding its id finds nothing.
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  EXPECT_EQ(Iface()->child(2), nullptr);
}

// A catalog window's object goes as soon as its window is closed; the widgets
// only later. A reader asking in between finds no rows, not freed memory.
class ClosingView : public View, public platform::MdiChildEvents {
 public:
  bool QueryClose() override { return true; }
  void Activated(bool) override {}
  void SystemCommand(int) override {}
  void WindowDestroyed() override {
    SetHost(nullptr);
    delete this;
  }
};

class NoKeys : public platform::FrameEvents {
 public:
  bool KeyDown(const platform::KeyStroke&) override { return false; }
  void MenuCommand(int) override {}
  bool QueryClose() override { return false; }
};

TEST(ListAccessibilityInFrame, AClosedWindowsListHasNoRowsLeft) {
  NoKeys keys;
  auto frame = platform::qt::CreateFrameWindow(&keys, {}, "Quorvel", [](platform::WindowEvents* events) {
    auto* widget = new ListWidget(events);
    return platform::qt::InnerWidget{widget, widget};
  });
  auto* view = new ClosingView;
  platform::MdiChild* child = frame->CreateChild(view, "BOOKS.QRV", {}, platform::ShowState::Normal);
  ASSERT_NE(child, nullptr);
  view->SetHost(child);
  view->ReplaceCollection(std::make_unique<Lines>(std::vector<std::string>{"A", "B", "C"}));
  QPointer<QWidget> list = dynamic_cast<QMdiSubWindow*>(child)->widget();
  ASSERT_EQ(QAccessible::queryAccessibleInterface(list.data())->tableInterface()->rowCount(), 3);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(list.data())->text(QAccessible::Name), "BOOKS.QRV");
  child->SetCaption("<BOOKS.QRV>");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(list.data())->text(QAccessible::Name), "<BOOKS.QRV>");

  child->Destroy();  // the view is gone now
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list.data());
  EXPECT_EQ(iface->tableInterface()->rowCount(), 0);
  EXPECT_EQ(iface->child(0) == nullptr || iface->child(0)->role() == QAccessible::ScrollBar, true);
  frame.reset();
  QTest::qWait(1);
}

// A screen reader names the focused list and the windows around it that it
// had not named before: the caption must be said by one of them only.
TEST(ListAccessibilityInFrame, TheCaptionIsCarriedOnceOnTheWayFromTheListToTheFrame) {
  NoKeys keys;
  auto frame = platform::qt::CreateFrameWindow(&keys, {}, "Quorvel", [](platform::WindowEvents* events) {
    auto* widget = new ListWidget(events);
    return platform::qt::InnerWidget{widget, widget};
  });
  auto* view = new ClosingView;
  platform::MdiChild* child = frame->CreateChild(view, "BOOKS.QRV", {}, platform::ShowState::Normal);
  ASSERT_NE(child, nullptr);
  view->SetHost(child);
  auto* window = dynamic_cast<QMdiSubWindow*>(child);
  QWidget* list = window->widget();
  auto captions = [&](const QString& caption) {
    int count = 0;
    for (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(list); node != nullptr;
         node = node->parent()) {
      if (node->text(QAccessible::Name) == caption) ++count;
      if (node->object() == dynamic_cast<QObject*>(frame.get())) break;
    }
    return count;
  };
  EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), "BOOKS.QRV");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->role(), QAccessible::Window);
  EXPECT_EQ(captions("BOOKS.QRV"), 1);
  child->SetCaption("<BOOKS.QRV>");
  EXPECT_EQ(captions("<BOOKS.QRV>"), 1);
  child->Destroy();
  frame.reset();
  QTest::qWait(1);
}

// ---- Dialogs --------------------------------------------------------------------

std::unique_ptr<platform::qt::TemplateDialog> OpenDialog(const platform::DialogTemplate& dialog,
                                                         platform::DialogData data = {}) {
  auto d = std::make_unique<platform::qt::TemplateDialog>(nullptr, dialog, data);
  d->show();
  d->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return d->isActiveWindow(); }));
  return d;
}

QString NameOf(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }

TEST(DialogAccessibility, FieldsAndListsAreNamedByTheirLabels) {
  AccessibilityOn accessibility;
  platform::DialogData data;
  data.Values[111].Lines = {"A01 Tax papers"};
  auto add = OpenDialog(*catalog::DialogResource(110), data);
  struct Case {
    QWidget* widget;
    QAccessible::Role role;
    const char* name;
  } cases[] = {
      {add->ControlWidget(110), QAccessible::EditableText, "File"},
      {add->ControlWidget(111), QAccessible::EditableText, "Map"},
      {add->ListOf(111), QAccessible::List, "Map"},
      {add->ControlWidget(1), QAccessible::Button, "OK"},
      {add->ControlWidget(2), QAccessible::Button, "Cancel"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.widget, nullptr) << c.name;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(c.widget)->role(), c.role) << c.name;
    EXPECT_EQ(NameOf(c.widget), c.name);
  }
  // The line above the buttons is read as what it is.
  const QList<platform::qt::DialogSeparator*> lines = add->findChildren<platform::qt::DialogSeparator*>();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(lines.front())->role(), QAccessible::Separator);
  // The labels are the fields' buddies.
  for (QLabel* label : add->findChildren<QLabel*>()) EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();

  // The map list has no label: it goes by the dialog's caption.
  auto maps = OpenDialog(*catalog::DialogResource(190));
  EXPECT_EQ(NameOf(maps->ListOf(190)), "Map list");
}

// "More windows..." lists every window: a named list of the captions, the
// active window's row current, its buttons named.
TEST(DialogAccessibility, TheWindowChoosersListIsNamedAndReadsTheCaptions) {
  platform::qt::WindowChooser chooser(nullptr, {"/data/BOOKS.QRV", "no name", "<A&B>"}, 1);
  chooser.show();
  chooser.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isActiveWindow(); }));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(chooser.List());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Select Window");
  EXPECT_TRUE(chooser.List()->hasFocus());
  QStringList rows;
  int current = -1;
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* row = list->child(i);
    if (row->role() != QAccessible::ListItem) continue;
    rows << row->text(QAccessible::Name);
    if (row->state().selected && row->state().focused) current = i;
  }
  EXPECT_EQ(rows, (QStringList{"/data/BOOKS.QRV", "no name", "<A&B>"}));
  EXPECT_EQ(current, 1);
  QStringList buttons;
  for (QAbstractButton* button : chooser.findChildren<QAbstractButton*>()) buttons << NameOf(button);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Cancel", "OK"}));
}

// The OK button, the default one, looks the same whether it has the focus or
// the list has it: the list's current row is what shows where the focus is.
TEST(DialogAccessibility, TheWindowChooserShowsWhetherItsListHasTheFocus) {
  platform::qt::WindowChooser chooser(nullptr, {"A", "B", "C"}, 1);
  chooser.show();
  chooser.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isActiveWindow() && chooser.List()->hasFocus(); }));
  QListWidget* list = chooser.List();
  const auto colourAt = [list](int row) {
    QApplication::processEvents();
    return list->viewport()->grab().toImage().pixelColor(list->visualItemRect(list->item(row)).center());
  };
  const QColor plain = colourAt(0);
  const QColor focused = colourAt(1);
  QTest::keyClick(list, Qt::Key_Tab);
  ASSERT_FALSE(list->hasFocus());
  const QColor unfocused = colourAt(1);
  // Apart at a glance, not by a shade that only a pixel probe finds.
  const auto apart = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) >= 60;
  };
  EXPECT_TRUE(apart(focused, unfocused)) << focused.name().toStdString() << " " << unfocused.name().toStdString();
  EXPECT_TRUE(apart(unfocused, plain)) << "the chosen row no longer shows";
  EXPECT_EQ(colourAt(0), plain);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_TRUE(list->hasFocus());
  EXPECT_EQ(colourAt(1), focused);
}

TEST(DialogAccessibility, AnAmpersandInALabelIsItsFieldsMnemonic) {
  platform::DialogTemplate t;
  t.Caption = "Two";
  t.Width = 120;
  t.Height = 60;
  t.FontFace = "Courier";
  t.FontPoints = 12;
  using K = platform::ControlKind;
  t.Controls = {{K::Static, -1, "&Name", 5, 5, 30, 8},           {K::Edit, 10, "", 40, 5, 60, 12},
                {K::Static, -1, "Fish && &chips", 5, 25, 30, 8}, {K::Edit, 11, "", 40, 25, 60, 12},
                {K::Static, -1, "Plain", 5, 45, 30, 8},          {K::Edit, 12, "", 40, 45, 60, 12}};
  auto d = OpenDialog(t);
  EXPECT_EQ(NameOf(d->ControlWidget(10)), "Name");
  EXPECT_EQ(NameOf(d->ControlWidget(11)), "Fish & chips");
  EXPECT_EQ(NameOf(d->ControlWidget(12)), "Plain");
  ASSERT_TRUE(d->ControlWidget(10)->hasFocus());
  QTest::keyClick(d.get(), Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(d->ControlWidget(11)->hasFocus());
  QTest::keyClick(d.get(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(d->ControlWidget(10)->hasFocus());
}

TEST(MessageBoxAccessibility, AMessageIsAnAlert) {
  AccessibilityOn accessibility;
  NEEDS_BRIDGE();
  platform::MessageBoxOperation previous = platform::SetMessageBoxOperation({});
  platform::qt::InstallMessageBox();
  QAccessible::Role role = QAccessible::NoRole;
  QString name;
  bool alerted = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    role = QAccessible::queryAccessibleInterface(box)->role();
    name = NameOf(box);
    alerted = accessibility.Saw(box, QAccessible::Alert);
    box->button(QMessageBox::Ok)->click();
  });
  platform::MessageBox(nullptr, "Invalid filename\rNeed \"filename[.ext]\"", "QORVELW", 0x10);
  platform::SetMessageBoxOperation(std::move(previous));
  EXPECT_EQ(role, QAccessible::AlertMessage);
  EXPECT_EQ(name, "QORVELW");
  EXPECT_TRUE(alerted);
}

// ---- Menus ----------------------------------------------------------------------

class NoFrameEvents : public platform::FrameEvents {
 public:
  bool KeyDown(const platform::KeyStroke&) override { return false; }
  void MenuCommand(int) override {}
  bool QueryClose() override { return false; }
};

TEST(MenuAccessibility, ItemsAreNamedWithoutTheirKeyWhichIsTheirShortcut) {
  AccessibilityOn accessibility;
  NoFrameEvents events;
  const platform::MenuDefinition menu = {
      {"&File", {{1, "&Open...\tF3"}, {2, "Save &as..."}, {0, ""}, {3, "E&xit\tAlt+X"}}},
      {"&Edit", {{10, "&Add\tIns"}, {11, "&Change\tEnter"}}},
  };
  auto frame = platform::qt::CreateFrameWindow(&events, menu, "Quorvel",
                                               [](platform::WindowEvents*) { return platform::qt::InnerWidget{}; });
  auto* window = dynamic_cast<platform::qt::FrameWindowQt*>(frame.get());
  struct Case {
    int popup;
    int item;
    const char* name;
    const char* key;
  } cases[] = {
      {0, 0, "Open...", "F3"}, {0, 1, "Save as...", "Alt+a"}, {0, 3, "Exit", "Alt+X"},
      {1, 0, "Add", "Ins"},    {1, 1, "Change", "Enter"},
  };
  for (const Case& c : cases) {
    QMenu* popup = window->menuBar()->actions()[c.popup]->menu();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(popup)->child(c.item);
    ASSERT_NE(iface, nullptr) << c.name;
    EXPECT_EQ(iface->role(), QAccessible::MenuItem) << c.name;
    EXPECT_EQ(iface->text(QAccessible::Name), c.name);
    // An item without a key of its own is reached by its mnemonic.
    EXPECT_EQ(iface->text(QAccessible::Accelerator), c.key) << c.name;
  }
}

}  // namespace
