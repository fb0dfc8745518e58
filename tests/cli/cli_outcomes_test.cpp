// qorvel names each failure of reading and saving in its own words, from the
// model's outcome: whatever words the window program uses for it (here every
// message box text is changed on the way), the command line says the same,
// and no box is ever asked for.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/outcome_messages.h"
#include "cli/commands.h"
#include "model/catalog_files.h"
#include "platform/directory_lister.h"
#include "platform/message_box.h"
#include "tests/support/memory_files.h"

namespace {

// One disk with one file to add.
class OneDisk final : public platform::DirectoryLister {
 public:
  // Only "/disk" exists for this lister. Asking about any other path, the catalogs' own paths
  // included, gives Missing.
  platform::EntryKind KindOf(const std::string& path) override {
    return path == "/disk" ? platform::EntryKind::Directory : platform::EntryKind::Missing;
  }
  // The path is not looked at: each call succeeds with the same single entry, replacing what the
  // vector held and leaving the error text untouched.
  bool List(const std::string&, std::vector<platform::DirectoryEntry>& entries, std::string&) override {
    entries = {{"README.TXT", platform::EntryKind::RegularFile, false}};
    return true;
  }
};

// Flushes what is still buffered, then reads from the start, so the result is the whole file
// wherever its position was. The caller still has to close it.
std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  // c is an int so that a byte 0xFF stays distinct from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Standard output is captured too but not kept; the cases judge only the status and the error
// text.
struct Ran {
  int status;
  std::string err;
};

// Takes args by value because argv points into these very strings. The program name has to go in
// before the pointers are taken, since an insertion moves the strings.
Ran Qorvel(std::vector<std::string> args) {
  OneDisk disk;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  cli::Console console;
  console.Out = out;
  console.Err = err;
  console.Directories = &disk;
  args.insert(args.begin(), "qorvel");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  const int status = cli::RunQorvel(static_cast<int>(argv.size()), argv.data(), console);
  // Read before the fclose below: a tmpfile is deleted once it is closed.
  Ran run{status, Contents(err)};
  std::fclose(out);
  std::fclose(err);
  return run;
}

TEST(CliOutcomes, EachFailureIsNamedWithoutTheWindowsWords) {
  // "/c/" is 3 characters and ".QRV" is 4, so 73 letters give 80 and 72 give 79, one on each side
  // of the limit.
  const std::string longPath = "/c/" + std::string(73, 'l') + ".QRV";  // 80 characters
  const std::string fullPath = "/c/" + std::string(72, 'f') + ".QRV";  // 79
  ASSERT_EQ(longPath.size(), 80u);
  ASSERT_EQ(fullPath.size(), 79u);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Called after the catalogs are put in place and before the command runs, so it can spoil a
    // working set of files.
    void (*arrange)(testing_support::MemoryFiles&);
    // Not compared with the outcome of the run; it only selects the window text that must not turn
    // up in the error output.
    model::FileOutcome::Kind window;  // what the window program would have been told
    // The whole error output, compared exactly. Empty means the command must succeed.
    std::string err;
  } cases[] = {
      {"save refused",
       {"add", "--map", "A01", "/c/CAT.QRV", "/disk"},
       [](testing_support::MemoryFiles& f) { f.refuseCreate.insert("/c/CAT.QRV"); },
       model::FileOutcome::Kind::NotCreated,
       "qorvel: /c/CAT.QRV: cannot be written: permission denied; nothing was changed\n"},
      {"write fails",
       {"add", "--map", "A01", "/c/CAT.QRV", "/disk"},
       [](testing_support::MemoryFiles& f) { f.failWriteAt = 0; },
       model::FileOutcome::Kind::WriteFailed,
       "qorvel: /c/CAT.QRV: write error; the file on disk is as it was\n"},
      {"replace fails",
       {"add", "--map", "A01", "/c/CAT.QRV", "/disk"},
       [](testing_support::MemoryFiles& f) { f.failCommit = true; },
       model::FileOutcome::Kind::WriteFailed,
       "qorvel: /c/CAT.QRV: write error; the file on disk is as it was\n"},
      {"read fails",
       {"list", "/c/CAT.QRV"},
       [](testing_support::MemoryFiles& f) { f.failReadAfter = 3; },
       model::FileOutcome::Kind::ReadFailed,
       "qorvel: /c/CAT.QRV: read error\n"},
      {"missing",
       {"list", "/c/NONE.QRV"},
       [](testing_support::MemoryFiles&) {},
       model::FileOutcome::Kind::NotOpened,
       "qorvel: /c/NONE.QRV: cannot open: no such file\n"},
      {"path one past the limit",
       {"list", longPath},
       [](testing_support::MemoryFiles&) {},
       model::FileOutcome::Kind::PathTooLong,
       "qorvel: " + longPath + ": path longer than 79 characters\n"},
      {"path at the limit",
       {"list", fullPath},
       [](testing_support::MemoryFiles&) {},
       model::FileOutcome::Kind::Done,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so a failure switched on by one does not reach the next.
    testing_support::MemoryFiles files;
    files.files["/c/CAT.QRV"] = "OLD      TXT B02\r\n";
    // Both long paths hold a readable catalog, so the 80-character one can fail only for its
    // length, not for being missing.
    files.files[longPath] = files.files[fullPath] = "OLD      TXT B02\r\n";
    c.arrange(files);
    std::vector<std::string> boxes;
    // The replacement holds a reference to boxes, so the previous operation must be put back
    // before boxes goes out of scope at the end of the round.
    const platform::MessageBoxOperation previous =
        platform::SetMessageBoxOperation([&](platform::Window*, const std::string& text, const std::string&, unsigned) {
          boxes.push_back("changed: " + text);
          return platform::IDOK;
        });
    const Ran run = Qorvel(c.args);
    platform::SetMessageBoxOperation(previous);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.err.empty() ? cli::kExitOk : cli::kExitError);
    // The message is evaluated only when the check fails, that is when boxes has a front element.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(files.files["/c/CAT.QRV"], "OLD      TXT B02\r\n") << "a failed save leaves the old file";

    // The same failure in the window program has other words; the command
    // line does not depend on them.
    model::FileOutcome told{c.window, model::FileKind::Catalog,
                            c.args.back() == "/disk" ? "/c/CAT.QRV" : c.args.back()};
    const std::string windowText = catalog::MessageText(told);
    // An empty text is found at position 0 of any string, so without this test the check below
    // would fail for an outcome that has no words.
    if (!windowText.empty()) {
      EXPECT_EQ(run.err.find(windowText), std::string::npos);
    }
  }
}

}  // namespace
