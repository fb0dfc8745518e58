// The settings file: its exact bytes, reading it back into windows, and what
// happens with missing, foreign, damaged and unwritable files.

#include "app/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/stream_types.h"
#include "catalog/catalog_window.h"
#include "catalog/command_ids.h"
#include "platform/file_service.h"
#include "platform/program_identity.h"
#include "platform/virtual_keys.h"
#include "tests/support/busy_recorder.h"
#include "tests/support/fake_frame.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/forwarding_files.h"
#include "tests/support/message_box_script.h"
#include "tests/support/temp_dir.h"

namespace {

// The real files, all read on the thread that asks (no reading ahead).
class ThisThreadFiles final : public testing_support::ForwardingFiles {
 public:
  ThisThreadFiles() : ForwardingFiles(platform::Files()), previous_(platform::SetFileService(this)) {}
  ~ThisThreadFiles() override { platform::SetFileService(previous_); }

 private:
  platform::FileService* previous_;
};

using catalog::CatalogWindow;
using platform::ShowState;
using testing_support::FakeFrame;
using testing_support::FileDialogScript;
using testing_support::MessageBoxScript;
using testing_support::TempDir;

// 22 bytes with the closing 0x1A, the old DOS end-of-text mark. In the file a 16-bit length stands
// before it.
const std::string kSignature = std::string("QORVELW v1.6 settings") + '\x1A';

// Little-endian bytes, as the file holds them.
struct Bytes {
  std::string s;
  // Keeps the low 8 bits only, so callers may pass negative or larger values. Each method returns
  // the object itself, so that a record can be written as one chain.
  Bytes& U8(int v) { return s.push_back(static_cast<char>(v & 0xFF)), *this; }
  // Low byte first: 10055 is 0x2747 and becomes 47 27. Negative values work as well, and -32768
  // becomes 00 80.
  Bytes& I16(int v) { return U8(v).U8(v >> 8); }
  // The low half goes first, so the style 0x04300000 becomes 00 00 30 04.
  Bytes& U32(std::uint32_t v) { return I16(static_cast<int>(v & 0xFFFF)).I16(static_cast<int>(v >> 16)); }
  // A 16-bit length and then the text, with no zero at the end.
  Bytes& Str(const std::string& t) { return I16(static_cast<int>(t.size())), s += t, *this; }
  // A zero-terminated text in a field of n bytes.
  Bytes& Field(const std::string& t, std::size_t n) {
    // The text must not be longer than n, or the unsigned subtraction wraps round. A text of
    // exactly n bytes is allowed and leaves no room for the zero, which the test of the 80-byte
    // name makes use of.
    s += t;
    s.append(n - t.size(), '\0');
    return *this;
  }
};

// The defaults describe an ordinary window that was never placed: -32768 in x and width, 0 in y
// and height. The style gains 0x01000000 when maximized and 0x20000000 when minimized. A record
// whose flags lack the bit 0x04 is read, but no window is made for it.
struct Record {
  std::string title;
  std::uint32_t style = 0x04300000;
  int order = 1;
  int x = -32768, y = 0, width = -32768, height = 0;
  int iconic = 0;
  std::string fileName;
  int flags = 0x0C;
};

// A catalog window's record as the program writes it: 183 bytes and the title.
// inner: the record of one inner window, or none; scroller: the bytes of the
// scroller reference in place of none.
std::string CatalogRecord(const Record& r, const std::string& inner = "", const std::string& scroller = "") {
  Bytes b;
  b.I16(10055).I16(0).U8(r.flags).I16(r.order).I16(inner.empty() ? 0 : 1);
  b.s += inner;
  b.Str(r.title).U32(r.style).U32(0);
  b.I16(r.x).I16(r.y).I16(r.width).I16(r.height).U32(0).I16(0);
  if (scroller.empty())
    b.I16(0);
  else
    b.s += scroller;
  b.I16(1050).I16(15).I16(0).I16(0).I16(0).I16(0);  // LOGFONT: height 15, the rest 0
  b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).Field("Courier", 32);
  b.I16(1).I16(1).U8(0);                  // cell never measured, not selected
  b.I16(0).I16(0).I16(-1).I16(0).I16(0);  // rows and columns reset, no collection
  b.U8(r.iconic).Field(r.fileName, 80);
  return b.s;
}

