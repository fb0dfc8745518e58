// The catalog window's editing and search commands, driven through scripted
// dialogs and message boxes.

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/command_ids.h"
#include "catalog/dialog_resources.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/fake_frame.h"
#include "tests/support/message_box_script.h"

namespace {

using catalog::CatalogWindow;
using catalog_testing::CatalogWindowTest;
using testing_support::DialogScript;
using testing_support::FakeChild;
using testing_support::MessageBoxScript;

// In file-name order: AUTOEXEC BAT B12, README TXT A01, ZIP ZIP Q99, config sys A01.
// In map order:       README TXT A01, config sys A01, AUTOEXEC BAT B12, ZIP ZIP Q99.
const std::vector<std::string> kMapLines = {"A01 Tax papers and a description that runs on past forty",
                                            "B12 Boot disks"};

class CatalogCommandsTest : public CatalogWindowTest {
 protected:
  static std::vector<std::string> Entries(const CatalogWindow* w) {
    std::vector<std::string> out;
    for (std::int16_t i = 0; i < w->Entries()->Count(); ++i) out.emplace_back(*w->Entries()->At(i));
    return out;
  }
  static std::vector<std::string> InMapOrder(const CatalogWindow* w) {
    std::vector<std::string> out;
    for (std::int16_t i = 0; i < w->GetMapOrder().Count(); ++i) out.emplace_back(*w->GetMapOrder().At(i));
    return out;
  }
  // The entry of the current row in the order shown.
  static std::string Current(const CatalogWindow* w) {
    const std::int16_t row = w->GetCurrentRow();
    const auto* entry =
        w->GetOrder() == model::DisplayOrder::FileName ? w->Entries()->At(row) : w->GetMapOrder().At(row);
    return entry == nullptr ? std::string("(none)") : std::string(*entry);
  }
  static FakeChild* Screen(const CatalogWindow* w) { return static_cast<FakeChild*>(w->Child()); }
  // The books catalog with a changed first line, to have several names with one prefix.
  CatalogWindow* OpenCatalog(const std::string& lines) {
    dir.Write("BOOKS.QRV", lines);
    return OpenBooks();
  }

  // Answers have to be scripted before the command that runs the dialog. Afterwards the script
  // holds what each dialog was given, in the order they ran.
  DialogScript script;
};

// ---- Add ------------------------------------------------------------------------

TEST_F(CatalogCommandsTest, AddOffersTheMapListAndStartsEmpty) {
  CatalogWindow* w = OpenBooks();
  script.Cancel();
  w->HandleCommand(cmd::Add);
  ASSERT_EQ(script.Runs().size(), 1u);
  const auto& in = script.Last().in;
  EXPECT_EQ(script.Last().id, catalog::kAddDialog);
  EXPECT_EQ(in.Values.at(catalog::kAddFileField).Text, "");
  // BOOKS.MAP lists B12 before A01, so this also checks that the dialog gets the lines sorted by
  // map code.
  EXPECT_EQ(in.Values.at(catalog::kAddMapCombo).Lines, kMapLines);
  EXPECT_EQ(in.Values.at(catalog::kAddMapCombo).Text, "");
  EXPECT_EQ(in.Values.at(catalog::kAddMapCombo).Selected, -1);
  EXPECT_EQ(in.Checks.count(catalog::kAddFileField), 1u);
  // Cancel: nothing changes and nothing is repainted.
  EXPECT_EQ(Entries(w).size(), 4u);
  EXPECT_FALSE(w->IsModified());
}

TEST_F(CatalogCommandsTest, AddInsertsInBothOrdersAndMakesTheNewRowCurrent) {
  struct Case {
    bool mapOrder;
    std::string name, code;
    std::string entry;
    std::int16_t row;  // in the order shown
  } cases[] = {
      {false, "NEW.TXT", "B1", "NEW      TXT B01", 1},  // a two-character code gets its 0
      {true, "NEW.TXT", "A01", "NEW      TXT A01", 0},  // first of map A01 by file name
      {false, "new", "", "NEW          ", 1},           // no map code: the entry ends after the blank
      {true, "A.B", "Z", "A        B   Z", 4},          // map code after every other
  };
  for (const Case& c : cases) {
    CatalogWindow* w = OpenBooks();
    if (c.mapOrder) w->HandleCommand(cmd::MapOrder);
    script.Type({{catalog::kAddFileField, c.name}, {catalog::kAddMapCombo, c.code}});
    w->HandleCommand(cmd::Add);
    EXPECT_EQ(Entries(w).size(), 5u) << c.entry;
    EXPECT_EQ(InMapOrder(w).size(), 5u) << c.entry;
    EXPECT_EQ(w->GetLastRow(), 4) << c.entry;
    EXPECT_EQ(w->GetCurrentRow(), c.row) << c.entry;
    EXPECT_EQ(Current(w), c.entry);
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(w->Child()->Caption(), "<" + dir / "BOOKS.QRV" + ">");
    w->Child()->Destroy();
  }
}

TEST_F(CatalogCommandsTest, AddOfAFileNameAlreadyCataloguedIsRefused) {
  MessageBoxScript boxes;
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(2);
  // The new map code differs from the A01 of the existing README entry. The refusal therefore
  // rests on the file name alone, not on the whole entry.
  script.Type({{catalog::kAddFileField, "README.TXT"}, {catalog::kAddMapCombo, "B02"}});
  w->HandleCommand(cmd::Add);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot add\r\"README   TXT B02\"\rduplicate filename.");
  EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  EXPECT_EQ(Entries(w).size(), 4u);
  // The refused Add does not move to the entry it collided with, which is at row 1.
  EXPECT_EQ(w->GetCurrentRow(), 2);
  EXPECT_FALSE(w->IsModified());
}

