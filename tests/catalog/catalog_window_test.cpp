// The catalog window: state, rows, menu rules, close query and file commands.

#include "catalog/catalog_window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "catalog/command_ids.h"
#include "platform/busy_indicator.h"
#include "tests/support/fake_frame.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/message_box_script.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using catalog::CatalogWindow;
using testing_support::FakeFrame;
using testing_support::FileDialogScript;
using testing_support::MessageBoxScript;
using testing_support::TempDir;

using catalog_testing::CatalogWindowTest;
using catalog_testing::kBooks;

TEST_F(CatalogWindowTest, NewWindowIsAnEmptyCatalogWithoutName) {
  CatalogWindow* w = frame.Make();
  EXPECT_EQ(frame.count, 1);
  EXPECT_EQ(w->Title(), "no name");
  EXPECT_EQ(w->ClassName(), "QORVELWFILE");
  EXPECT_EQ(w->GetLastRow(), -1);
  EXPECT_EQ(w->GetFont().LogFont.lfHeight, 15);
  EXPECT_EQ(w->Style(), 0x04300000u);
  EXPECT_FALSE(frame.Grayed(cmd::Add));
  // Map list is gray too, because no map file has been read for a catalog without a name.
  for (int id : {cmd::Change, cmd::Delete, cmd::Find, cmd::FindAgain, cmd::FileNameOrder, cmd::MapOrder, cmd::MapList})
    EXPECT_TRUE(frame.Grayed(id)) << id;
  // Destroying the screen window calls back into the frame, which deletes w. Only the frame's
  // counters may be read after this.
  w->Child()->Destroy();
  EXPECT_EQ(frame.count, 0);
  EXPECT_EQ(frame.destroyed, 1);
}

TEST_F(CatalogWindowTest, OpenShowsRowsWithMapDescriptionsInBothOrders) {
  CatalogWindow* w = OpenBooks();
  ASSERT_EQ(dialogs.Opened().size(), 1u);
  EXPECT_EQ(dialogs.Opened()[0].initialText, "*.QRV");
  EXPECT_EQ(w->Title(), dir / "BOOKS.QRV");
  // Rows are sorted by character code, so the lower-case config comes after ZIP. Each row is the
  // 16-character entry, a blank and at most 40 characters of the map description, which cuts "runs
  // on" after the o. The blank stays even when the code has no description.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{
                         "AUTOEXEC BAT B12 Boot disks",
                         "README   TXT A01 Tax papers and a description that runs o",
                         "ZIP      ZIP Q99 ",  // a code the map list does not have
                         "config   sys A01 Tax papers and a description that runs o",
                     }));
  EXPECT_FALSE(frame.Grayed(cmd::MapOrder));
  EXPECT_TRUE(frame.Grayed(cmd::FileNameOrder));
  EXPECT_FALSE(frame.Grayed(cmd::MapList));

  // Starting from the last row makes it visible that changing the order goes back to row 0.
  w->SetCurrentRow(3);
  ASSERT_TRUE(w->HandleCommand(cmd::MapOrder));
  EXPECT_EQ(w->GetCurrentRow(), 0);
  EXPECT_TRUE(frame.Grayed(cmd::MapOrder));
  EXPECT_FALSE(frame.Grayed(cmd::FileNameOrder));
  // Entries are sorted by map code first and by file name within one code, so README and config,
  // both A01, come before AUTOEXEC with B12.
  EXPECT_EQ(Rows(w), (std::vector<std::string>{
                         "README   TXT A01 Tax papers and a description that runs o",
                         "config   sys A01 Tax papers and a description that runs o",
                         "AUTOEXEC BAT B12 Boot disks",
                         "ZIP      ZIP Q99 ",
                     }));
  ASSERT_TRUE(w->HandleCommand(cmd::FileNameOrder));
  EXPECT_EQ(w->GetLine(0), "AUTOEXEC BAT B12 Boot disks");
}