std::string File(const std::vector<Record>& records, const std::string& signature = kSignature) {
  Bytes b;
  // The count stands before the records, so a file without windows is just the signature and a
  // zero count.
  b.Str(signature).I16(static_cast<int>(records.size()));
  for (const Record& r : records) b.s += CatalogRecord(r);
  return b.s;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static keeps a repeated run of the suite from registering the types again, which would
    // stop the program.
    static const bool registered = (app::RegisterStreamTypes(), true);
    (void)registered;
  }
  // Sends the settings into the temporary directory, so a test neither reads nor overwrites those
  // of a real installation. The destructor takes the path away again.
  SettingsFileTest() {
    platform::ProgramIdentity id;
    id.SettingsPath = dir / "QORVELW.SET";
    platform::SetIdentity(id);
    dir.Write("BOOKS.QRV", "README   TXT A01\r\nAUTOEXEC BAT B12\r\n");
    dir.Write("BOOKS.MAP", "A01 Tax papers\r\n");
  }
  ~SettingsFileTest() override { platform::SetIdentity({}); }

  // A frame on a screen of its own.
  struct Run {
    // The screen is declared before the frame, so it outlives the frame attached to it. Two runs
    // in one test share nothing but the files on disk.
    Run() { frame.Attach(&screen); }
    FakeFrame screen;
    app::MainFrame frame;
  };

  CatalogWindow* OpenBooks(app::MainFrame& frame) {
    CatalogWindow* w = frame.MakeCatalogWindow();
    // The answer must be waiting before OpenCommand, which shows the dialog and reads the file
    // before it returns.
    dialogs.Choose(dir / "BOOKS.QRV");
    w->OpenCommand();
    return w;
  }

  TempDir dir;
  FileDialogScript dialogs;
};

TEST_F(SettingsFileTest, WritesTheSignatureAndOneRecordPerWindowInChildOrder) {
  const std::string books = dir / "BOOKS.QRV";
  for (const bool firstOnTop : {false, true}) {
    Run run;
    CatalogWindow* a = OpenBooks(run.frame);
    run.frame.MakeCatalogWindow(/*maximized=*/true);
    if (firstOnTop) a->Child()->Activate();
    app::SaveSettings(run.frame);
    EXPECT_EQ(dir.Read("QORVELW.SET"), File({{books, 0x04300000, firstOnTop ? 2 : 1, -32768, 0, -32768, 0, 0, books},
                                             {"no name", 0x05300000, firstOnTop ? 1 : 2, -32768, 0, -32768, 0, 0, ""}}))
        << "first on top: " << firstOnTop;
  }
}

TEST_F(SettingsFileTest, MinimizedAndPlacedWindowsKeepTheirStateAndNormalPlace) {
  Run run;
  CatalogWindow* w = OpenBooks(run.frame);
  w->SetModified(true);
  platform::MdiChild* child = w->Child();
  static_cast<testing_support::FakeChild*>(child)->Minimize();
  // The record keeps the normal place the window had.
  run.frame.Children()[0]->SetPlacement(0, 0, 0, 0);
  app::SaveSettings(run.frame);
  const std::string books = dir / "BOOKS.QRV";
  EXPECT_EQ(dir.Read("QORVELW.SET"), File({{"<" + books + ">", 0x24300000, 1, -32768, 0, -32768, 0, 1, books}}));
}