TEST_F(CatalogCommandsTest, FirstAddInANewWindowEnablesTheCommandsThatNeedEntries) {
  CatalogWindow* w = frame.Make();
  EXPECT_TRUE(frame.Grayed(cmd::Change));
  script.Type({{catalog::kAddFileField, "ONE.TXT"}, {catalog::kAddMapCombo, "A01"}});
  w->HandleCommand(cmd::Add);
  EXPECT_EQ(w->GetCurrentRow(), 0);
  EXPECT_EQ(w->Child()->Caption(), "<no name>");
  for (int id : {cmd::Add, cmd::Change, cmd::Delete, cmd::Find, cmd::MapOrder}) EXPECT_FALSE(frame.Grayed(id)) << id;
  // These two stay gray for reasons other than an empty catalog: there is no search text yet to
  // find again, and file-name order is the one already shown.
  for (int id : {cmd::FindAgain, cmd::FileNameOrder}) EXPECT_TRUE(frame.Grayed(id)) << id;
}

// ---- Change -----------------------------------------------------------------------

TEST_F(CatalogCommandsTest, ChangeOpensWithTheCurrentEntry) {
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(1);
  script.Cancel();
  w->HandleCommand(cmd::Change);
  ASSERT_EQ(script.Runs().size(), 1u);
  const auto& in = script.Last().in;
  EXPECT_EQ(script.Last().id, catalog::kChangeDialog);
  // The padded columns "README   TXT" are turned back into a name with a dot before they reach the
  // field.
  EXPECT_EQ(in.Values.at(catalog::kChangeFileField).Text, "README.TXT");
  EXPECT_EQ(in.Values.at(catalog::kChangeMapCombo).Text, "A01");
  EXPECT_EQ(in.Values.at(catalog::kChangeMapCombo).Lines, kMapLines);
  EXPECT_EQ(in.Values.at(catalog::kChangeMapCombo).Selected, 0);  // the line of map A01
  EXPECT_EQ(in.Checks.count(catalog::kChangeFileField), 1u);
}