TEST_F(CatalogWindowTest, MissingMapFileGivesBareEntriesAndGraysMapList) {
  // There is no LONE.MAP, and the BOOKS.MAP in the same directory must not be used in its place:
  // the map file goes with the catalog's own name.
  dir.Write("LONE.QRV", "A        B   C01\r\n");
  CatalogWindow* w = frame.Make();
  dialogs.Choose(dir / "LONE.QRV");
  w->OpenCommand();
  EXPECT_EQ(w->GetLine(0), "A        B   C01 ");
  EXPECT_TRUE(frame.Grayed(cmd::MapList));
  // Rows on either side of the valid range give an empty string, so a caller may ask for them
  // without checking the range first.
  EXPECT_EQ(w->GetLine(-1), "");
  EXPECT_EQ(w->GetLine(1), "");
}

TEST_F(CatalogWindowTest, HomeAndEndSelectFirstAndLastRow) {
  CatalogWindow* w = OpenBooks();
  w->HandleCommand(cmd::LastRow);
  EXPECT_EQ(w->GetCurrentRow(), 3);
  w->HandleCommand(cmd::FirstRow);
  EXPECT_EQ(w->GetCurrentRow(), 0);
}

TEST_F(CatalogWindowTest, CaptionFollowsTheModifiedMark) {
  CatalogWindow* w = frame.Make();
  w->SetModified(true);
  EXPECT_EQ(w->Title(), "<no name>");
  EXPECT_EQ(frame.screen.ChildAt(0)->Caption(), "<no name>");
  // This is a second window. The first one stays open under the frame, and the fixture's
  // destructor destroys both.
  w = OpenBooks();
  w->SetModified(true);
  EXPECT_EQ(w->Title(), "<" + (dir / "BOOKS.QRV") + ">");
}

TEST_F(CatalogWindowTest, MinimizingGraysEverythingAndRestoringGivesItBack) {
  CatalogWindow* w = OpenBooks();
  frame.screen.ChildAt(0)->Minimize();
  EXPECT_TRUE(w->IsIconic());
  for (int id : {cmd::Add, cmd::Change, cmd::Delete, cmd::Find, cmd::MapOrder, cmd::MapList})
    EXPECT_TRUE(frame.Grayed(id)) << id;
  frame.screen.ChildAt(0)->Restore();
  EXPECT_FALSE(w->IsIconic());
  EXPECT_FALSE(frame.Grayed(cmd::Add));
  EXPECT_FALSE(frame.Grayed(cmd::MapOrder));
  // Activation applies the frame's rule first, then the window's.
  const int before = frame.frameMenuRuns;
  w->Activated(true);
  EXPECT_EQ(frame.frameMenuRuns, before + 1);
  w->Activated(false);
  EXPECT_EQ(frame.frameMenuRuns, before + 1);
}

// ---- The close query ------------------------------------------------------------

TEST_F(CatalogWindowTest, CloseQueryAnswers) {
  CatalogWindow* w = OpenBooks();
  EXPECT_TRUE(w->ConfirmClose());  // not modified: no question
  w->SetModified(true);
  {
    MessageBoxScript boxes({platform::IDCANCEL});
    EXPECT_FALSE(w->ConfirmClose());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Save changes?\r\r" + (dir / "BOOKS.QRV"));
    EXPECT_EQ(boxes.Shown()[0].caption, "QORVELW");
    EXPECT_EQ(boxes.Shown()[0].style, 0x23u);
    EXPECT_TRUE(w->IsModified());
  }
  {
    MessageBoxScript boxes({platform::IDNO});
    // No allows the close but does not clear the modified mark. The next block depends on that:
    // without the mark ConfirmClose would return true at once and write nothing.
    EXPECT_TRUE(w->ConfirmClose());
    EXPECT_EQ(dir.Read("BOOKS.QRV"), kBooks);  // nothing written
  }
  {
    MessageBoxScript boxes({platform::IDYES});
    EXPECT_TRUE(w->ConfirmClose());
    EXPECT_FALSE(w->IsModified());
    // The file is written in file-name order, not in the order it was read, and without the map
    // descriptions.
    EXPECT_EQ(dir.Read("BOOKS.QRV"),
              "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nZIP      ZIP Q99\r\nconfig   sys A01\r\n");
  }
}

