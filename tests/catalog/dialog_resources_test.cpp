// The dialogs' records take from each field at most what its place in an
// entry holds: a file name of 12 characters, a map code of 3. A map combo box
// whose line was chosen from its list holds the whole line, code and
// description; the record keeps the code.

#include <gtest/gtest.h>

#include <string>

#include "catalog/dialog_resources.h"
#include "tests/support/dialog_script.h"

namespace {

using testing_support::DialogScript;

struct Typed {
  std::string FileName;
  std::string MapCode;
};

// What each dialog's record holds after OK with these texts in its fields.
// Add and Change are one dialog procedure on two templates.
Typed ThroughEntryDialog(int dialog, int fileField, int mapCombo, const Typed& t) {
  DialogScript script;
  script.Type({{fileField, t.FileName}, {mapCombo, t.MapCode}});
  catalog::EntryDialogData record;
  EXPECT_EQ(catalog::RunEntryDialog(nullptr, dialog, record), platform::IDOK);
  return {record.FileName, record.MapCode};
}
Typed ThroughAdd(const Typed& t) {
  return ThroughEntryDialog(catalog::kAddDialog, catalog::kAddFileField, catalog::kAddMapCombo, t);
}
Typed ThroughChange(const Typed& t) {
  return ThroughEntryDialog(catalog::kChangeDialog, catalog::kChangeFileField, catalog::kChangeMapCombo, t);
}
Typed ThroughDelete(const Typed& t) {
  DialogScript script;
  script.Type({{catalog::kDeleteFileField, t.FileName}, {catalog::kDeleteMapField, t.MapCode}});
  model::EntryParts record;
  EXPECT_EQ(catalog::RunDeleteDialog(nullptr, record), platform::IDOK);
  return {record.FileName, record.MapCode};
}
Typed ThroughFind(const Typed& t) {
  Typed got;
  {
    DialogScript script;
    script.Type({{catalog::kFindFileField, t.FileName}});
    catalog::FindFileData record;
    EXPECT_EQ(catalog::RunFindFileDialog(nullptr, record), platform::IDOK);
    got.FileName = record.FileName;
  }
  DialogScript script;
  script.Type({{catalog::kFindMapCombo, t.MapCode}});
  catalog::FindMapData record;
  EXPECT_EQ(catalog::RunFindMapDialog(nullptr, record), platform::IDOK);
  got.MapCode = record.MapCode;
  return got;
}

TEST(DialogRecords, EachFieldGivesAtMostWhatItsPlaceInAnEntryHolds) {
  const struct {
    Typed in;
    Typed out;
  } cases[] = {
      {{"README.TXT", "A1"}, {"README.TXT", "A1"}},
      {{"AUTOEXEC.BAT", "B12"}, {"AUTOEXEC.BAT", "B12"}},                     // at the limits
      {{"AUTOEXEC.BATX", "B12X"}, {"AUTOEXEC.BAT", "B12"}},                   // one past
      {{"AUTOEXEC.BAT", "B12 Books in the attic"}, {"AUTOEXEC.BAT", "B12"}},  // a line chosen from the list
  };
  for (const auto& c : cases) {
    for (const auto& through : {ThroughAdd, ThroughChange, ThroughDelete, ThroughFind}) {
      const Typed got = through(c.in);
      EXPECT_EQ(got.FileName, c.out.FileName) << c.in.FileName;
      EXPECT_EQ(got.MapCode, c.out.MapCode) << c.in.MapCode;
    }
  }
}

// What the user can type is the same: 12 and 3 characters.
TEST(DialogRecords, TheFieldsLetAsManyCharactersBeTypedAsTheRecordTakes) {
  const struct {
    int dialog, control;
    int limit;
  } fields[] = {
      {catalog::kAddDialog, catalog::kAddFileField, 12},       {catalog::kAddDialog, catalog::kAddMapCombo, 3},
      {catalog::kChangeDialog, catalog::kChangeFileField, 12}, {catalog::kChangeDialog, catalog::kChangeMapCombo, 3},
      {catalog::kDeleteDialog, catalog::kDeleteMapField, 3},   {catalog::kFindFileDialog, catalog::kFindFileField, 12},
      {catalog::kFindMapDialog, catalog::kFindMapCombo, 3},
  };
  for (const auto& f : fields) {
    const platform::DialogTemplate* dialog = catalog::DialogResource(f.dialog);
    ASSERT_NE(dialog, nullptr) << f.dialog;
    int limit = -1;
    for (const platform::ControlTemplate& c : dialog->Controls)
      if (c.Id == f.control) limit = c.Limit;
    EXPECT_EQ(limit, f.limit) << "control " << f.control;
  }
}

}  // namespace