TEST_F(SettingsFileTest, ReadBackTheWindowsComeBackInOrderWithTheirCatalogs) {
  const std::string books = dir / "BOOKS.QRV";
  // The creation numbers run against the order of the records, so the test can tell the two orders
  // apart. The first caption is one that no longer fits its file name.
  dir.Write("QORVELW.SET", File({{"old caption", 0x04300000, 2, 10, 20, 300, 200, 0, books},
                                 {"no name", 0x24300000, 1, -32768, 0, -32768, 0, 1, ""}}));
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  ASSERT_EQ(run.frame.Children().size(), 2u);
  EXPECT_EQ(run.frame.ChildCount(), 2);
  CatalogWindow* first = run.frame.Children()[0];
  CatalogWindow* second = run.frame.Children()[1];
  // Made by creation order: the second record first, so the first ends on top.
  EXPECT_EQ(run.screen.ChildAt(0), second->Child());
  EXPECT_EQ(run.screen.ActiveChild(), first->Child());
  EXPECT_EQ(first->Child()->State(), ShowState::Normal);
  EXPECT_EQ(first->Child()->NormalPlacement(), (platform::Placement{10, 20, 300, 200}));
  // The caption is made anew from the file name; the stored one is not used.
  EXPECT_EQ(first->Child()->Caption(), books);
  // The catalog is read again from disk and sorted by file name, so AUTOEXEC comes before README
  // although it stands second in the file. B12 has no line in the map file, so its text ends after
  // the space.
  EXPECT_EQ(first->GetLine(0), "AUTOEXEC BAT B12 ");
  EXPECT_EQ(first->GetLine(1), "README   TXT A01 Tax papers");
  // Loading the catalog and setting its caption must not count as a change, or closing would ask
  // to save.
  EXPECT_FALSE(first->IsModified());
  EXPECT_EQ(first->GetFont().LogFont.lfHeight, 15);

  EXPECT_EQ(second->Child()->State(), ShowState::Minimized);
  EXPECT_TRUE(second->IsIconic());
  EXPECT_EQ(second->Child()->Caption(), "no name");
  EXPECT_EQ(second->Entries()->Count(), 0);
}

// Windows are made by creation order from 1 up, the first of equal numbers
// only, until a number is missing; then those without a number. The others
// are dropped.
TEST_F(SettingsFileTest, WindowsAreMadeByCreationOrderUpToTheFirstGap) {
  // Numbers 1, 2 and 3 are found in records 1, 3 and 0. Number 4 is missing, which ends the count,
  // and record 2 without a number follows. Record 4 repeats number 2 and record 5 lies beyond the
  // gap, so both are dropped.
  const int orders[] = {3, 1, 0, 2, 2, 5};
  std::vector<Record> records;
  // Ten times the index goes into x, so that a window can be traced back to its record by its
  // place.
  for (int i = 0; i < 6; ++i) records.push_back({"w", 0x04300000, orders[i], 10 * i, 0, 300, 200, 0, ""});
  dir.Write("QORVELW.SET", File(records));
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  std::vector<int> made;  // records by the order their windows were made in
  for (std::size_t i = 0; i < run.screen.ChildCountOnScreen(); ++i)
    made.push_back(run.screen.ChildAt(i)->NormalPlacement().X / 10);
  EXPECT_EQ(made, (std::vector<int>{1, 3, 0, 2}));
  std::vector<int> kept;  // the frame's child order stays the file's
  for (CatalogWindow* w : run.frame.Children()) kept.push_back(w->X() / 10);
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(run.frame.ChildCount(), 4);
}

TEST_F(SettingsFileTest, WhatIsWrittenReadsBackTheSame) {
  {
    // The block destroys the first frame, so everything the second one knows has come through the
    // file.
    Run run;
    OpenBooks(run.frame);
    run.frame.MakeCatalogWindow(true);
    app::SaveSettings(run.frame);
  }
  const std::string written = dir.Read("QORVELW.SET");
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  ASSERT_EQ(run.frame.Children().size(), 2u);
  // The maximized window was made last and was active, and it comes back in both roles.
  EXPECT_EQ(run.frame.Children()[1]->Child()->State(), ShowState::Maximized);
  EXPECT_EQ(run.screen.ActiveChild(), run.frame.Children()[1]->Child());
  app::SaveSettings(run.frame);
  // A second save gives the same bytes, so reading loses nothing that writing stores.
  EXPECT_EQ(dir.Read("QORVELW.SET"), written);
}