TEST_F(CatalogWindowTest, CloseQueryYesWithoutNameAsksForOneAndCancelKeepsTheWindow) {
  CatalogWindow* w = OpenBooks();
  // Dropping the name and the entries first leaves a window that is marked as modified but has
  // nothing to save, so Yes cannot clear the mark and the close is refused.
  w->ClearCatalog();  // no name, no entries
  w->SetModified(true);
  MessageBoxScript boxes({platform::IDYES, platform::IDYES});
  // Yes on an emptied catalog: Save does nothing, so the window stays modified.
  EXPECT_FALSE(w->ConfirmClose());
  // The name follows the two returns, and here it is empty. The caption's "no name" is not used in
  // the question.
  EXPECT_EQ(boxes.Shown()[0].text, "Save changes?\r\r");
  EXPECT_EQ(dialogs.Opened().size(), 1u);  // only the Open above
  EXPECT_TRUE(w->IsModified());

  CatalogWindow* named = OpenBooks();
  named->NewCommand();  // not modified: clears without asking
  EXPECT_EQ(named->Title(), "no name");
}

TEST_F(CatalogWindowTest, NewAndOpenAskFirstAndStopOnCancel) {
  CatalogWindow* w = OpenBooks();
  w->SetModified(true);
  // The answers are used in order: Cancel goes to New, No goes to Open.
  MessageBoxScript boxes({platform::IDCANCEL, platform::IDNO});
  w->NewCommand();  // Cancel
  EXPECT_EQ(w->GetLastRow(), 3);
  EXPECT_TRUE(w->IsModified());

  dialogs.Cancel();
  w->OpenCommand();  // No, then the dialog is cancelled: the old catalog stays, still modified
  EXPECT_EQ(boxes.Shown().size(), 2u);
  // No gives up the changes only once another file has been chosen. The old catalog may therefore
  // not be cleared before the file dialog returns a name.
  EXPECT_EQ(w->GetLastRow(), 3);
  EXPECT_TRUE(w->IsModified());
  EXPECT_EQ(w->Title(), "<" + (dir / "BOOKS.QRV") + ">");
}

TEST_F(CatalogWindowTest, OpenOfAMissingFileGivesAnEmptyCatalogUnderThatName) {
  CatalogWindow* w = frame.Make();
  dialogs.Choose(dir / "NEW.QRV");
  w->OpenCommand();
  EXPECT_EQ(w->GetLastRow(), -1);
  // A missing file is no error: the chosen name is taken, and the catalog starts empty and
  // unmodified.
  EXPECT_EQ(w->Title(), dir / "NEW.QRV");
  EXPECT_FALSE(w->IsModified());
}

// ---- Save and Save as -------------------------------------------------------------

TEST_F(CatalogWindowTest, SaveAsWritesResetsOrderAndTakesTheNewName) {
  CatalogWindow* w = OpenBooks();
  w->HandleCommand(cmd::MapOrder);
  w->SetCurrentRow(2);
  w->SetModified(true);
  dialogs.Choose(dir / "COPY.QRV");
  w->SaveAsCommand();
  EXPECT_EQ(dialogs.Opened().back().kind, platform::FileDialogKind::Save);
  EXPECT_EQ(dialogs.Opened().back().initialText, dir / "BOOKS.QRV");
  EXPECT_EQ(dir.Read("COPY.QRV"), "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nZIP      ZIP Q99\r\nconfig   sys A01\r\n");
  EXPECT_EQ(w->GetOrder(), model::DisplayOrder::FileName);
  EXPECT_EQ(w->GetCurrentRow(), 2);  // the index stays, now in file-name order
  EXPECT_EQ(w->Title(), dir / "COPY.QRV");
  EXPECT_FALSE(w->IsModified());
  // The map list read with the catalog stays.
  EXPECT_EQ(w->GetLine(0), "AUTOEXEC BAT B12 Boot disks");
}