TEST_F(CatalogCommandsTest, ChangeReplacesTheEntryOrLeavesItAlone) {
  struct Case {
    const char* what;
    bool mapOrder;
    std::int16_t row;
    std::vector<std::pair<int, std::string>> typed;  // empty: confirmed as shown
    bool modified;
    std::string current;  // the entry of the current row afterwards
    std::int16_t currentRow;
  } cases[] = {
      {"confirmed unchanged", false, 1, {}, false, "README   TXT A01", 1},
      {"read in lower case, confirmed unchanged", false, 3, {}, true, "CONFIG   SYS A01", 1},
      {"new map code in file-name order keeps the row",
       false,
       1,
       {{catalog::kChangeMapCombo, "B12"}},
       true,
       "README   TXT B12",
       1},
      {"new map code in map order moves the row",
       true,
       0,
       {{catalog::kChangeMapCombo, "Q99"}},
       true,
       "README   TXT Q99",
       2},
      {"new file name moves the row", false, 1, {{catalog::kChangeFileField, "A.TXT"}}, true, "A        TXT A01", 0},
  };
  for (const Case& c : cases) {
    CatalogWindow* w = OpenBooks();
    if (c.mapOrder) w->HandleCommand(cmd::MapOrder);
    w->SetCurrentRow(c.row);
    const int repaintsBefore = Screen(w)->invalidated + Screen(w)->erased;
    script.Type(c.typed);
    w->HandleCommand(cmd::Change);
    EXPECT_EQ(w->IsModified(), c.modified) << c.what;
    EXPECT_EQ(Current(w), c.current) << c.what;
    EXPECT_EQ(w->GetCurrentRow(), c.currentRow) << c.what;
    EXPECT_EQ(Entries(w).size(), 4u) << c.what;
    EXPECT_EQ(InMapOrder(w).size(), 4u) << c.what;
    if (!c.modified) {
      EXPECT_EQ(Screen(w)->invalidated + Screen(w)->erased, repaintsBefore) << c.what;
    }
    w->Child()->Destroy();
  }
}

TEST_F(CatalogCommandsTest, ChangeToANameAnotherEntryHasPutsTheOldEntryBack) {
  MessageBoxScript boxes;
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(1);
  script.Type({{catalog::kChangeFileField, "ZIP.ZIP"}});
  w->HandleCommand(cmd::Change);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Cannot add\r\"ZIP      ZIP A01\"\rduplicate filename.");
  EXPECT_EQ(Entries(w),
            (std::vector<std::string>{"AUTOEXEC BAT B12", "README   TXT A01", "ZIP      ZIP Q99", "config   sys A01"}));
  EXPECT_EQ(InMapOrder(w).size(), 4u);
  EXPECT_EQ(Current(w), "README   TXT A01");
  EXPECT_FALSE(w->IsModified());
}

TEST_F(CatalogCommandsTest, DoubleClickChangesTheRowClicked) {
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(2);  // the view makes the clicked row current first
  script.Cancel();
  w->RowChosen(2);
  ASSERT_EQ(script.Runs().size(), 1u);
  // Row 2 in file-name order is ZIP.ZIP, so the Change dialog has to be filled from the clicked
  // row.
  EXPECT_EQ(script.Last().in.Values.at(catalog::kChangeFileField).Text, "ZIP.ZIP");
}

// ---- Delete -------------------------------------------------------------------------

TEST_F(CatalogCommandsTest, DeleteShowsTheEntryAndRemovesItOnOk) {
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(1);
  script.Ok();
  w->HandleCommand(cmd::Delete);
  ASSERT_EQ(script.Runs().size(), 1u);
  EXPECT_EQ(script.Last().id, catalog::kDeleteDialog);
  EXPECT_EQ(script.Last().in.Values.at(catalog::kDeleteFileField).Text, "README.TXT");
  EXPECT_EQ(script.Last().in.Values.at(catalog::kDeleteMapField).Text, "A01");
  EXPECT_EQ(Entries(w), (std::vector<std::string>{"AUTOEXEC BAT B12", "ZIP      ZIP Q99", "config   sys A01"}));
  EXPECT_EQ(InMapOrder(w).size(), 3u);
  EXPECT_EQ(w->GetCurrentRow(), 1);  // the row below moved up into it
  EXPECT_TRUE(w->IsModified());

  // The last row: the current row moves up to the new last row.
  w->SetCurrentRow(2);
  // Three entries are left, so row 2 is the last one. Once it is gone the highest valid index is
  // 1, and the current row has to follow or it would point past the end.
  script.Ok();
  w->HandleCommand(cmd::Delete);
  EXPECT_EQ(w->GetLastRow(), 1);
  EXPECT_EQ(w->GetCurrentRow(), 1);

  // Cancel changes nothing.
  script.Cancel();
  w->HandleCommand(cmd::Delete);
  EXPECT_EQ(Entries(w).size(), 2u);
}

