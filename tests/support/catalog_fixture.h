#pragma once
// A catalog window as the main frame holds it: the frame side (shared menu,
// window count) and a directory with a catalog and its map file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog_window.h"
#include "tests/support/fake_frame.h"
#include "tests/support/file_dialog_script.h"
#include "tests/support/temp_dir.h"

namespace catalog_testing {

using catalog::CatalogWindow;
using testing_support::FakeFrame;
using testing_support::FileDialogScript;
using testing_support::TempDir;

// The frame side of a catalog window: the shared menu and the window count.
class Frame : public catalog::FrameLink {
 public:
  std::int16_t& ChildCount() override { return count; }
  void UpdateFrameMenu() override { ++frameMenuRuns; }
  platform::FrameWindow* MenuHolder() override { return &screen; }
  void ChildDestroyed(CatalogWindow* w) override {
    ++destroyed;
    delete w;
  }

  // A catalog window with its screen window, as the main frame makes it.
  CatalogWindow* Make() {
    auto* w = new CatalogWindow(*this);
    w->SetHost(screen.CreateChild(w, w->Title(), {}, platform::ShowState::Normal));
    return w;
  }
  bool Grayed(int id) const { return screen.IsMenuItemGrayed(id); }

  std::int16_t count = 0;
  int frameMenuRuns = 0;
  int destroyed = 0;
  FakeFrame screen;
};

const char kBooks[] = "README   TXT A01\r\nAUTOEXEC BAT B12\r\nconfig   sys A01\r\nZIP      ZIP Q99\r\n";
const char kMaps[] = "B12 Boot disks\r\nA01 Tax papers and a description that runs on past forty\r\n";

class CatalogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("BOOKS.QRV", kBooks);
    dir.Write("BOOKS.MAP", kMaps);
  }
  ~CatalogWindowTest() override {
    while (frame.screen.ChildAt(0) != nullptr) frame.screen.ChildAt(0)->Destroy();
  }

  CatalogWindow* OpenBooks() {
    CatalogWindow* w = frame.Make();
    dialogs.Choose(dir / "BOOKS.QRV");
    w->OpenCommand();
    return w;
  }
  std::vector<std::string> Rows(CatalogWindow* w) {
    std::vector<std::string> rows;
    for (std::int16_t i = 0; i <= w->GetLastRow(); ++i) rows.push_back(w->GetLine(i));
    return rows;
  }

  TempDir dir;
  Frame frame;
  FileDialogScript dialogs;
};

}  // namespace catalog_testing