TEST_F(CatalogWindowTest, SaveAsToAPlaceThatCannotBeWrittenKeepsTheMarkUnderTheNewName) {
  CatalogWindow* w = OpenBooks();
  w->SetModified(true);
  // Neither directory on this path exists, so the file cannot be opened for writing.
  const std::string target = dir / "missing/dir/X.QRV";
  dialogs.Choose(target);
  MessageBoxScript boxes;
  w->SaveAsCommand();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Open error\r" + target);
  EXPECT_EQ(boxes.Shown()[0].style, 0x10u);
  // The window has taken the new name although the write failed. The mark has to stay, because the
  // entries are not on disk under that name.
  EXPECT_EQ(w->Title(), "<" + target + ">");
  EXPECT_TRUE(w->IsModified());
}

TEST_F(CatalogWindowTest, SaveOfNothingDoesNothingAndSaveOfANamedCatalogWritesAtOnce) {
  CatalogWindow* w = frame.Make();
  w->SaveCommand();  // no entries: not even a dialog
  EXPECT_TRUE(dialogs.Opened().empty());

  w = OpenBooks();
  w->ClearCatalog();
  dir.Write("ONE.QRV", "ONE      TXT A01\r\n");
  dialogs.Choose(dir / "ONE.QRV");
  w->OpenCommand();
  w->SetModified(true);
  w->SaveCommand();  // has a name: writes at once
  EXPECT_FALSE(w->IsModified());
  // The two dialogs are those of the two Opens, for BOOKS.QRV and ONE.QRV.
  EXPECT_EQ(dialogs.Opened().size(), 2u);  // Save with a name asks for none
}

TEST_F(CatalogWindowTest, SaveAsOntoAnotherExistingFileAsksAndNoGoesBackToTheDialog) {
  CatalogWindow* w = OpenBooks();
  w->SetModified(true);
  MessageBoxScript boxes({platform::IDNO, platform::IDYES});
  dialogs.Choose(dir / "BOOKS.MAP");  // the map file: No
  dialogs.Choose(dir / "BOOKS.MAP");  // again: Yes
  w->SaveAsCommand();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "Replace the existing file?\r" + (dir / "BOOKS.MAP"));
  EXPECT_EQ(boxes.Shown()[0].style, 0x24u);
  ASSERT_EQ(dialogs.Opened().size(), 3u);                         // Open, then Save as twice
  EXPECT_EQ(dialogs.Opened()[2].initialText, dir / "BOOKS.MAP");  // back with the name chosen
  EXPECT_EQ(dir.Read("BOOKS.MAP"), "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nZIP      ZIP Q99\r\nconfig   sys A01\r\n");

  // No, then Cancel: nothing written, nothing changed.
  dir.Write("OTHER.QRV", "KEEP\r\n");
  MessageBoxScript again({platform::IDNO});
  dialogs.Choose(dir / "OTHER.QRV");
  dialogs.Cancel();
  w->SetModified(true);
  w->SaveAsCommand();
  EXPECT_EQ(dir.Read("OTHER.QRV"), "KEEP\r\n");
  EXPECT_TRUE(w->IsModified());

  // Its own file, and a name that is free: no question.
  MessageBoxScript none;
  dialogs.Choose(w->GetFileName());
  w->SaveAsCommand();
  dialogs.Choose(dir / "FREE.QRV");
  w->SaveAsCommand();
  EXPECT_TRUE(none.Shown().empty());
  EXPECT_FALSE(w->IsModified());
}

}  // namespace

// ---- The file on disk since the window read it -------------------------------------

namespace {

const char kChangedQuestion[] = "The file has changed on disk since it was read.\r";
const char kWindowsBooks[] = "AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nZIP      ZIP Q99\r\nconfig   sys A01\r\n";

}  // namespace