TEST_F(CatalogCommandsTest, DeletingTheOnlyEntryGraysWhatNeedsEntries) {
  CatalogWindow* w = OpenCatalog("ONLY     TXT A01\r\n");
  script.Ok();
  w->HandleCommand(cmd::Delete);
  EXPECT_EQ(w->Entries()->Count(), 0);
  // Both row numbers are indexes, so -1 stands for "no row" and agrees with a count of 0.
  EXPECT_EQ(w->GetLastRow(), -1);
  EXPECT_EQ(w->GetCurrentRow(), -1);
  // The catalog in memory now differs from the file, so the name stays and the angle brackets mark
  // it as modified.
  EXPECT_EQ(w->Child()->Caption(), "<" + dir / "BOOKS.QRV" + ">");
  EXPECT_FALSE(frame.Grayed(cmd::Add));
  for (int id : {cmd::Change, cmd::Delete, cmd::Find, cmd::FindAgain, cmd::FileNameOrder, cmd::MapOrder})
    EXPECT_TRUE(frame.Grayed(id)) << id;
  // With nothing left, Change and Delete do nothing even when reached.
  w->ChangeCommand();
  // The only run recorded is the earlier Delete dialog. These direct calls bypass the gray menu
  // items, so the methods themselves have to stop when the current row is -1.
  w->DeleteCommand();
  EXPECT_EQ(script.Runs().size(), 1u);
}

TEST_F(CatalogCommandsTest, AnEmptiedCatalogIsSavedEmptyAndTheCloseQueryLetsItGo) {
  CatalogWindow* w = OpenCatalog("ONLY     TXT A01\r\n");
  script.Ok();
  w->HandleCommand(cmd::Delete);
  ASSERT_TRUE(w->IsModified());
  MessageBoxScript boxes({platform::IDYES});
  // An empty catalog is written here because it is modified and has a name. If it were skipped,
  // the deleted entry would come back at the next Open.
  EXPECT_TRUE(w->ConfirmClose());  // Yes writes the empty catalog
  EXPECT_EQ(dir.Read("BOOKS.QRV"), "");
  EXPECT_FALSE(w->IsModified());
  EXPECT_EQ(w->Child()->Caption(), dir / "BOOKS.QRV");

  // Unchanged and empty: Save writes nothing, not even an empty file.
  dir.Write("BOOKS.QRV", "ONLY     TXT A01\r\n");
  // The file was filled again behind the window's back, so a write of the empty catalog would show
  // up as lost text.
  w->SaveCommand();
  EXPECT_EQ(dir.Read("BOOKS.QRV"), "ONLY     TXT A01\r\n");
}

TEST_F(CatalogCommandsTest, ANewCatalogSavedWithoutExtensionGetsTheCatalogOne) {
  // The extension is looked for only after the last directory separator. In "d.old/mydisks" the
  // dot belongs to the directory, so .QRV is still added.
  struct Case {
    std::string typed, written;
  } cases[] = {
      {"mydisks", "mydisks.QRV"},
      {"my.dsk", "my.dsk"},                    // an extension of its own stays
      {"d.old/mydisks", "d.old/mydisks.QRV"},  // a dot in a directory is no extension
  };
  // The directory must exist beforehand, because a save into a missing one ends in an open error.
  std::filesystem::create_directory(dir / "d.old");
  for (const Case& c : cases) {
    CatalogWindow* w = frame.Make();
    script.Type({{catalog::kAddFileField, "ONE.TXT"}, {catalog::kAddMapCombo, "A01"}});
    w->HandleCommand(cmd::Add);
    dialogs.Choose(dir / c.typed);
    w->SaveAsCommand();
    // Reading under the completed name proves that the extension was added before the file was
    // written, not just in the title.
    EXPECT_EQ(dir.Read(c.written), "ONE      TXT A01\r\n") << c.typed;
    EXPECT_EQ(w->Title(), dir / c.written);
  }
}

