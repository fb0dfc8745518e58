// The Qt file dialogs, driven for real on the offscreen platform: keys typed
// into the name field, Return, and what comes out.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/program_identity.h"
#include "platform/qt/application.h"
#include "platform/qt/file_dialogs_qt.h"
#include "platform/qt/qt_services.h"
#include "platform/window.h"
#include "tests/support/inert_window.h"
#include "tests/support/message_box_script.h"

namespace {

using platform::FileDialogKind;
using platform::qt::FileDialog;

// The catalog window that runs the command.
class Owner : public QWidget, public testing_support::InertWindow {
 public:
  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
};

std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The view of the files the dialog shows (a list or a detailed tree).
QAbstractItemView* FileView(const QFileDialog& dialog) {
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog.findChild<QAbstractItemView*>(QString::fromLatin1(name));
    if (view != nullptr && view->isVisible()) return view;
  }
  return nullptr;
}

// The names the dialog's file view shows, sorted.
QStringList Listed(const QFileDialog& dialog) {
  const QAbstractItemView* view = FileView(dialog);
  if (view == nullptr || view->model() == nullptr) return {QStringLiteral("<no file view>")};
  const QAbstractItemModel* model = view->model();
  QStringList names;
  for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
    names << model->index(row, 0, view->rootIndex()).data().toString();
  names.sort();
  return names;
}

// The list fills in the background: wait until it shows the names expected.
::testing::AssertionResult Lists(const QFileDialog& dialog, QStringList expected) {
  expected.sort();
  if (QTest::qWaitFor([&] { return Listed(dialog) == expected; }, 5000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "list shows [" << Listed(dialog).join(", ").toStdString() << "], expected ["
                                       << expected.join(", ").toStdString() << "]";
}

// Types text into the name field, as a user would, and presses Return.
void Enter(FileDialog& dialog, const QString& text) {
  QLineEdit* field = dialog.NameField();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid() && settings_.isValid());
    // A home of its own, empty, so that a file the toolkit would write for the
    // dialog shows there (each test runs in a process of its own, so this
    // comes before anything reads these variables).
    qputenv("HOME", QFile::encodeName(settings_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_.path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings_.path() + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(settings_.path() + "/.cache"));
    root_ = QDir(temp_.path()).canonicalPath();
    ASSERT_LT(root_.size(), 50) << "temporary directory too long for the length cases";
    for (const char* name :
         {"Alpha.QRV", "beta.qrv", "both.QRV", "both.qrv", "notes.txt", "Mixed.Txt", "sub/inner.QRV"}) {
      QDir(root_).mkpath(QFileInfo(root_ + "/" + name).path());
      QFile file(root_ + "/" + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    previous_cwd_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root_));
    owner_.show();
  }
  void TearDown() override { QDir::setCurrent(previous_cwd_); }

  std::string At(const QString& relative) const { return Bytes(root_ + "/" + relative); }

  QTemporaryDir temp_{QDir::tempPath() + "/qfd-XXXXXX"};
  QTemporaryDir settings_;
  QString root_;
  QString previous_cwd_;
  Owner owner_;
};

TEST_F(FileDialogTest, OpenStartsWithThePatternInTheCurrentDirectory) {
  FileDialog dialog(&owner_, FileDialogKind::Open, "*.QRV");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "File Open");
  EXPECT_EQ(dialog.parentWidget(), &owner_);
  EXPECT_TRUE(dialog.isModal());
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog.NameField()->text(), "*.QRV");
  EXPECT_EQ(dialog.directory().absolutePath(), root_);
  // The pattern ignores case; directories stay listed to change to.
  EXPECT_TRUE(Lists(dialog, {"Alpha.QRV", "beta.qrv", "both.QRV", "both.qrv", "sub"}));
}

TEST_F(FileDialogTest, SaveStartsWithTheCurrentFileInItsDirectory) {
  struct Case {
    QString initial;
    QString directory;
    QString field;
  };
  for (const Case& c : std::vector<Case>{{root_ + "/sub/Old.DAT", root_ + "/sub", "Old.DAT"}, {"", root_, ""}}) {
    SCOPED_TRACE(c.initial.toStdString());
    FileDialog dialog(&owner_, FileDialogKind::Save, Bytes(c.initial));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "File Save As");
    EXPECT_EQ(dialog.directory().absolutePath(), c.directory);
    EXPECT_EQ(dialog.NameField()->text(), c.field);
  }
}