TEST_F(SettingsFileTest, LoadOutcomes) {
  const std::string path = dir / "QORVELW.SET";
  const std::string good = CatalogRecord({"a", 0x04300000, 1, -32768, 0, -32768, 0, 0, ""});
  struct Case {
    const char* what;
    bool write;
    std::string bytes;
    bool loaded;
    std::size_t windows;
    std::string message;  // empty: none
  } cases[] = {
      {"no file", false, "", false, 0, ""},
      {"another program's file", true, File({{}}, std::string("ARCHIV2 v1.6 settings") + '\x1A'), true, 0, ""},
      {"an empty signature", true, Bytes().I16(0).s + "junk", true, 0, ""},
      {"no windows", true, File({}), true, 0, ""},
      {"zero bytes", true, "", false, 0, "Unable to load setup file\r" + path + "\r-3(0) Read beyond end of stream"},
      {"an unregistered type after a good record", true, Bytes().Str(kSignature).I16(2).s + good + Bytes().I16(4242).s,
       false, 1, "Unable to load setup file\r" + path + "\r-5(4242) Get of unregistered object type"},
      {"a font where a window must stand", true, Bytes().Str(kSignature).I16(1).I16(1050).s + std::string(55, '\0'),
       false, 0, "Unable to load setup file\r" + path + "\r-5(1050) Get of unregistered object type"},
      {"cut off in the second record", true, Bytes().Str(kSignature).I16(2).s + good + good.substr(0, 100), false, 1,
       "Unable to load setup file\r" + path + "\r-3(0) Read beyond end of stream"},
      {"a window inside a window", true,
       Bytes().Str(kSignature).I16(1).s +
           CatalogRecord({"outer", 0x04300000, 1, -32768, 0, -32768, 0, 0, "", 0x0C},
                         CatalogRecord({"inner", 0x04300000, 2, -32768, 0, -32768, 0, 0, "", 0x0C})),
       true, 1, ""},
      {"a window where the scroller stands", true,
       Bytes().Str(kSignature).I16(1).s +
           CatalogRecord({"outer", 0x04300000, 1, -32768, 0, -32768, 0, 0, "", 0x0C}, "", good),
       false, 0, "Unable to load setup file\r" + path + "\r-5(10055) Get of unregistered object type"},
      {"a window that is not to be made", true, File({{"a", 0x04300000, 1, -32768, 0, -32768, 0, 0, "", 0x08}}), true,
       0, ""},
  };
  for (const Case& c : cases) {
    std::remove(path.c_str());
    if (c.write) dir.Write("QORVELW.SET", c.bytes);
    MessageBoxScript boxes;
    Run run;
    EXPECT_EQ(app::LoadSettings(run.frame), c.loaded) << c.what;
    EXPECT_EQ(run.frame.Children().size(), c.windows) << c.what;
    EXPECT_EQ(run.screen.ChildCountOnScreen(), c.windows) << c.what;
    EXPECT_EQ(run.frame.ChildCount(), static_cast<std::int16_t>(c.windows)) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Shown().empty()) << c.what;
    } else {
      ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
      EXPECT_EQ(boxes.Shown()[0].text, c.message) << c.what;
      EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    }
  }
}

TEST_F(SettingsFileTest, StartUpWithAndWithoutSettings) {
  {
    Run run;  // no file: one empty maximized window
    run.frame.SetUpFrame();
    ASSERT_EQ(run.screen.ChildCountOnScreen(), 1u);
    EXPECT_EQ(run.screen.ChildAt(0)->State(), ShowState::Maximized);
  }
  // An existing file with no windows is a valid state, and the start must respect it. The empty
  // maximized window is made only when there is nothing to load.
  dir.Write("QORVELW.SET", File({}));
  Run run;  // a file without windows: none, and the commands that need one grayed
  run.frame.SetUpFrame();
  EXPECT_EQ(run.screen.ChildCountOnScreen(), 0u);
  // 24333 is Save, which needs a window.
  EXPECT_TRUE(run.screen.IsMenuItemGrayed(24333));
}

TEST_F(SettingsFileTest, ACatalogThatIsGoneComesBackEmptyUnderItsName) {
  const std::string gone = dir / "GONE.QRV";
  dir.Write("QORVELW.SET", File({{gone, 0x04300000, 1, -32768, 0, -32768, 0, 0, gone}}));
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  ASSERT_EQ(run.frame.Children().size(), 1u);
  // A missing catalog does not fail the load: the window is made with no entries and keeps its
  // stored name.
  EXPECT_EQ(run.frame.Children()[0]->Entries()->Count(), 0);
  EXPECT_EQ(run.frame.Children()[0]->Child()->Caption(), gone);
}