// A window holds at most 79 characters of name, judged with the extension
// Save as gives a new catalog: a longer name would be cut in the settings
// file, and the cut name would later save over another file.
TEST_F(CatalogCommandsTest, SaveAsTakesANameOfExactly79CharactersWithTheAddedExtension) {
  ASSERT_LT((dir / "").size(), 60u) << "the temporary directory is too long for the length cases";
  const std::size_t room = 79 - (dir / "").size();  // characters left for the name
  struct Case {
    const char* what;
    bool named;          // the window already holds a catalog
    std::string typed;   // relative to the directory, as the dialog gives it
    std::string stored;  // the name the window should hold; empty when refused
  } cases[] = {
      {"new, .QRV added to 79", false, std::string(room - 4, 'n'), std::string(room - 4, 'n') + ".QRV"},
      {"new, .QRV added to 80", false, std::string(room - 3, 'n'), ""},
      {"new, its own extension, 79", false, std::string(room - 4, 'e') + ".DSK", std::string(room - 4, 'e') + ".DSK"},
      {"new, its own extension, 80", false, std::string(room - 3, 'e') + ".DSK", ""},
      {"named, 79", true, std::string(room - 4, 'm') + ".QRV", std::string(room - 4, 'm') + ".QRV"},
      {"named, 80", true, std::string(room - 3, 'm') + ".QRV", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes;
    CatalogWindow* w = c.named ? OpenBooks() : frame.Make();
    script.Type({{catalog::kAddFileField, "ONE.TXT"}, {catalog::kAddMapCombo, "A01"}});
    w->HandleCommand(cmd::Add);
    const std::string before = w->GetFileName();
    const std::size_t opened = dialogs.Opened().size();
    dialogs.Choose(dir / c.typed);
    dialogs.Cancel();  // for the second dialog, when the name is refused
    w->SaveAsCommand();
    if (!c.stored.empty()) {
      ASSERT_EQ((dir / c.stored).size(), 79u);
      EXPECT_EQ(w->GetFileName(), dir / c.stored);
      EXPECT_TRUE(dir.Exists(c.stored));
      EXPECT_FALSE(w->IsModified());
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_EQ(dialogs.Opened().size(), opened + 1);
      w->SaveAsCommand();  // takes the cancel that the dialog did not need
      w->Child()->Destroy();
      continue;
    }
    const std::string refused = dir / (c.typed + (c.named || c.typed.find('.') != std::string::npos ? "" : ".QRV"));
    ASSERT_EQ(refused.size(), 80u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + refused + "\rPaths have at most 79 characters.");
    EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
    // The dialog comes again with the name as typed, to be shortened; cancelled, nothing changed.
    ASSERT_EQ(dialogs.Opened().size(), opened + 2);
    EXPECT_EQ(dialogs.Opened().back().initialText, dir / c.typed);
    EXPECT_EQ(w->GetFileName(), before);
    EXPECT_TRUE(w->IsModified());
    EXPECT_FALSE(std::filesystem::exists(refused));
    EXPECT_FALSE(std::filesystem::exists(refused.substr(0, 79)));
    w->Child()->Destroy();
  }
}

// ---- Find and Find again --------------------------------------------------------------

TEST_F(CatalogCommandsTest, FindFileMovesToWhereTheNameStands) {
  // Find goes to the first entry that does not sort before the text. "RE" sorts before README, so
  // it lands on row 1. "~" sorts even after the lower-case config, where no entry follows, and the
  // result is held at the last row, 3.
  struct Case {
    std::string typed;
    std::int16_t row;
  } cases[] = {
      {"README.TXT", 1},  // the exact name
      {"RE", 1},          // first letters: the first name that starts with them
      {"A", 0},
      {"~", 3},  // after every entry: the last row
  };
  for (const Case& c : cases) {
    CatalogWindow* w = OpenBooks();
    script.Type({{catalog::kFindFileField, c.typed}});
    w->HandleCommand(cmd::Find);
    EXPECT_EQ(script.Last().id, catalog::kFindFileDialog);
    EXPECT_EQ(script.Last().in.Values.at(catalog::kFindFileField).Text, "");
    EXPECT_EQ(script.Last().in.Checks.count(catalog::kFindFileField), 1u);
    EXPECT_EQ(w->GetCurrentRow(), c.row) << c.typed;
    // The text is kept exactly as typed, not in the padded form of an entry, because Find again
    // compares with it.
    EXPECT_EQ(w->GetFileSearch(), c.typed);
    EXPECT_FALSE(frame.Grayed(cmd::FindAgain)) << c.typed;
    EXPECT_FALSE(w->IsModified());
    w->Child()->Destroy();
  }
}

TEST_F(CatalogCommandsTest, FindAgainStepsThroughTheNamesThatStartWithTheText) {
  MessageBoxScript boxes;
  // The lines are out of order on purpose. Sorted, they are REA, READ.ME, README and ZIP, so the
  // first three start with "REA" and stand next to each other.
  CatalogWindow* w = OpenCatalog("README   TXT A01\r\nREAD     ME  B12\r\nREA      TXT A01\r\nZIP      ZIP Q99\r\n");
  script.Type({{catalog::kFindFileField, "REA"}});
  w->HandleCommand(cmd::Find);
  EXPECT_EQ(Current(w), "REA      TXT A01");
  w->HandleCommand(cmd::FindAgain);
  EXPECT_EQ(Current(w), "READ     ME  B12");
  w->HandleCommand(cmd::FindAgain);
  EXPECT_EQ(Current(w), "README   TXT A01");
  EXPECT_TRUE(boxes.Shown().empty());
  w->HandleCommand(cmd::FindAgain);  // no further match: a notice, and the row stays
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "\rNo files matching\r\"REA\"\rstarting at current row.");
  EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_EQ(Current(w), "README   TXT A01");

  // A name with its dot positions on the entry, but never matches again.
  script.Type({{catalog::kFindFileField, "READ.ME"}});
  w->HandleCommand(cmd::Find);
  EXPECT_EQ(Current(w), "READ     ME  B12");
  w->HandleCommand(cmd::FindAgain);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(Current(w), "READ     ME  B12");

  // From the last row there is nothing after it: no wrap to the top.
  w->HandleCommand(cmd::LastRow);
  // This Find is needed only to store "R" as the search text. The row is then set to the last one
  // again, so that Find again starts below every name beginning with R.
  script.Type({{catalog::kFindFileField, "R"}});
  w->HandleCommand(cmd::Find);
  w->HandleCommand(cmd::LastRow);
  w->HandleCommand(cmd::FindAgain);
  EXPECT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(w->GetCurrentRow(), w->GetLastRow());
}