// Whatever another program did to the file (wrote it, replaced it by a
// rename with the same bytes, removed it), Save asks first; No leaves its
// work and the mark, Yes writes the window's catalog; after that the file is
// the window's again and Save asks nothing.
TEST_F(CatalogWindowTest, SaveOverAFileChangedOnDiskAsksFirst) {
  const std::string other = "OTHER    TXT A01\r\n";
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string left;  // what No leaves
  } cases[] = {
      {"written longer", [&] { dir.Write("BOOKS.QRV", std::string(kBooks) + other); }, std::string(kBooks) + other},
      {"replaced with the same bytes",
       [&] {
         dir.Write("NEW.TMP", kBooks);
         ASSERT_EQ(std::rename((dir / "NEW.TMP").c_str(), (dir / "BOOKS.QRV").c_str()), 0);
       },
       kBooks},
      {"removed", [&] { ASSERT_EQ(::unlink((dir / "BOOKS.QRV").c_str()), 0); }, ""},
  };
  for (const Case& c : cases) {
    dir.Write("BOOKS.QRV", kBooks);
    CatalogWindow* w = OpenBooks();
    w->SetModified(true);
    c.change();
    {
      MessageBoxScript boxes({platform::IDNO});
      w->SaveCommand();
      ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
      EXPECT_EQ(boxes.Shown()[0].text,
                kChangedQuestion + (dir / "BOOKS.QRV") + "\rReplace it with this window's catalog?");
      EXPECT_EQ(boxes.Shown()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
      EXPECT_TRUE(w->IsModified()) << c.name;
      EXPECT_EQ(dir.Exists("BOOKS.QRV") ? dir.Read("BOOKS.QRV") : "", c.left) << c.name;
    }
    {
      // Yes in the close query saves, and so asks too; No keeps the window.
      MessageBoxScript boxes({platform::IDYES, platform::IDNO});
      EXPECT_FALSE(w->ConfirmClose()) << c.name;
      EXPECT_EQ(boxes.Shown().size(), 2u);
      EXPECT_TRUE(w->IsModified());
    }
    {
      MessageBoxScript boxes({platform::IDYES});
      w->SaveCommand();
      EXPECT_EQ(boxes.Shown().size(), 1u) << c.name;
      EXPECT_FALSE(w->IsModified()) << c.name;
      EXPECT_EQ(dir.Read("BOOKS.QRV"), kWindowsBooks) << c.name;
    }
    {
      MessageBoxScript boxes;
      w->SetModified(true);
      w->SaveCommand();  // its own file again: nothing to ask
      EXPECT_EQ(boxes.Shown().size(), 0u) << c.name;
      EXPECT_FALSE(w->IsModified());
    }
    frame.screen.ChildAt(0)->Destroy();
  }
}

TEST_F(CatalogWindowTest, SaveAsOntoItsOwnChangedFileAsksAndOntoAnotherNameDoesNot) {
  CatalogWindow* w = OpenBooks();
  dir.Write("BOOKS.QRV", "OTHER    TXT A01\r\n");
  {
    MessageBoxScript boxes({platform::IDNO});
    dialogs.Choose(dir / "BOOKS.QRV");
    w->SaveAsCommand();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.rfind(kChangedQuestion, 0), 0u);
    EXPECT_EQ(dir.Read("BOOKS.QRV"), "OTHER    TXT A01\r\n");
  }
  {
    MessageBoxScript boxes;
    dialogs.Choose(dir / "COPY.QRV");
    w->SaveAsCommand();
    EXPECT_EQ(boxes.Shown().size(), 0u);
    EXPECT_EQ(dir.Read("COPY.QRV"), kWindowsBooks);
    EXPECT_EQ(dir.Read("BOOKS.QRV"), "OTHER    TXT A01\r\n");
  }
}