// A stored name is bytes: one that is not UTF-8 (a Latin-1 name) reopens that
// very file, and saving writes it back there, with no file of another name.
TEST_F(SettingsFileTest, AStoredNameThatIsNotUtf8ReopensAndSavesThatFile) {
  // The byte E9 is an e with an acute accent in Latin-1 and is not valid UTF-8 before a full stop.
  // The name must pass through as bytes, with no conversion on the way.
  const std::string latin1 = dir / "caf\xe9.QRV";
  dir.Write("caf\xe9.QRV", "README   TXT A01\r\nAUTOEXEC BAT B12\r\n");
  dir.Write("caf\xe9.MAP", "A01 Caf\xe9 papers\r\n");
  dir.Write("QORVELW.SET", File({{latin1, 0x04300000, 1, -32768, 0, -32768, 0, 0, latin1}}));
  MessageBoxScript boxes;
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  ASSERT_EQ(run.frame.Children().size(), 1u);
  CatalogWindow* w = run.frame.Children()[0];
  EXPECT_EQ(w->GetFileName(), latin1);
  EXPECT_EQ(w->Child()->Caption(), latin1);
  // The map file's name is derived from the catalog's, so the odd byte has to survive there too,
  // and again in the text that was read.
  EXPECT_EQ(w->GetLine(1), "README   TXT A01 Caf\xe9 papers");
  w->SaveCommand();
  EXPECT_TRUE(boxes.Shown().empty());
  // The entries come back sorted by file name, the reverse of how they were written above. This
  // proves that the save reached this very file.
  EXPECT_EQ(dir.Read("caf\xe9.QRV"), "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\n");
  app::SaveSettings(run.frame);
  EXPECT_EQ(dir.Read("QORVELW.SET"), File({{latin1, 0x04300000, 1, -32768, 0, -32768, 0, 0, latin1}}));
  // EF BF BD is the UTF-8 form of the replacement character. A conversion that lost the byte would
  // have made a file of this name.
  EXPECT_FALSE(platform::Files().EntryExists(dir / "caf\xef\xbf\xbd.QRV"));
}

// The name field holds 79 bytes and a zero; a name that fills all 80 bytes
// names no file the program could have written, and cutting it would name
// another one.
TEST_F(SettingsFileTest, AStoredNameThatDoesNotFitIsRefusedNotCut) {
  for (const std::size_t length : {std::size_t{79}, std::size_t{80}}) {
    std::string name = dir / "";
    // Pads with N up to the wanted length; the 4 is for the extension. With a directory of 20
    // bytes, its slash included, a length of 79 takes 55 letters. The directory must be short
    // enough to leave room, or the subtraction wraps round.
    name += std::string(length - name.size() - 4, 'N') + ".QRV";
    ASSERT_EQ(name.size(), length);
    // The offset skips the directory and its slash, as Write takes a name inside the directory.
    dir.Write(name.substr(dir.Path().size() + 1), "README   TXT A01\r\n");
    // The same name without its last letter. If the 80-byte name were cut to 79 it would lead to
    // this file, so it must exist for the mistake to show.
    dir.Write(name.substr(dir.Path().size() + 1, name.size() - dir.Path().size() - 2), "README   TXT A01\r\n");
    dir.Write("QORVELW.SET", File({{"cut", 0x04300000, 1, -32768, 0, -32768, 0, 0, name},
                                   {"no name", 0x04300000, 2, -32768, 0, -32768, 0, 0, ""}}));
    MessageBoxScript boxes;
    Run run;
    EXPECT_TRUE(app::LoadSettings(run.frame)) << length;
    // 79 bytes still leave room for the closing zero, so this window comes back whole. At 80 the
    // field is full and has no zero.
    if (length == 79) {
      ASSERT_EQ(run.frame.Children().size(), 2u);
      EXPECT_EQ(run.frame.Children()[0]->GetFileName(), name);
      EXPECT_EQ(run.frame.Children()[0]->Entries()->Count(), 1);
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    // The other window still comes back.
    ASSERT_EQ(run.frame.Children().size(), 1u) << length;
    EXPECT_EQ(run.screen.ChildCountOnScreen(), 1u);
    EXPECT_EQ(run.frame.ChildCount(), 1);
    // The empty name shows that the window left is the second record's, so one refused name does
    // not stop the records after it.
    EXPECT_EQ(run.frame.Children()[0]->GetFileName(), "");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + name + "\rPaths have at most 79 characters.");
    EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  }
}