// A name that fills the whole 12-character field (8, a dot, 3) is kept whole
// as the search text, and Find again compares all twelve characters: a
// hand-made line that holds the name itself, dot and all, matches.
TEST_F(CatalogCommandsTest, FindAgainWithAFull83NameComparesAllTwelveCharacters) {
  MessageBoxScript boxes;
  CatalogWindow* w = OpenCatalog("ABCDEFGH TXT A01\r\nABCDEFGH.TX  B12\r\nABCDEFGH.TXT B12\r\nABCDEFGH.TXX B12\r\n");
  script.Type({{catalog::kFindFileField, "ABCDEFGH.TXT"}});
  w->HandleCommand(cmd::Find);
  EXPECT_EQ(w->GetFileSearch(), "ABCDEFGH.TXT");
  EXPECT_EQ(Current(w), "ABCDEFGH TXT A01");  // the field the dialog makes of the name
  w->HandleCommand(cmd::FindAgain);
  EXPECT_EQ(Current(w), "ABCDEFGH.TXT B12");
  EXPECT_TRUE(boxes.Shown().empty());
  w->HandleCommand(cmd::FindAgain);  // .TXX differs in the twelfth character
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "\rNo files matching\r\"ABCDEFGH.TXT\"\rstarting at current row.");
  EXPECT_EQ(Current(w), "ABCDEFGH.TXT B12");
}