TEST_F(FileDialogTest, ConfirmedNameBecomesAFullPath) {
  struct Case {
    FileDialogKind kind;
    std::string initial;  // relative to the temporary directory unless it is a pattern
    QString typed;
    QString expected;  // relative to the temporary directory
  };
  const std::vector<Case> cases = {
      // The pattern's extension is added; the file need not exist.
      {FileDialogKind::Open, "*.QRV", "gamma", "gamma.QRV"},
      {FileDialogKind::Open, "*.QRV", "sub/inner", "sub/inner.QRV"},
      {FileDialogKind::Open, "*.QRV", "sub/../Gamma", "Gamma.QRV"},
      // A name with an extension is taken as typed, case and all.
      {FileDialogKind::Open, "*.QRV", "Notes.Txt", "Notes.Txt"},
      {FileDialogKind::Open, "*.QRV", "missing.qrv", "missing.qrv"},
      // Only the extension's case may differ, and the exact name comes first.
      {FileDialogKind::Open, "*.QRV", "beta", "beta.qrv"},
      {FileDialogKind::Open, "*.QRV", "BETA", "BETA.QRV"},
      {FileDialogKind::Open, "*.QRV", "both", "both.QRV"},
      // Save as adds the current file's extension, or none for a catalog
      // without a name, and never looks for another case.
      {FileDialogKind::Save, "", "plain", "plain"},
      {FileDialogKind::Save, "x.DAT", "next", "next.DAT"},
      {FileDialogKind::Save, "x.DAT", "next.txt", "next.txt"},
      {FileDialogKind::Save, "sub/x.DAT", "y", "sub/y.DAT"},
      {FileDialogKind::Save, "x.QRV", "beta", "beta.QRV"},
      // A dot in a directory's name is no extension.
      {FileDialogKind::Open, "*.QRV", "d.old/mydisks", "d.old/mydisks.QRV"},
      {FileDialogKind::Save, "d.old/x.DAT", "y", "d.old/y.DAT"},
      {FileDialogKind::Save, "d.old/plain", "next", "d.old/next"},
  };
  ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("d.old")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const std::string initial =
        c.initial.empty() || c.initial[0] == '*' ? c.initial : At(QString::fromStdString(c.initial));
    FileDialog dialog(&owner_, c.kind, initial);
    dialog.show();
    Enter(dialog, c.typed);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ChosenPath(), At(c.expected));
  }
}

TEST_F(FileDialogTest, AbsoluteNameIsKept) {
  FileDialog dialog(&owner_, FileDialogKind::Open, "*.QRV");
  dialog.show();
  Enter(dialog, root_ + "/sub/Far");
  EXPECT_EQ(dialog.ChosenPath(), At("sub/Far.QRV"));
}

TEST_F(FileDialogTest, NameChosenFromTheListIsTaken) {
  using Choose = std::function<void(FileDialog&, QWidget * files, QPoint at)>;
  const std::vector<std::pair<const char*, Choose>> ways = {
      // A real double click starts with a click, which selects the name.
      {"double click",
       [](FileDialog&, QWidget* files, QPoint at) {
         QTest::mouseClick(files, Qt::LeftButton, {}, at);
         QTest::mouseDClick(files, Qt::LeftButton, {}, at);
       }},
      {"click, OK",
       [](FileDialog& d, QWidget* files, QPoint at) {
         QTest::mouseClick(files, Qt::LeftButton, {}, at);
         QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open), Qt::LeftButton);
       }},
  };
  for (const auto& [name, choose] : ways) {
    SCOPED_TRACE(name);
    FileDialog dialog(&owner_, FileDialogKind::Open, "*.QRV");
    dialog.show();
    ASSERT_TRUE(Lists(dialog, {"Alpha.QRV", "beta.qrv", "both.QRV", "both.qrv", "sub"}));
    QAbstractItemView* view = FileView(dialog);
    const QModelIndex root = view->rootIndex();
    QModelIndex item;
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      if (view->model()->index(row, 0, root).data().toString() == "beta.qrv") item = view->model()->index(row, 0, root);
    ASSERT_TRUE(item.isValid());
    choose(dialog, view->viewport(), view->visualRect(item).center());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ChosenPath(), At("beta.qrv"));
  }
}