// A record whose name takes the whole 79 characters the field can hold comes
// back as that window and is written again byte for byte; the catalog saved
// from it goes to that very file.
TEST_F(SettingsFileTest, ARecordWithA79CharacterNameIsRestoredAndWrittenAgainTheSame) {
  std::string name = dir / "";
  ASSERT_LT(name.size(), 60u) << "the temporary directory is too long for the length cases";
  name += std::string(79 - name.size() - 4, 'N') + ".QRV";
  ASSERT_EQ(name.size(), 79u);
  dir.Write(name.substr(dir.Path().size() + 1), "ZIP      ZIP A01\r\nREADME   TXT A01\r\n");
  const std::string file = File(
      {{name, 0x04300000, 1, -32768, 0, -32768, 0, 0, name}, {"no name", 0x05300000, 2, -32768, 0, -32768, 0, 0, ""}});
  dir.Write("QORVELW.SET", file);
  MessageBoxScript boxes;
  Run run;
  ASSERT_TRUE(app::LoadSettings(run.frame));
  ASSERT_EQ(run.frame.Children().size(), 2u);
  CatalogWindow* w = run.frame.Children()[0];
  EXPECT_EQ(w->GetFileName(), name);
  EXPECT_EQ(w->Child()->Caption(), name);
  EXPECT_EQ(w->Entries()->Count(), 2);
  EXPECT_TRUE(boxes.Shown().empty());
  w->SaveCommand();
  EXPECT_EQ(dir.Read(name.substr(dir.Path().size() + 1)), "README   TXT A01\r\nZIP      ZIP A01\r\n");
  app::SaveSettings(run.frame);
  EXPECT_EQ(dir.Read("QORVELW.SET"), file);
  EXPECT_TRUE(boxes.Shown().empty());
}

// Reading and writing the settings show the busy pointer around the catalogs'
// own reads; a message comes once that is over.
TEST_F(SettingsFileTest, ReadingAndWritingShowTheBusyPointerBeforeAnyMessage) {
  const std::string set = dir / "QORVELW.SET";
  const std::string books = dir / "BOOKS.QRV";
  testing_support::BusyRecorder busy;
  const platform::MessageBoxOperation previous =
      platform::SetMessageBoxOperation([&](platform::Window*, const std::string& text, const std::string&, unsigned) {
        EXPECT_EQ(busy.depth, 0) << "a box under the busy pointer: " << text;
        busy.Note("box");
        return platform::IDOK;
      });
  const std::string file = File({{books, 0x04300000, 1, -32768, 0, -32768, 0, 0, books}});
  dir.Write("BOOKS.QRV", "README   TXT A01\r\n");  // the size the read expects
  for (const bool ahead : {false, true}) {
    // Read ahead, the catalog's read shows nothing on this thread (it may
    // have been done on the reading thread): only the file's own scope is
    // known for certain, and the box comes after it all the same.
    std::optional<ThisThreadFiles> here;
    if (!ahead) here.emplace();
    for (const bool damaged : {false, true}) {
      busy.events.clear();
      dir.Write("QORVELW.SET", damaged ? file.substr(0, file.size() - 1) : file);
      Run run;
      EXPECT_EQ(app::LoadSettings(run.frame), !damaged);
      std::vector<std::string> expected = {"begin quick " + set};
      if (!damaged && !ahead)
        expected.insert(expected.end(), {"begin reading " + books, "expect 18", "end",  //
                                         "begin reading " + dir / "BOOKS.MAP", "expect 16", "end"});
      expected.push_back("end");
      if (damaged) expected.push_back("box");
      std::vector<std::string> outline = busy.Outline();
      if (ahead && !damaged && outline.size() > 2) outline.erase(outline.begin() + 1, outline.end() - 1);
      EXPECT_EQ(outline, expected) << damaged << ahead;
      busy.events.clear();
      app::SaveSettings(run.frame);
      EXPECT_EQ(busy.Outline(), (std::vector<std::string>{"begin quick " + set, "end"}));
    }
  }
  platform::SetMessageBoxOperation(previous);
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  platform::ProgramIdentity id;
  id.SettingsPath = dir / "missing/QORVELW.SET";
  platform::SetIdentity(id);
  MessageBoxScript boxes;
  Run run;
  run.frame.MakeCatalogWindow();
  app::SaveSettings(run.frame);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "Unable to save setup file\r" + id.SettingsPath + "\r-2(3) Cannot initialize stream");
  EXPECT_EQ(boxes.Shown()[0].owner, &run.screen);
}

}  // namespace