TEST_F(CatalogCommandsTest, FindMapMovesToTheFirstEntryOfTheMap) {
  MessageBoxScript boxes;
  // Find pads "a1" to A01 and reaches README, while Find again looks for "a1" itself and matches
  // nothing. "B" sorts before B12, so AUTOEXEC is the first entry not before it.
  struct Case {
    std::string typed;
    std::string current;
    bool againMatches;  // Find again finds the second entry of A01
  } cases[] = {
      {"A01", "README   TXT A01", true},
      {"a1", "README   TXT A01", false},  // positioned on the normalised code, matched as typed
      {"B", "AUTOEXEC BAT B12", false},   // first code after it
      {"", "README   TXT A01", false},    // the first row
  };
  for (const Case& c : cases) {
    CatalogWindow* w = OpenBooks();
    w->HandleCommand(cmd::MapOrder);
    // Row 2 in map order is AUTOEXEC. Three of the cases have to move up from it to README, and
    // "B" ends on the same row.
    w->SetCurrentRow(2);
    script.Type({{catalog::kFindMapCombo, c.typed}});
    w->HandleCommand(cmd::Find);
    EXPECT_EQ(script.Last().id, catalog::kFindMapDialog);
    EXPECT_EQ(script.Last().in.Values.at(catalog::kFindMapCombo).Lines, kMapLines);
    EXPECT_EQ(script.Last().in.Values.at(catalog::kFindMapCombo).Text, "");
    EXPECT_EQ(Current(w), c.current) << c.typed;
    EXPECT_EQ(w->GetMapSearch(), c.typed);
    // An empty text still moves to the first row, but it leaves nothing to find again.
    EXPECT_EQ(frame.Grayed(cmd::FindAgain), c.typed.empty()) << c.typed;
    if (!c.typed.empty()) {
      // The message script lives through all the cases, so each one counts from the number of
      // boxes shown so far.
      const std::size_t before = boxes.Shown().size();
      w->HandleCommand(cmd::FindAgain);
      if (c.againMatches) {
        // For A01 the first Find again reaches the second entry of the map, and only the next one
        // runs out of matches. Each case that gets here therefore ends with exactly one new box.
        EXPECT_EQ(Current(w), "config   sys A01");
        w->HandleCommand(cmd::FindAgain);
      }
      ASSERT_EQ(boxes.Shown().size(), before + 1) << c.typed;
      EXPECT_EQ(boxes.Shown().back().text, "\rNo files with map\r\"" + c.typed + "\"\rstarting at current row.");
    }
    w->Child()->Destroy();
  }
}

TEST_F(CatalogCommandsTest, EachOrderKeepsItsOwnSearchText) {
  CatalogWindow* w = OpenBooks();
  script.Type({{catalog::kFindFileField, "RE"}});
  w->HandleCommand(cmd::Find);
  EXPECT_FALSE(frame.Grayed(cmd::FindAgain));
  w->HandleCommand(cmd::MapOrder);
  // Changing the order goes back to the first row, although the Find before had moved to row 1.
  EXPECT_EQ(w->GetCurrentRow(), 0);
  // The file search "RE" does not count in map order. That order has no search text of its own
  // yet, so the command is gray until the window returns to file-name order.
  EXPECT_TRUE(frame.Grayed(cmd::FindAgain));
  w->HandleCommand(cmd::FileNameOrder);
  EXPECT_FALSE(frame.Grayed(cmd::FindAgain));
  EXPECT_EQ(w->GetFileSearch(), "RE");

  // A cancelled Find changes nothing.
  w->SetCurrentRow(3);
  script.Cancel();
  w->HandleCommand(cmd::Find);
  EXPECT_EQ(w->GetCurrentRow(), 3);
  EXPECT_EQ(w->GetFileSearch(), "RE");
}

// ---- Map list ------------------------------------------------------------------------