TEST_F(FileDialogTest, TypedWildcardFiltersTheListAndKeepsTheDialogOpen) {
  for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
    FileDialog dialog(&owner_, kind, kind == FileDialogKind::Open ? "*.QRV" : "");
    dialog.show();
    Enter(dialog, "*.TXT");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.ChosenPath().empty());
    EXPECT_EQ(dialog.NameField()->text(), "*.TXT");
    EXPECT_TRUE(Lists(dialog, {"Mixed.Txt", "notes.txt", "sub"}));

    Enter(dialog, "sub/?nner.*");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.directory().absolutePath(), root_ + "/sub");
    EXPECT_TRUE(Lists(dialog, {"inner.QRV"}));
  }
}

TEST_F(FileDialogTest, TypedDirectoryChangesTheDirectoryShown) {
  FileDialog dialog(&owner_, FileDialogKind::Open, "*.QRV");
  dialog.show();
  Enter(dialog, "sub");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.directory().absolutePath(), root_ + "/sub");
  EXPECT_EQ(dialog.NameField()->text(), "*.QRV");
  EXPECT_TRUE(Lists(dialog, {"inner.QRV"}));

  Enter(dialog, "..");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.directory().absolutePath(), root_);

  // Relative names count from the directory shown, not the current one.
  Enter(dialog, "sub");
  Enter(dialog, "x");
  EXPECT_EQ(dialog.ChosenPath(), At("sub/x.QRV"));
}

// After a directory or a pattern the field shows the pattern, selected: the
// name typed next takes its place instead of being appended to it.
TEST_F(FileDialogTest, NameTypedAfterADirectoryOrPatternReplacesThePattern) {
  for (const QString& first : {QStringLiteral("sub"), QStringLiteral("sub/*.QRV")}) {
    FileDialog dialog(&owner_, FileDialogKind::Open, "*.QRV");
    dialog.show();
    Enter(dialog, first);
    ASSERT_TRUE(dialog.isVisible()) << first.toStdString();
    EXPECT_EQ(dialog.NameField()->selectedText(), "*.QRV") << first.toStdString();
    QTest::keyClicks(dialog.NameField(), "inner");
    QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    EXPECT_EQ(dialog.ChosenPath(), At("sub/inner.QRV")) << first.toStdString();
  }
}

TEST_F(FileDialogTest, PathLongerThan79IsRefusedAndTheDialogStaysOpen) {
  const int room = 79 - static_cast<int>(At("").size());  // bytes left for the name
  struct Case {
    FileDialogKind kind;
    QString typed;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {FileDialogKind::Save, QString(room, 'n'), true},
      {FileDialogKind::Save, QString(room + 1, 'n'), false},
      {FileDialogKind::Open, QString(room - 4, 'n'), true},   // with ".QRV" exactly 79
      {FileDialogKind::Open, QString(room - 3, 'n'), false},  // the added extension makes it 80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    testing_support::MessageBoxScript boxes;
    FileDialog dialog(&owner_, c.kind, c.kind == FileDialogKind::Open ? "*.QRV" : "");
    dialog.show();
    Enter(dialog, c.typed);
    EXPECT_EQ(dialog.isVisible(), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dialog.ChosenPath().size(), 79u);
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    EXPECT_TRUE(dialog.ChosenPath().empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const testing_support::ShownBox& box = boxes.Shown()[0];
    const std::string path = At(c.typed + (c.kind == FileDialogKind::Open ? ".QRV" : ""));
    // The same words as the catalog files' own refusal.
    EXPECT_EQ(box.text, "Path too long\r" + path + "\rPaths have at most 79 characters.");
    EXPECT_EQ(box.caption, platform::Identity().ProgramName);
    EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(box.owner, &owner_);

    // A shorter name is still taken.
    Enter(dialog, "short");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.ChosenPath(), At(c.kind == FileDialogKind::Open ? "short.QRV" : "short"));
  }
}