// At start-up the catalogs of windows that nobody sees when the frame comes up
// are read after it came up. Whatever the records have to say comes in the
// order of the file all the same, as when every catalog is read at once: the
// catalogs before the last one with something to say before the frame are
// read before it too.
TEST_F(SettingsFileTest, CatalogsReadAfterTheFirstFrameSayTheirMessagesInTheOrderOfTheFile) {
  // A catalog without a dot whose map path does not fit: a message, no file needed.
  const auto saying = [&](char c) {
    std::string name = dir / "";
    return name + std::string(77 - name.size(), c);
  };
  const std::string s1 = saying('A'), s2 = saying('B');
  const std::string quiet = dir / "BOOKS.QRV";
  std::string tooLong = dir / "";
  tooLong += std::string(80 - tooLong.size() - 4, 'N') + ".QRV";
  const auto mapMessage = [](const std::string& catalog) {
    return "Map file path too long\r" + catalog + ".MAP\rPaths have at most 79 characters.";
  };
  const std::string tooLongMessage = "Path too long\r" + tooLong + "\rPaths have at most 79 characters.";
  const std::string damaged =
      "Unable to load setup file\r" + (dir / "QORVELW.SET") + "\r-3(0) Read beyond end of stream";
  constexpr std::uint32_t kMax = 0x05300000, kNormal = 0x04300000, kMin = 0x24300000;
  struct Case {
    const char* what;
    std::vector<Record> records;
    bool cut;                         // the file ends inside one more record
    std::vector<std::string> before;  // the messages before the frame comes up
    std::vector<std::string> after;   // and once it is there
    std::vector<bool> pending;        // by child, before the frame comes up
  } cases[] = {
      {"the window in view says something: all before the frame",
       {{"a", kMax, 1, 0, 0, 300, 200, 0, s1}, {"b", kMax, 2, 0, 0, 300, 200, 0, s2}},
       false,
       {mapMessage(s1), mapMessage(s2)},
       {},
       {false, false}},
      {"only the hidden one says something: after the frame",
       {{"a", kMax, 1, 0, 0, 300, 200, 0, s1}, {"b", kMax, 2, 0, 0, 300, 200, 0, quiet}},
       false,
       {},
       {mapMessage(s1)},
       {true, false}},
      {"the window in view comes first in the file",
       {{"a", kMax, 2, 0, 0, 300, 200, 0, s1}, {"b", kMax, 1, 0, 0, 300, 200, 0, s2}},
       false,
       {mapMessage(s1)},
       {mapMessage(s2)},
       {false, true}},
      {"a name that does not fit, after a hidden window",
       {{"a", kMax, 1, 0, 0, 300, 200, 0, s1},
        {"cut", kMax, 3, 0, 0, 300, 200, 0, tooLong},
        {"b", kMax, 2, 0, 0, 300, 200, 0, quiet}},
       false,
       {mapMessage(s1), tooLongMessage},
       {},
       {false, false}},
      {"cascaded windows all show",
       {{"a", kNormal, 1, 0, 0, 300, 200, 0, s1}, {"b", kNormal, 2, 20, 20, 300, 200, 0, s2}},
       false,
       {mapMessage(s1), mapMessage(s2)},
       {},
       {false, false}},
      {"a window wholly inside one above it shows nothing",
       {{"a", kNormal, 1, 10, 10, 100, 100, 0, s1}, {"b", kNormal, 2, 0, 0, 300, 200, 0, quiet}},
       false,
       {},
       {mapMessage(s1)},
       {true, false}},
      {"a minimized window on top shows only its caption",
       {{"a", kMax, 1, 0, 0, 300, 200, 0, s1}, {"b", kMin, 2, 0, 0, 300, 200, 1, s2}},
       false,
       {mapMessage(s1)},
       {mapMessage(s2)},
       {false, true}},
      {"a damaged file is reported after every catalog",
       {{"a", kMax, 1, 0, 0, 300, 200, 0, s1}, {"b", kMax, 2, 0, 0, 300, 200, 0, quiet}},
       true,
       {mapMessage(s1), damaged},
       {},
       {false, false}},
  };
  const auto texts = [](const MessageBoxScript& boxes) {
    std::vector<std::string> out;
    for (const auto& b : boxes.Shown()) out.push_back(b.text);
    return out;
  };
  for (const Case& c : cases) {
    std::string bytes = File(c.records);
    if (c.cut) {
      bytes[kSignature.size() + 2] = static_cast<char>(c.records.size() + 1);
      bytes += CatalogRecord(c.records[0]).substr(0, 50);
    }
    dir.Write("QORVELW.SET", bytes);
    std::vector<std::string> atOnce;
    {
      MessageBoxScript boxes;
      Run run;
      app::LoadSettings(run.frame);
      atOnce = texts(boxes);
    }
    MessageBoxScript boxes;
    Run run;
    app::LoadSettings(run.frame, /*hiddenLater=*/true);
    EXPECT_EQ(texts(boxes), c.before) << c.what;
    std::vector<bool> pending;
    for (CatalogWindow* w : run.frame.Children()) pending.push_back(w->CatalogPending());
    EXPECT_EQ(pending, c.pending) << c.what;
    boxes.Clear();
    run.frame.FirstFrameShown();
    EXPECT_EQ(texts(boxes), c.after) << c.what;
    std::vector<std::string> all = c.before;
    all.insert(all.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(all, atOnce) << c.what;
    for (CatalogWindow* w : run.frame.Children()) EXPECT_FALSE(w->CatalogPending()) << c.what;
  }
}

// A window whose catalog waits has its name and caption meanwhile, and the
// catalog is there before any command or key reaches a window; the menu is
// the active window's once they are read.
TEST_F(SettingsFileTest, AWindowWhoseCatalogWaitsHasItBeforeAnyCommand) {
  const std::string books = dir / "BOOKS.QRV";
  dir.Write("QORVELW.SET",
            File({{"a", 0x05300000, 1, 0, 0, 300, 200, 0, books}, {"b", 0x05300000, 2, 0, 0, 300, 200, 0, ""}}));
  for (const bool byKey : {false, true}) {
    Run run;
    ASSERT_TRUE(app::LoadSettings(run.frame, /*hiddenLater=*/true));
    ASSERT_EQ(run.frame.Children().size(), 2u);
    CatalogWindow* hidden = run.frame.Children()[0];
    ASSERT_TRUE(hidden->CatalogPending());
    EXPECT_EQ(hidden->GetFileName(), books);
    EXPECT_EQ(hidden->Child()->Caption(), books);
    EXPECT_EQ(hidden->Entries()->Count(), 0);
    // The active window is the empty one: nothing to find there.
    run.frame.UpdateFrameMenu();
    run.frame.Children()[1]->UpdateMenus();
    if (byKey)
      run.frame.KeyDown(platform::KeyStroke{platform::VK_F6, true, false, false, 0});  // Ctrl+F6
    else
      run.frame.Command(cmd::Tile);
    EXPECT_FALSE(hidden->CatalogPending()) << byKey;
    EXPECT_EQ(hidden->Entries()->Count(), 2) << byKey;
    EXPECT_EQ(hidden->GetLine(1), "README   TXT A01 Tax papers") << byKey;
    if (!byKey) EXPECT_TRUE(run.screen.IsMenuItemGrayed(cmd::Find));
  }
}