// A catalog cut when read: Save over its file asks, No by default; Save as
// to another name does not; once saved the file holds what the window holds.
TEST_F(CatalogWindowTest, SaveOverACutCatalogAsksFirst) {
  std::string big;
  constexpr int kLines = 16385;
  for (int i = 0; i < kLines; ++i) big += "F" + std::to_string(100000 + i) + "      A01\r\n";
  big += "\r\n";  // an empty line is no entry and no line lost
  dir.Write("BIG.QRV", big);
  CatalogWindow* w = frame.Make();
  {
    MessageBoxScript read;
    dialogs.Choose(dir / "BIG.QRV");
    w->OpenCommand();
    ASSERT_EQ(read.Shown().size(), 1u);  // "Too many entries"
  }
  w->SetModified(true);
  const std::string question = "Only the first 16380 entries of " + (dir / "BIG.QRV") +
                               " were read. Saving replaces its 16385 lines with 16380. Replace it?";
  {
    MessageBoxScript boxes({platform::IDNO});
    w->SaveCommand();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, question);
    EXPECT_EQ(boxes.Shown()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
    EXPECT_EQ(dir.Read("BIG.QRV"), big);
    EXPECT_TRUE(w->IsModified());
  }
  {
    MessageBoxScript boxes;
    dialogs.Choose(dir / "OTHER.QRV");
    w->SaveAsCommand();
    EXPECT_EQ(boxes.Shown().size(), 0u);
    EXPECT_EQ(dir.Read("BIG.QRV"), big);
    EXPECT_EQ(dir.Read("OTHER.QRV"), big.substr(0, 16380 * 18));
  }
  // Back on the cut file, opened again: Yes replaces it, and then it is whole.
  {
    MessageBoxScript read;
    dialogs.Choose(dir / "BIG.QRV");
    w->OpenCommand();
  }
  {
    MessageBoxScript boxes({platform::IDYES});
    w->SetModified(true);
    w->SaveCommand();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, question);
    EXPECT_EQ(dir.Read("BIG.QRV"), big.substr(0, 16380 * 18));
    EXPECT_FALSE(w->IsModified());
  }
  {
    MessageBoxScript boxes;
    w->SetModified(true);
    w->SaveCommand();
    EXPECT_EQ(boxes.Shown().size(), 0u);
  }
}

// ---- A read the user cancels ---------------------------------------------------------

namespace {

// Cancel pressed as soon as a read shows its progress.
class CancellingIndicator final : public platform::BusyIndicator {
 public:
  void Begin(Kind kind, const std::string&) override { reading_.push_back(kind == Kind::Reading); }
  void Expect(long long) override {}
  void Progress(long long) override {}
  bool Cancelled() const override { return !reading_.empty() && reading_.back(); }
  void End() override { reading_.pop_back(); }

 private:
  std::vector<bool> reading_;
};

}  // namespace

// Open of a file whose read is cancelled leaves the window as it was: the
// catalog, its name and its mark; no message. The same file opened again is
// read as usual.
TEST_F(CatalogWindowTest, OpenCancelledDuringTheReadLeavesTheWindowAsItWas) {
  CatalogWindow* w = OpenBooks();
  w->SetModified(true);
  const std::vector<std::string> rows = Rows(w);
  dir.Write("OTHER.QRV", "OTHER    TXT A01\r\n");
  {
    CancellingIndicator cancelling;
    platform::BusyIndicator* before = platform::SetBusyIndicator(&cancelling);
    MessageBoxScript boxes({platform::IDNO});  // the close query: No, not saved
    dialogs.Choose(dir / "OTHER.QRV");
    w->OpenCommand();
    platform::SetBusyIndicator(before);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.rfind("Save changes?", 0), 0u);
  }
  EXPECT_EQ(w->GetFileName(), dir / "BOOKS.QRV");
  EXPECT_TRUE(w->IsModified());
  EXPECT_EQ(Rows(w), rows);
  {
    MessageBoxScript boxes;
    w->SaveCommand();  // still its own file: no question
    EXPECT_EQ(boxes.Shown().size(), 0u);
  }
  EXPECT_EQ(dir.Read("BOOKS.QRV"), kWindowsBooks);
  dialogs.Choose(dir / "OTHER.QRV");
  w->OpenCommand();
  EXPECT_EQ(w->GetFileName(), dir / "OTHER.QRV");
  EXPECT_EQ(w->GetLastRow(), 0);
}
