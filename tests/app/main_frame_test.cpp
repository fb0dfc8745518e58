// The main frame: start, routing, the grayed-command rule, the frame's menu
// rule, Close all and Exit, the application-error box, About and Info.

#include "app/main_frame.h"
#include "app/menu_tables.h"
#include "app/startup_values.h"
#include "app/stream_types.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "catalog/command_ids.h"
#include "catalog/catalog_window.h"
#include "catalog/dialog_resources.h"
#include "platform/program_identity.h"
#include "platform/virtual_keys.h"
#include "tests/support/dialog_script.h"
#include "tests/support/fake_frame.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_dir.h"
#include "tests/support/memory_files.h"

namespace {

using namespace platform;
using testing_support::DialogScript;
using testing_support::FakeFrame;
using testing_support::FileDialogScript;
using testing_support::MessageBoxScript;
using testing_support::TempDir;

// The function-local static runs its initialiser on the first call only, so tests may call this in
// any order and number. Repeated registration would matter, because StreamRegistry stops the
// program when an id is registered twice. The comma expression gives the call a value to store.
void RegisterStreamTypesOnce() {
  static const bool registered = (app::RegisterStreamTypes(), true);
  (void)registered;
}

// Builds a key press without Shift. ch is the character the press produces, 0 for none: Ctrl with
// a letter gives the letter's place in the alphabet, so Ctrl+F is passed with 6 and Ctrl+N with
// 14.
KeyStroke Key(int vk, bool ctrl = false, bool alt = false, int ch = 0) { return KeyStroke{vk, ctrl, alt, false, ch}; }

// These depend only on whether the frame has a window: enabled from one window up, grayed at zero.
constexpr int kWindowCommands[] = {cmd::Save,    cmd::SaveAs,   cmd::SaveAll, cmd::ArrangeIcons,
                                   cmd::Cascade, cmd::CloseAll, cmd::Tile};
// With no window these are all grayed. With one, they follow the state of the active window, so
// the tests check them one by one there: MapOrder, for example, is grayed while the window is
// already in map order.
constexpr int kCatalogCommands[] = {cmd::Add,       cmd::Change,        cmd::Delete,   cmd::Find,
                                    cmd::FindAgain, cmd::FileNameOrder, cmd::MapOrder, cmd::MapList};
// New and Open belong here because, without a window, they make one instead of needing one.
constexpr int kNeverGrayed[] = {cmd::New, cmd::Open, cmd::Exit, cmd::NewWindow, cmd::Info, cmd::About};

// Runs a real MainFrame against a fake screen, so a test can compare what the frame believes
// (ChildCount, Children) with what was put on the screen (ChildCountOnScreen, the menu state).
// Answers to file dialogs are set in advance through dialogs.
class MainFrameTest : public ::testing::Test {
 protected:
  MainFrameTest() {
    frame.Attach(&screen);
    // Two entries of 18 bytes each, line ends included. Rows count from 0, so a window that has
    // read this file reports 1 as its last row; an empty one reports -1.
    dir.Write("BOOKS.QRV", "README   TXT A01\r\nAUTOEXEC BAT B12\r\n");
  }
  // Leaves the frame with n windows: the first start's one plus n - 1 more.
  void Start(int n = 1) {
    frame.SetUpFrame();
    for (int i = 1; i < n; ++i) frame.Command(cmd::NewWindow);
  }
  // Asks the screen, not the frame, so the tests see the menu as the user would.
  bool Grayed(int id) const { return screen.IsMenuItemGrayed(id); }