// Every way a name comes to 79 characters in the dialogs: typed whole, or
// with the extension the dialog adds (".QRV" in Open, the current file's in
// Save as), in the directory shown or below it. One character more is refused.
TEST_F(FileDialogTest, EveryWayToA79CharacterNameIsTakenAndOneMoreIsRefused) {
  struct Case {
    const char* what;
    FileDialogKind kind;
    QString initial;  // a pattern, or a name relative to the temporary directory
    QString before, after;  // typed around the filler
    QString added;          // the extension the dialog adds
  } cases[] = {
      {"Open, typed with its extension", FileDialogKind::Open, "*.QRV", "", ".qrv", ""},
      {"Open, .QRV added", FileDialogKind::Open, "*.QRV", "", "", ".QRV"},
      {"Open, in a directory below, .QRV added", FileDialogKind::Open, "*.QRV", "sub/", "", ".QRV"},
      {"Save as of a named catalog, its extension added", FileDialogKind::Save, "cur.DAT", "", "", ".DAT"},
      {"Save as of a named catalog, typed with an extension", FileDialogKind::Save, "cur.DAT", "", ".txt", ""},
      {"Save as of a new catalog, nothing added", FileDialogKind::Save, "", "", "", ""},
  };
  for (const Case& c : cases) {
    for (const int length : {79, 80}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(length));
      const int filler = length - static_cast<int>(At("").size()) - static_cast<int>(c.before.size()) -
                         static_cast<int>(c.after.size()) - static_cast<int>(c.added.size());
      const QString typed = c.before + QString(filler, 'n') + c.after;
      const std::string path = At(typed + c.added);
      ASSERT_EQ(path.size(), static_cast<std::size_t>(length));
      testing_support::MessageBoxScript boxes;
      const std::string initial =
          c.initial.isEmpty() || c.initial.startsWith('*') ? c.initial.toStdString() : At(c.initial);
      FileDialog dialog(&owner_, c.kind, initial);
      dialog.show();
      Enter(dialog, typed);
      if (length == 79) {
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ChosenPath(), path);
        EXPECT_TRUE(boxes.Shown().empty());
        continue;
      }
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(dialog.ChosenPath().empty());
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "Path too long\r" + path + "\rPaths have at most 79 characters.");
      dialog.reject();
    }
  }
}

// QTemporaryDir cannot name an entry that is not UTF-8 to remove it.
struct RemovedAfterwards {
  explicit RemovedAfterwards(std::string path) : path(std::move(path)) {}
  ~RemovedAfterwards() {
    if (::chdir("/") == 0) ::remove(path.c_str());
  }
  std::string path;
};

// A name whose bytes are not UTF-8 reaches Qt as U+FFFD; taking that text
// would open, or save to, another file. Picked from the list or typed, it is
// refused with a message; the catalog's own name comes back as its bytes.
TEST_F(FileDialogTest, NamesQtCannotHoldAreRefused) {
  const std::string latin1 = Bytes(root_) + "/caf\xe9.QRV";
  const RemovedAfterwards remove(latin1);
  {
    std::FILE* f = std::fopen(latin1.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  const QString shown = root_ + "/caf" + QChar(QChar::ReplacementCharacter) + ".QRV";
  for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
    testing_support::MessageBoxScript boxes;
    FileDialog dialog(&owner_, kind, kind == FileDialogKind::Open ? "*.QRV" : "");
    dialog.show();
    dialog.NameField()->setText(shown);  // QTest types only ASCII keys
    QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ChosenPath().empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Name cannot be used\r" + Bytes(shown) +
                  "\rIts bytes are not valid UTF-8, so the dialog cannot name the file; rename it.");
    EXPECT_EQ(boxes.Shown()[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  }
  // Save as of the catalog itself, its name confirmed as it stands.
  FileDialog dialog(&owner_, FileDialogKind::Save, latin1);
  dialog.show();
  QTest::keyClick(dialog.NameField(), Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.ChosenPath(), latin1);
}

// The paths the program starts from are bytes too: a current directory that
// is not UTF-8 is the directory relative names and the settings count from.
TEST_F(FileDialogTest, StartPathsAreTheKernelsBytes) {
  const std::string latin1 = Bytes(root_) + "/d\xe9j\xe0";
  const RemovedAfterwards remove(latin1);
  ASSERT_EQ(::mkdir(latin1.c_str(), 0755), 0);
  ASSERT_EQ(::chdir(latin1.c_str()), 0);
  EXPECT_EQ(platform::qt::Application::CurrentDirectory(), latin1);
  const std::string exe = platform::qt::Application::ExecutablePath();
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_file_dialogs_qt_test");
}

// Through the installed operation, modally, as the catalog commands run it.
class RunFileDialogTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    previous_ = platform::SetFileDialogOperation(nullptr);
    platform::qt::InstallFileDialogs();
  }
  void TearDown() override {
    platform::SetFileDialogOperation(std::move(previous_));
    FileDialogTest::TearDown();
  }

  // Runs the dialog and lets act drive it from inside its own event loop.
  int Run(FileDialogKind kind, std::string& path, const std::function<void(FileDialog&)>& act) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        ADD_FAILURE() << "no modal file dialog";
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      act(*dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog did not close";
        dialog->reject();
      }
    });
    return platform::RunFileDialog(&owner_, kind, path);
  }

  platform::FileDialogOperation previous_;
};