TEST_F(CatalogCommandsTest, MapListShowsTheLinesWithTheFirstSelected) {
  CatalogWindow* w = OpenBooks();
  w->SetCurrentRow(2);
  // Choosing another line and confirming with OK has no effect on the catalog: the current row and
  // the modified mark stay as they were.
  script.Ok([](platform::DialogData& data) { data.Values[catalog::kMapListBox].Selected = 1; });
  w->HandleCommand(cmd::MapList);
  ASSERT_EQ(script.Runs().size(), 1u);
  EXPECT_EQ(script.Last().id, catalog::kMapListDialog);
  EXPECT_EQ(script.Last().in.Values.at(catalog::kMapListBox).Lines, kMapLines);
  EXPECT_EQ(script.Last().in.Values.at(catalog::kMapListBox).Selected, 0);
  EXPECT_EQ(w->GetCurrentRow(), 2);
  EXPECT_FALSE(w->IsModified());
}

// Every dialog the commands run has a template, with the controls they fill.
TEST(CatalogDialogTemplates, EveryDialogHasItsControls) {
  struct Case {
    int dialog;
    const char* caption;
    std::vector<int> controls;
  } cases[] = {
      {catalog::kAddDialog, "Add", {110, 111, 1, 2}},       {catalog::kChangeDialog, "Change", {120, 121, 1, 2}},
      {catalog::kDeleteDialog, "Delete", {130, 131, 1, 2}}, {catalog::kFindFileDialog, "Find file", {141, 1, 2}},
      {catalog::kFindMapDialog, "Find map", {151, 1, 2}},   {catalog::kMapListDialog, "Map list", {190, 102, 1, 2}},
  };
  for (const Case& c : cases) {
    const platform::DialogTemplate* t = catalog::DialogResource(c.dialog);
    ASSERT_NE(t, nullptr) << c.dialog;
    EXPECT_EQ(t->Caption, c.caption);
    EXPECT_EQ(t->FontFace, "Courier");
    EXPECT_EQ(t->FontPoints, 12);
    for (int id : c.controls) EXPECT_NE(t->Control(id), nullptr) << c.dialog << " control " << id;
  }
  EXPECT_EQ(catalog::DialogResource(110)->Control(110)->Limit, 12);
  EXPECT_EQ(catalog::DialogResource(110)->Control(111)->Limit, 3);
  EXPECT_NE(catalog::DialogResource(130)->Control(130)->Style & platform::CS_READONLY, 0u);
  EXPECT_NE(catalog::DialogResource(190)->Control(2)->Style & platform::CS_HIDDEN, 0u);
  EXPECT_EQ(catalog::DialogResource(100), nullptr);
}

}  // namespace

namespace {

// The map order is built when it is first needed; it always holds the
// catalog the window holds now, also after another one took its place.
TEST_F(CatalogCommandsTest, TheMapOrderFollowsTheCatalogTheWindowHolds) {
  CatalogWindow* w = OpenBooks();
  const std::vector<std::string> books = {"README   TXT A01", "config   sys A01", "AUTOEXEC BAT B12",
                                          "ZIP      ZIP Q99"};
  EXPECT_EQ(InMapOrder(w), books);
  w->HandleCommand(cmd::MapOrder);
  EXPECT_EQ(w->GetLine(0).substr(0, 16), "README   TXT A01");
  // Another catalog read into the window while it shows the map order, whose
  // map file cannot be read: while that message is up, the window repaints.
  std::string other = dir / "";
  other += std::string(77 - other.size(), 'O');  // no dot: the map path does not fit
  dir.Write(other.substr(dir.Path().size() + 1), "B        TXT C01\r\nA        TXT D01\r\n");
  std::vector<std::string> shownMeanwhile;
  const platform::MessageBoxOperation previous =
      platform::SetMessageBoxOperation([&](platform::Window*, const std::string&, const std::string&, unsigned) {
        shownMeanwhile.push_back(w->GetLine(0).substr(0, 16));
        return platform::IDOK;
      });
  w->OpenFile(other);
  platform::SetMessageBoxOperation(previous);
  EXPECT_EQ(shownMeanwhile, (std::vector<std::string>{"B        TXT C01"}));
  EXPECT_EQ(InMapOrder(w), (std::vector<std::string>{"B        TXT C01", "A        TXT D01"}));
  w->HandleCommand(cmd::MapOrder);
  EXPECT_EQ(Current(w), "B        TXT C01");
  EXPECT_EQ(w->GetLine(1).substr(0, 16), "A        TXT D01");
}

}  // namespace