  TempDir dir;
  // Declared before frame, which holds a pointer to it: members are destroyed in reverse order, so
  // the screen outlives the frame.
  FakeFrame screen;
  app::MainFrame frame;
  FileDialogScript dialogs;
};

TEST_F(MainFrameTest, FirstStartMakesOneEmptyMaximizedWindow) {
  Start();
  ASSERT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(frame.ChildCount(), 1);
  EXPECT_EQ(screen.ChildAt(0)->State(), ShowState::Maximized);
  EXPECT_EQ(screen.ChildAt(0)->Caption(), "no name");
  // The maximized state is held twice, as a bit in the window's own style and as the state of the
  // child on the screen. Both have to agree.
  EXPECT_NE(frame.Children()[0]->Style() & catalog::WS_MAXIMIZE, 0u);
  for (int id : kWindowCommands) EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(MainFrameTest, FrameMenuRuleFollowsTheWindowCount) {
  Start(2);
  EXPECT_EQ(frame.ChildCount(), 2);
  screen.ChildAt(0)->Destroy();
  for (int id : kWindowCommands) EXPECT_FALSE(Grayed(id)) << id;
  // After the first Destroy the remaining window has moved up to index 0, so the same call now
  // removes the last one and the count reaches zero.
  screen.ChildAt(0)->Destroy();
  EXPECT_EQ(frame.ChildCount(), 0);
  for (int id : kWindowCommands) EXPECT_TRUE(Grayed(id)) << id;
  for (int id : kCatalogCommands) EXPECT_TRUE(Grayed(id)) << id;
  for (int id : kNeverGrayed) EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(MainFrameTest, NewActsOnTheActiveWindowAndNewWindowAlwaysAdds) {
  Start();
  dialogs.Choose(dir / "BOOKS.QRV");
  frame.Command(cmd::Open);  // the active window opens it
  ASSERT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(frame.Children()[0]->GetLastRow(), 1);
  frame.Command(cmd::New);  // ... and New empties it
  EXPECT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(frame.Children()[0]->GetLastRow(), -1);
  frame.Command(cmd::NewWindow);
  EXPECT_EQ(screen.ChildCountOnScreen(), 2u);
  // A new window goes to the end of the child order and becomes the active one.
  EXPECT_EQ(frame.ActiveCatalogWindow(), frame.Children()[1]);
}

TEST_F(MainFrameTest, WithoutWindowsNewAndOpenMakeOne) {
  Start();
  screen.ChildAt(0)->Destroy();
  frame.Command(cmd::New);
  EXPECT_EQ(screen.ChildCountOnScreen(), 1u);
  screen.ChildAt(0)->Destroy();
  // The answer must be set before the command, because Open shows its dialog within the call.
  dialogs.Cancel();
  frame.Command(cmd::Open);  // a window is made; cancelling its dialog leaves it open and empty
  ASSERT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(dialogs.Opened().size(), 1u);
  EXPECT_EQ(screen.ChildAt(0)->Caption(), "no name");
}

// A true result from KeyDown means the press was taken, even when its command is grayed and
// nothing runs. Were it false, the press would travel on to the window as ordinary input.
TEST_F(MainFrameTest, KeysOfGrayedCommandsDoNothingButAreTaken) {
  Start();
  screen.ChildAt(0)->Destroy();
  for (const KeyStroke& k :
       {Key(VK_F2), Key(VK_INSERT), Key(VK_RETURN, false, false, 13), Key(VK_DELETE), Key('F', true, false, 6),
        Key('A', true, false, 1), Key('N', true, false, 14), Key('M', true, false, 13), Key(VK_F4)}) {
    EXPECT_TRUE(frame.KeyDown(k)) << k.VirtualKey;
  }
  // F4 and Insert are among the presses above, so an unchanged window count and an empty dialog
  // list show that taking a key did not run its command.
  EXPECT_EQ(screen.ChildCountOnScreen(), 0u);
  EXPECT_TRUE(dialogs.Opened().empty());

  // F3, F1 and Alt+X still work.
  dialogs.Cancel();
  EXPECT_TRUE(frame.KeyDown(Key(VK_F3)));
  EXPECT_EQ(screen.ChildCountOnScreen(), 1u);
  MessageBoxScript boxes;
  EXPECT_TRUE(frame.KeyDown(Key(VK_F1)));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "\rQuorvel\r<filename> <ext> <map>");
  EXPECT_EQ(boxes.Shown()[0].caption, "QORVELW");
  EXPECT_EQ(boxes.Shown()[0].style, 0x40u);
  EXPECT_TRUE(frame.KeyDown(Key('X', false, true)));
  EXPECT_TRUE(screen.destroyed);
}

TEST_F(MainFrameTest, KeysOutsideTheTableReachTheWindow) {
  Start();
  EXPECT_FALSE(frame.KeyDown(Key(VK_DOWN)));
  // Plain Home is taken by the frame, as the next test shows, so a match has to include the
  // modifiers and not just the key code.
  EXPECT_FALSE(frame.KeyDown(Key(VK_HOME, true)));  // Ctrl+Home is the list view's
  EXPECT_FALSE(frame.KeyDown(Key('Q', false, false, 'q')));
}

TEST_F(MainFrameTest, HomeEndAndTheOrderKeysGoToTheActiveWindow) {
  Start();
  dialogs.Choose(dir / "BOOKS.QRV");
  frame.KeyDown(Key(VK_F3));
  catalog::CatalogWindow* w = frame.Children()[0];
  // With two entries End goes to row 1, the last one, and leaves the horizontal position at column
  // 0.
  frame.KeyDown(Key(VK_END));
  EXPECT_EQ(w->GetCurrentRow(), 1);
  EXPECT_EQ(w->GetLeftColumn(), 0);
  frame.KeyDown(Key(VK_HOME));
  EXPECT_EQ(w->GetCurrentRow(), 0);
  // Ctrl+M produces character 13, the same as Enter. Here it has to switch the order and not act
  // as Enter.
  frame.KeyDown(Key('M', true, false, 13));
  EXPECT_EQ(w->GetOrder(), model::DisplayOrder::Map);
  frame.KeyDown(Key('N', true, false, 14));
  EXPECT_EQ(w->GetOrder(), model::DisplayOrder::FileName);
}

TEST_F(MainFrameTest, MdiKeysCloseAfterAskingAndStepToTheNextWindow) {
  Start(2);
  frame.Children()[1]->SetModified(true);
  // The answers are used in the order the boxes appear: the first Ctrl+F4 gets Cancel, the second
  // gets No. Cancel leaves the window modified, which is why it asks again.
  MessageBoxScript boxes({IDCANCEL, IDNO});
  EXPECT_TRUE(frame.KeyDown(Key(VK_F4, true)));  // Cancel: stays
  EXPECT_EQ(screen.ChildCountOnScreen(), 2u);
  // Two steps lead from window 1 to window 0 and, wrapping round, back to window 1, so the next
  // Ctrl+F4 meets the modified window again.
  EXPECT_TRUE(frame.KeyDown(Key(VK_F6, true)));
  EXPECT_EQ(frame.ActiveCatalogWindow(), frame.Children()[0]);
  EXPECT_TRUE(frame.KeyDown(Key(VK_F6, true)));
  EXPECT_EQ(frame.ActiveCatalogWindow(), frame.Children()[1]);
  EXPECT_TRUE(frame.KeyDown(Key(VK_F4, true)));  // No: closes without writing
  EXPECT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(boxes.Shown().size(), 2u);
}

// Every window is asked before the first one closes. A No followed by a Cancel therefore keeps all
// three, including the one whose changes could be dropped, and the second attempt asks all three
// afresh.
TEST_F(MainFrameTest, CloseAllIsAllOrNothing) {
  Start(3);
  for (catalog::CatalogWindow* w : frame.Children()) w->SetModified(true);
  {
    MessageBoxScript boxes({IDNO, IDCANCEL});
    frame.Command(cmd::CloseAll);
    EXPECT_EQ(boxes.Shown().size(), 2u);  // the third is not asked
    EXPECT_EQ(screen.ChildCountOnScreen(), 3u);
  }
  MessageBoxScript boxes({IDNO, IDNO, IDNO});
  frame.Command(cmd::CloseAll);
  EXPECT_EQ(screen.ChildCountOnScreen(), 0u);
  EXPECT_EQ(frame.ChildCount(), 0);
  // Close all empties the frame but leaves it running; only Exit ends it.
  EXPECT_FALSE(screen.destroyed);
}

TEST_F(MainFrameTest, ExitRefusedByOneWindowKeepsEverything) {
  Start(2);
  frame.Children()[0]->SetModified(true);
  MessageBoxScript boxes({IDCANCEL});
  // QueryClose only asks and closes nothing. Window 1 is unmodified and shows no box, so the
  // single Cancel is enough to refuse.
  EXPECT_FALSE(frame.QueryClose());
  EXPECT_EQ(screen.ChildCountOnScreen(), 2u);
  EXPECT_FALSE(screen.destroyed);
  // The refusal left window 0 modified, so Exit asks about it once more and needs another answer.
  boxes.Answer(IDNO);
  frame.Command(cmd::Exit);
  EXPECT_TRUE(screen.destroyed);
  EXPECT_EQ(frame.ChildCount(), 0);
}

TEST_F(MainFrameTest, SaveAllSavesEveryWindowInChildOrder) {
  dir.Write("A.QRV", "A        TXT A01\r\n");
  Start(2);
  dialogs.Choose(dir / "A.QRV");
  frame.Children()[1]->OpenCommand();
  frame.Children()[1]->SetModified(true);
  frame.Command(cmd::SaveAll);  // the empty first window saves nothing
  EXPECT_FALSE(frame.Children()[1]->IsModified());
  // The one dialog is that of OpenCommand. Save all showed none: the second window already has a
  // name, and the empty first one is passed over instead of being asked for a name.
  EXPECT_EQ(dialogs.Opened().size(), 1u);
}

// A window that is not active gets a name through Save as (in Save all, or
// answering Yes in Close all or Exit) and starts afresh, which applies its own
// menu rule; the menu then goes back to the window that is active.
TEST_F(MainFrameTest, SavingAnotherWindowUnderANewNameLeavesTheMenuToTheActiveOne) {
  for (int command : {cmd::SaveAll, cmd::CloseAll, cmd::Exit}) {
    SCOPED_TRACE(command);
    std::filesystem::remove(dir / "ONE.QRV");  // a new name each time: Save as asks before replacing a file
    // These hide the fixture's screen and frame, so each of the three commands starts from a first
    // start of its own. Only dir and dialogs are shared between the rounds.
    FakeFrame screen;
    app::MainFrame frame;
    frame.Attach(&screen);
    frame.SetUpFrame();
    DialogScript script;
    script.Type({{catalog::kAddFileField, "ONE.TXT"}, {catalog::kAddMapCombo, "A01"}});
    frame.Command(cmd::Add);  // the first window: one entry, no name
    frame.Command(cmd::NewWindow);
    dialogs.Choose(dir / "BOOKS.QRV");
    frame.Command(cmd::Open);
    frame.Command(cmd::MapOrder);  // the active one: BOOKS in map order
    // Makes the active window ask in Close all and Exit, so that its Cancel keeps both windows
    // open and their state can be examined afterwards.
    frame.Children()[1]->SetModified(true);
    dialogs.Choose(dir / "ONE.QRV");
    MessageBoxScript boxes({IDYES, IDCANCEL});  // the first saves, the second refuses
    frame.Command(command);
    ASSERT_EQ(screen.ChildCountOnScreen(), 2u);
    EXPECT_EQ(frame.Children()[0]->GetFileName(), dir / "ONE.QRV");
    EXPECT_EQ(frame.ActiveCatalogWindow(), frame.Children()[1]);
    // The window just saved starts afresh with its own menu rule, while BOOKS is in map order. Map
    // order grayed and file name order enabled therefore shows that the active window's rule was
    // applied last.
    EXPECT_TRUE(screen.IsMenuItemGrayed(cmd::MapOrder));
    EXPECT_FALSE(screen.IsMenuItemGrayed(cmd::FileNameOrder));
  }
}

TEST_F(MainFrameTest, WindowArrangementGoesToTheScreen) {
  Start();
  frame.Command(cmd::Tile);
  frame.Command(cmd::Cascade);
  frame.Command(cmd::ArrangeIcons);
  EXPECT_EQ(screen.tiled, 1);
  EXPECT_EQ(screen.cascaded, 1);
  EXPECT_EQ(screen.arranged, 1);
}

TEST_F(MainFrameTest, AboutBox) {
  Start();
  MessageBoxScript boxes;
  frame.Command(cmd::About);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "About this program");
  EXPECT_EQ(boxes.Shown()[0].style, 0x40u);
  // rfind with start position 0 can match only at the beginning, so the result 0 means that the
  // text starts with this string. The rest is checked only by its number of line breaks.
  EXPECT_EQ(boxes.Shown()[0].text.rfind("QORVELW v1.6\rQuorvel\r", 0), 0u);
  EXPECT_EQ(std::count(boxes.Shown()[0].text.begin(), boxes.Shown()[0].text.end(), '\r'), 4);
}

// AboutText takes the address as an argument, so both forms can be tested whatever the build
// knows. A given address gets "/issues" appended; an empty one yields a text without a link,
// pointing to where the program came from.
TEST(AboutText, NamesTheIssueTrackerOnlyWhenTheBuildKnowsTheAddress) {
  const std::string without = app::AboutText("");
  EXPECT_EQ(without.find("://"), std::string::npos) << without;
  EXPECT_NE(without.find("where you got Quorvel from"), std::string::npos) << without;
  const std::string with = app::AboutText("https://git.example.net/quorvel");
  EXPECT_NE(with.find("Questions and bug reports: https://git.example.net/quorvel/issues\r"), std::string::npos)
      << with;
  EXPECT_EQ(std::count(with.begin(), with.end(), '\r'), 4);
}

// Yes keeps the program running and No ends it. After Yes the count must still be 1: the window
// that could not be made may not stay in the frame's child list.
TEST_F(MainFrameTest, AWindowThatCannotBeMadeIsReportedAndTheUserChooses) {
  Start();
  screen.refuse_children = true;
  {
    MessageBoxScript boxes({IDYES});
    frame.Command(cmd::NewWindow);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Error code = -1. Continue?");
    EXPECT_EQ(boxes.Shown()[0].caption, "Application Error");
    EXPECT_EQ(boxes.Shown()[0].style, 0x14u);
    EXPECT_EQ(frame.ChildCount(), 1);
    EXPECT_FALSE(screen.destroyed);
  }
  MessageBoxScript boxes({IDNO});
  frame.Command(cmd::NewWindow);
  EXPECT_TRUE(screen.destroyed);
}

TEST_F(MainFrameTest, AWindowThatCannotBeMadeLeavesTheMenuToTheActiveWindow) {
  Start();
  dialogs.Choose(dir / "BOOKS.QRV");
  frame.Command(cmd::Open);
  frame.Command(cmd::MapOrder);
  screen.refuse_children = true;
  MessageBoxScript boxes({IDYES});
  frame.Command(cmd::NewWindow);
  // Still the rule of the window that holds BOOKS in map order.
  for (int id : {cmd::Add, cmd::Change, cmd::Delete, cmd::Find, cmd::FileNameOrder}) EXPECT_FALSE(Grayed(id)) << id;
  EXPECT_TRUE(Grayed(cmd::MapOrder));
}

}  // namespace

