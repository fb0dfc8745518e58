// qorvel against the window program's own code: the entries find reports are
// those that Find and Find again step through in a catalog window, and list
// shows the rows that GetLine gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/command_ids.h"
#include "catalog/dialog_resources.h"
#include "cli/find_matches.h"
#include "model/catalog_files.h"
#include "model/find_rules.h"
#include "tests/support/catalog_fixture.h"
#include "tests/cli/run_qorvel.h"
#include "tests/support/dialog_script.h"
#include "tests/support/message_box_script.h"

namespace {

using catalog::CatalogWindow;
using catalog_testing::CatalogWindowTest;
using testing_support::DialogScript;
using testing_support::MessageBoxScript;

// Catalog lines that make Find's landing and Find again's stepping differ:
// shared prefixes, blanks, dots, lower case, control characters, short and
// long lines, duplicates, empty lines, lone LFs and CRs.
std::string RandomCatalog(std::mt19937& random) {
  static const std::string kNameChars = "ABNOT";
  auto pick = [&](const std::string& from) { return from[random() % from.size()]; };
  std::string file;
  const int lines = static_cast<int>(random() % 30);
  for (int i = 0; i < lines; ++i) {
    std::string line;
    switch (random() % 10) {
      case 0: {  // anything at all from a few bytes
        const int n = static_cast<int>(random() % 16);
        for (int k = 0; k < n; ++k) line += pick(std::string("AB. \t\x01n\n") + kNameChars);
        break;
      }
      case 1: line = std::string(1 + random() % 5, pick(kNameChars)); break;  // short
      case 2: line = std::string(300, pick(kNameChars)); break;               // long
      default: {  // as the Add dialog makes it, some with a dot in the field
        std::string name(1 + random() % 8, ' ');
        for (char& c : name) c = pick(kNameChars);
        std::string ext(random() % 4, ' ');
        for (char& c : ext) c = pick(kNameChars);
        line = model::MakeEntry({name + "." + ext, std::string(1, pick("AB")) + "1"});
        if (random() % 8 == 0) line[name.size()] = '.';
        if (random() % 10 == 0) line[0] = static_cast<char>(line[0] + 32);  // lower case
      }
    }
    file += line;
    file += random() % 12 == 0 ? "\r" : "\r\n";
  }
  return file;
}

std::string RandomName(std::mt19937& random) {
  static const std::string kChars = "ABNOT";
  std::string name(1 + random() % 3, ' ');
  for (char& c : name) c = kChars[random() % kChars.size()];
  if (random() % 3 == 0) {
    name += '.';
    name += std::string(random() % 3, kChars[random() % kChars.size()]);
  }
  return name;
}

class CliWindowTest : public CatalogWindowTest {
 protected:
  // The entries Find and then Find again make current, in that order; the
  // first counts only when it starts like the typed name.
  std::vector<std::string> WindowSteps(CatalogWindow* w, const std::string& typed) {
    std::vector<std::string> steps;
    MessageBoxScript boxes;
    script.Type({{catalog::kFindFileField, typed}});
    w->HandleCommand(cmd::Find);
    const cli::NameSearch search = cli::MakeNameSearch(typed);
    const std::string landed(*w->Entries()->At(w->GetCurrentRow()));
    if (model::MatchesFileSearch(landed, search.Prefix)) steps.push_back(landed);
    while (boxes.Shown().empty()) {
      w->HandleCommand(cmd::FindAgain);
      if (boxes.Shown().empty()) steps.emplace_back(*w->Entries()->At(w->GetCurrentRow()));
    }
    return steps;
  }

  DialogScript script;
};

TEST_F(CliWindowTest, FindGivesTheEntriesFindAndFindAgainStepThrough) {
  std::mt19937 random(11);
  int scanned = 0;
  int fromStore = 0;
  for (int round = 0; round < 300; ++round) {
    const std::string content = RandomCatalog(random);
    dir.Write("BOOKS.QRV", content);
    CatalogWindow* w = OpenBooks();
    const model::CatalogFileContents loaded = model::ReadCatalogFile(dir / "BOOKS.QRV");
    for (int k = 0; k < 4 && w->Entries()->Count() > 0; ++k) {
      const std::string typed = RandomName(random);
      const std::vector<std::string> window = WindowSteps(w, typed);
      const cli::NameSearch search = cli::MakeNameSearch(typed);

      std::vector<std::string> store;
      for (const model::StoredText* e : cli::StepThrough(loaded.Entries, search)) store.emplace_back(*e);
      EXPECT_EQ(store, window) << typed << " in\n" << content;

      std::vector<std::string_view> views;
      if (cli::ScanForName(content, search, views)) {
        ++scanned;
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), window) << typed << " in\n" << content;
      } else {
        ++fromStore;
      }
    }
    w->Child()->Destroy();
  }
  // Both ways were taken often enough to mean something.
  EXPECT_GT(scanned, 300);
  EXPECT_GT(fromStore, 5);
}

TEST_F(CliWindowTest, ListShowsTheRowsOfTheWindowInBothOrders) {
  std::mt19937 random(5);
  for (int round = 0; round < 20; ++round) {
    std::string content = RandomCatalog(random);
    if (round == 0) content = catalog_testing::kBooks;
    dir.Write("BOOKS.QRV", content);
    dir.Write("BOOKS.MAP", round % 4 == 3 ? std::string() : std::string(catalog_testing::kMaps) + "A   \r\nB1 x\r\n");
    CatalogWindow* w = OpenBooks();
    for (const bool mapOrder : {false, true}) {
      if (mapOrder) w->HandleCommand(cmd::MapOrder);
      std::string rows;
      for (const std::string& row : Rows(w)) rows += row + "\n";
      std::vector<std::string> args = {"list", "BOOKS.QRV"};
      if (mapOrder) args.push_back("--map-order");
      const cli_testing::Outcome run = cli_testing::RunQorvel(args, dir.Path());
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, rows) << content;
    }
    w->Child()->Destroy();
  }
}

}  // namespace