TEST_F(RunFileDialogTest, ConfirmedGivesIdokAndThePath) {
  std::string path = "*.QRV";
  bool modal = false;
  const int result = Run(FileDialogKind::Open, path, [&](FileDialog& dialog) {
    modal = dialog.windowModality() != Qt::NonModal;
    Enter(dialog, "gamma");
  });
  EXPECT_EQ(result, platform::IDOK);
  EXPECT_TRUE(modal);
  EXPECT_EQ(path, At("gamma.QRV"));
  // The owner gets the keyboard back, so its shortcuts work again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return owner_.isActiveWindow(); }, 2000));
}

TEST_F(RunFileDialogTest, CancelledLeavesThePathAsItWas) {
  const std::vector<std::pair<const char*, std::function<void(FileDialog&)>>> ways = {
      {"Escape", [](FileDialog& d) { QTest::keyClick(d.NameField(), Qt::Key_Escape); }},
      {"Cancel button",
       [](FileDialog& d) {
         QPushButton* cancel = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
         ASSERT_NE(cancel, nullptr);
         QTest::mouseClick(cancel, Qt::LeftButton);
       }},
      {"closed", [](FileDialog& d) { d.close(); }},
      {"typed, then Escape",
       [](FileDialog& d) {
         QTest::keyClicks(d.NameField(), "typed");
         QTest::keyClick(d.NameField(), Qt::Key_Escape);
       }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
      std::string path = kind == FileDialogKind::Open ? "*.QRV" : At("x.DAT");
      const std::string before = path;
      EXPECT_EQ(Run(kind, path, act), platform::IDCANCEL);
      EXPECT_EQ(path, before);
    }
  }
}

// The program writes only the catalogs and its own settings file: the dialog
// leaves nothing behind, neither in the home directory nor beside the catalogs,
// and what it remembers from one run to the next stays in memory.
TEST_F(RunFileDialogTest, LeavesNoFileBehindAndKeepsItsHistoryInMemory) {
  auto filesUnder = [](const QString& dir) {
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    found.sort();
    return found;
  };
  const QStringList before = filesUnder(root_);
  std::string path = "*.QRV";
  ASSERT_EQ(Run(FileDialogKind::Open, path,
                [](FileDialog& d) {
                  Enter(d, "sub");
                  Enter(d, "inner");
                }),
            platform::IDOK);
  EXPECT_EQ(path, At("sub/inner.QRV"));
  path = At("Alpha.QRV");
  QStringList history;
  ASSERT_EQ(Run(FileDialogKind::Save, path,
                [&](FileDialog& d) {
                  history = d.history();
                  d.NameField()->clear();
                  Enter(d, "copy");
                }),
            platform::IDOK);
  EXPECT_EQ(path, At("copy.QRV"));
  path = "*.QRV";
  EXPECT_EQ(Run(FileDialogKind::Open, path, [](FileDialog& d) { QTest::keyClick(d.NameField(), Qt::Key_Escape); }),
            platform::IDCANCEL);
  EXPECT_TRUE(filesUnder(settings_.path()).isEmpty()) << filesUnder(settings_.path()).join(", ").toStdString();
  EXPECT_EQ(filesUnder(root_), before);
  // The directory visited in the first dialog is in the history of the next.
  EXPECT_TRUE(history.contains(root_ + "/sub")) << history.join(", ").toStdString();
}

}  // namespace