// ---- Catalogs named at start -------------------------------------------------

TEST_F(MainFrameTest, NamedCatalogsAtFirstStartTakeThePlaceOfTheEmptyWindow) {
  dir.Write("A.QRV", "A        TXT A01\r\n");
  frame.SetUpFrame({dir / "BOOKS.QRV", dir / "A.QRV", dir / "NEW.QRV"});
  ASSERT_EQ(screen.ChildCountOnScreen(), 3u);
  const std::vector<catalog::CatalogWindow*> windows = frame.Children();
  EXPECT_EQ(windows[0]->GetFileName(), dir / "BOOKS.QRV");
  EXPECT_EQ(windows[0]->GetLastRow(), 1);
  EXPECT_EQ(windows[1]->GetLastRow(), 0);
  // A file that is not there opens empty under its name, as Open does.
  EXPECT_EQ(windows[2]->GetFileName(), dir / "NEW.QRV");
  EXPECT_EQ(windows[2]->GetLastRow(), -1);
  EXPECT_EQ(screen.ChildAt(2)->Caption(), dir / "NEW.QRV");
  // The first is made maximized like the empty window; the others follow it
  // on the screen as any window made after a maximized one.
  EXPECT_EQ(screen.ChildAt(0)->State(), ShowState::Maximized);
  EXPECT_NE(windows[0]->Style() & catalog::WS_MAXIMIZE, 0u);
  EXPECT_EQ(screen.ChildAt(1)->State(), ShowState::Normal);
  // Each opened catalog becomes active in turn, which leaves the last name given on top.
  EXPECT_EQ(frame.ActiveCatalogWindow(), windows[2]);
  for (int id : kWindowCommands) EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(MainFrameTest, NamedCatalogsOpenAfterTheWindowsOfTheSettings) {
  // Sets the settings path for this test and puts the default identity back in its destructor, so
  // even an ASSERT that leaves the test early cannot make later tests read this settings file.
  struct SettingsHere {
    explicit SettingsHere(const std::string& path) {
      platform::ProgramIdentity id;
      id.SettingsPath = path;
      platform::SetIdentity(id);
    }
    ~SettingsHere() { platform::SetIdentity({}); }
  } settings(dir / "QORVELW.SET");
  // Has to come before the first frame closes, because Close writes the windows as typed records
  // and an object of an unregistered class cannot be written.
  RegisterStreamTypesOnce();
  {
    FakeFrame firstScreen;
    app::MainFrame first;
    first.Attach(&firstScreen);
    // This first run exists to leave a settings file with one window on BOOKS. Its frame and
    // screen are gone before the second run reads that file.
    first.SetUpFrame({dir / "BOOKS.QRV"});
    ASSERT_TRUE(first.Close());
  }
  ASSERT_TRUE(dir.Exists("QORVELW.SET"));

  dir.Write("A.QRV", "A        TXT A01\r\n");
  frame.SetUpFrame({dir / "A.QRV"});
  ASSERT_EQ(screen.ChildCountOnScreen(), 2u);
  EXPECT_EQ(frame.Children()[0]->GetFileName(), dir / "BOOKS.QRV");
  EXPECT_EQ(frame.Children()[1]->GetFileName(), dir / "A.QRV");
  EXPECT_EQ(screen.ChildAt(1)->State(), ShowState::Normal);
  EXPECT_EQ(frame.ActiveCatalogWindow(), frame.Children()[1]);
}

TEST_F(MainFrameTest, ANamedCatalogWhosePathIsTooLongIsRefusedLikeInTheOpenDialog) {
  // The path has 1 + 79 + 6 = 86 characters. The refusal concerns this name alone: the next one
  // still opens, and no empty window takes the refused one's place.
  const std::string tooLong = "/" + std::string(79, 'D') + "/X.QRV";
  MessageBoxScript boxes;
  frame.SetUpFrame({tooLong, dir / "BOOKS.QRV"});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + tooLong + "\rPaths have at most 79 characters.");
  EXPECT_EQ(boxes.Shown()[0].style, MB_OK | MB_ICONHAND);
  ASSERT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(frame.Children()[0]->GetFileName(), dir / "BOOKS.QRV");
}

// The names on qorvelw's command line, made full paths as the program makes
// them, at 79 characters and one more; typed in full or relative to the
// working directory.
TEST_F(MainFrameTest, NamedCatalogsOf79CharactersOpenAnd80AreRefused) {
  // The sizes below are unsigned, so a longer directory could make the subtraction wrap round to a
  // huge length. Below 60 at least 79 - 59 - 4 = 16 characters remain for the name.
  ASSERT_LT((dir / "").size(), 60u) << "the temporary directory is too long for the length cases";
  // With a directory of 20 characters, closing slash included, this gives 55 letters, and 20 + 55
  // + 4 for the extension makes 79. One more n makes 80.
  const std::string room(79 - (dir / "").size() - 4, 'n');
  const std::string name79 = room + ".QRV";
  const std::string name80 = room + "n.QRV";
  dir.Write(name79, "README   TXT A01\r\n");
  // The longer file exists too, so only its length can be the reason for the refusal.
  dir.Write(name80, "README   TXT A01\r\n");
  ::mkdir((dir / "sub").c_str(), 0755);
  struct Case {
    const char* what;
    std::string typed;
    std::size_t full;
  } cases[] = {
      {"full, 79", dir / name79, 79},
      {"full, 80", dir / name80, 80},
      {"relative, 79", name79, 79},
      {"relative, 80", name80, 80},
      {"relative through .., 79", "sub/../" + name79, 79},
      {"relative through .., 80", "sub/../" + name80, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = app::ExpandPath(c.typed, dir.Path());
    // The limit applies to the expanded path, not to what was typed. This check makes sure that
    // every way of typing the name really arrives at 79 or 80.
    ASSERT_EQ(path.size(), c.full);
    MessageBoxScript boxes;
    FakeFrame s;
    app::MainFrame f;
    f.Attach(&s);
    f.SetUpFrame({path, dir / "BOOKS.QRV"});
    // BOOKS follows the tested name and opens in both cases, so it is the last child whether there
    // are two windows or one.
    const std::size_t windows = c.full == 79 ? 2 : 1;
    ASSERT_EQ(s.ChildCountOnScreen(), windows);
    EXPECT_EQ(f.Children().back()->GetFileName(), dir / "BOOKS.QRV");
    if (c.full == 79) {
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_EQ(f.Children()[0]->GetFileName(), path);
      EXPECT_EQ(f.Children()[0]->GetLastRow(), 0);  // read
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + path + "\rPaths have at most 79 characters.");
  }
}

// A named catalog that cannot be read gets what the Open command shows for
// the same file, and its window keeps what was read, as after Open.
TEST_F(MainFrameTest, ANamedCatalogThatCannotBeReadGetsTheMessagesOfOpen) {
  struct Case {
    const char* what;
    // How many bytes are delivered before reading fails. 18 is exactly the length of the first
    // catalog line, so that entry arrives whole and the second does not.
    std::size_t failReadAfter;
  } cases[] = {
      {"reading fails at once", 0},
      {"reading fails after the first line", 18},
  };
  for (const Case& c : cases) {
    struct Outcome {
      std::vector<std::string> boxes;
      std::size_t windows = 0;
      // -2 stands for no window at all, because -1 is already what an empty window reports.
      int lastRow = -2;
    };
    // Does the same work both ways, on fresh files, screen and frame each time, and returns what
    // the user would see. The Open run supplies the expected values, so the test holds for
    // whatever rows Open keeps.
    auto run = [&](bool atStart) {
      testing_support::MemoryFiles files;
      files.files["/c/BOOKS.QRV"] = "README   TXT A01\r\nAUTOEXEC BAT B12\r\n";
      files.files["/c/BOOKS.MAP"] = "A01 Tax papers\r\nB12 Boot disks\r\n";
      files.failReadAfter = c.failReadAfter;
      FakeFrame s;
      app::MainFrame f;
      f.Attach(&s);
      MessageBoxScript boxes;
      if (atStart) {
        f.SetUpFrame({"/c/BOOKS.QRV"});
      } else {
        f.SetUpFrame();
        dialogs.Choose("/c/BOOKS.QRV");
        f.Command(cmd::Open);
      }
      Outcome o;
      for (const auto& box : boxes.Shown()) o.boxes.push_back(box.text);
      o.windows = s.ChildCountOnScreen();
      if (!f.Children().empty()) o.lastRow = f.Children()[0]->GetLastRow();
      return o;
    };
    const Outcome byOpen = run(false);
    const Outcome atStart = run(true);
    ASSERT_EQ(byOpen.boxes.size(), 2u) << c.what;  // the catalog's and its map file's
    EXPECT_EQ(byOpen.boxes[0], "Error reading file\r/c/BOOKS.QRV") << c.what;
    EXPECT_EQ(atStart.boxes, byOpen.boxes) << c.what;
    EXPECT_EQ(atStart.windows, 1u) << c.what;
    EXPECT_EQ(atStart.lastRow, byOpen.lastRow) << c.what;
  }
}

TEST_F(MainFrameTest, WhenEveryNamedCatalogIsRefusedTheFirstStartIsAsWithoutThem) {
  MessageBoxScript boxes;
  // A slash and 80 letters make 81 characters, over the limit of 79. With no name left to open,
  // the frame falls back to the empty maximized window.
  frame.SetUpFrame({"/" + std::string(80, 'D')});
  EXPECT_EQ(boxes.Shown().size(), 1u);
  ASSERT_EQ(screen.ChildCountOnScreen(), 1u);
  EXPECT_EQ(screen.ChildAt(0)->Caption(), "no name");
  EXPECT_EQ(screen.ChildAt(0)->State(), ShowState::Maximized);
}

// ---- Names from the command line and from later starts --------------------------

TEST_F(MainFrameTest, ADirectoryOrADeviceNamedIsRefusedWithAMessageAndNoWindow) {
  std::filesystem::create_directory(dir / "sub");
  // Opening a pipe for reading waits until someone writes to it, so the name has to be refused by
  // its kind before it is opened; otherwise the test would hang here.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {dir / "sub", "Not a catalog file\r" + (dir / "sub") + "\rThis is a directory."},
      {"/dev/null", "Not a catalog file\r/dev/null\rThis is a device, not a file."},
      {dir / "pipe", "Not a catalog file\r" + (dir / "pipe") + "\rThis is a device, not a file."},
  };
  for (const Case& c : cases) {
    FakeFrame s;
    app::MainFrame f;
    f.Attach(&s);
    MessageBoxScript boxes;
    // At start the refused name leaves the first start as it is without it.
    f.SetUpFrame({c.path});
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.path;
    EXPECT_EQ(boxes.Shown()[0].text, c.message);
    EXPECT_EQ(boxes.Shown()[0].style, MB_OK | MB_ICONHAND);
    ASSERT_EQ(s.ChildCountOnScreen(), 1u) << c.path;
    EXPECT_EQ(s.ChildAt(0)->Caption(), "no name");
    // Handed over by a later start: a message, and no window for it.
    EXPECT_TRUE(f.OpenNames({c.path, dir / "BOOKS.QRV"}));
    EXPECT_EQ(boxes.Shown().size(), 2u) << c.path;
    ASSERT_EQ(s.ChildCountOnScreen(), 2u) << c.path;
    EXPECT_EQ(f.Children()[1]->GetFileName(), dir / "BOOKS.QRV");
  }
}

TEST_F(MainFrameTest, ANameShownAlreadyActivatesItsWindowAndANameTwiceOpensOnce) {
  dir.Write("A.QRV", "A        TXT A01\r\n");
  // The links give one file several names, so comparing path strings would not find the window
  // that already shows it.
  std::filesystem::create_symlink(dir / "BOOKS.QRV", dir / "LINK.QRV");
  std::filesystem::create_hard_link(dir / "A.QRV", dir / "HARD.QRV");
  // The third name repeats the first: it adds no window but activates the one that is there, so
  // window 0 ends up active instead of the A.QRV window opened after it.
  frame.SetUpFrame({dir / "BOOKS.QRV", dir / "A.QRV", dir / "BOOKS.QRV"});
  ASSERT_EQ(screen.ChildCountOnScreen(), 2u);
  const std::vector<catalog::CatalogWindow*> windows = frame.Children();
  EXPECT_EQ(frame.ActiveCatalogWindow(), windows[0]);  // the last name given

  struct Case {
    std::vector<std::string> names;
    std::size_t windows;
    std::string active;  // the file of the active window
  };
  // The cases run one after another on the same frame, so the counts build on each other: two
  // windows until NEW.QRV adds the third, then three for the rest. The empty list is still taken
  // and leaves the active window as it was.
  const Case cases[] = {
      {{dir / "A.QRV"}, 2, dir / "A.QRV"},
      {{dir / "LINK.QRV"}, 2, dir / "BOOKS.QRV"},  // another name of the same file
      {{dir / "HARD.QRV"}, 2, dir / "A.QRV"},
      {{dir / "NEW.QRV", dir / "NEW.QRV"}, 3, dir / "NEW.QRV"},  // not there: once, under its name
      {{dir / "BOOKS.QRV", dir / "NEW.QRV"}, 3, dir / "NEW.QRV"},
      {{}, 3, dir / "NEW.QRV"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(frame.OpenNames(c.names));
    EXPECT_EQ(screen.ChildCountOnScreen(), c.windows) << c.active;
    ASSERT_NE(frame.ActiveCatalogWindow(), nullptr);
    EXPECT_EQ(frame.ActiveCatalogWindow()->GetFileName(), c.active);
  }
}

TEST_F(MainFrameTest, NamesHandedOverAfterTheEndAreNotTaken) {
  platform::ProgramIdentity id;
  // Close needs a place to write the settings, and the registered types to write them with. The
  // default identity is put back at the end so that later tests start without this file.
  id.SettingsPath = dir / "QORVELW.SET";
  platform::SetIdentity(id);
  RegisterStreamTypesOnce();
  Start();
  ASSERT_TRUE(frame.Close());
  // After a successful Close the frame answers false, which tells the caller that these names were
  // not opened here.
  EXPECT_FALSE(frame.OpenNames({dir / "BOOKS.QRV"}));
  EXPECT_EQ(screen.ChildCountOnScreen(), 0u);
  platform::SetIdentity({});
}

TEST_F(MainFrameTest, TheTableKeysAreEveryPressTheTableOrTheMdiKeysTake) {
  const std::vector<KeyStroke> keys = frame.TableKeys();
  // Compares the key code and the three modifiers but not the character, so the character values
  // in the lookups below do not affect the result.
  auto has = [&](KeyStroke k) {
    return std::any_of(keys.begin(), keys.end(), [&](const KeyStroke& t) {
      return t.VirtualKey == k.VirtualKey && t.Ctrl == k.Ctrl && t.Alt == k.Alt && t.Shift == k.Shift;
    });
  };
  // Entries that match by key can be looked up as they stand. The others match by character, so
  // TableKeys has to list the presses that produce it: 14 comes from Ctrl+N with or without Shift,
  // and both must be there.
  for (const app::Accelerator& a : app::Accelerators100())
    if (a.Match == app::Accelerator::Kind::Key)
      EXPECT_TRUE(has(KeyStroke{a.Code, a.Ctrl, a.Alt, a.Shift, 0})) << a.Code;
  // The presses that produce the characters of the table's character entries.
  EXPECT_TRUE(has(KeyStroke{'N', true, false, false, 14}));
  EXPECT_TRUE(has(KeyStroke{'N', true, false, true, 14}));
  EXPECT_TRUE(has(KeyStroke{'M', true, false, false, 13}));
  EXPECT_TRUE(has(KeyStroke{VK_RETURN, false, false, true, 13}));
  // The MDI keys Ctrl+F4 and Ctrl+F6 are checked by name, in addition to the entries of the
  // accelerator table.
  EXPECT_TRUE(has(KeyStroke{VK_F4, true, false, false, 0}));
  EXPECT_TRUE(has(KeyStroke{VK_F6, true, false, false, 0}));
  EXPECT_FALSE(has(KeyStroke{VK_DOWN, false, false, false, 0}));
  EXPECT_FALSE(has(KeyStroke{'X', false, false, false, 'x'}));
}
