#pragma once
// The "File Open" and "File Save As" dialogs on Qt. Qt's own widget dialog
// (never the desktop's native one, so tests can drive it), with the rules the
// catalog commands rely on: a typed wildcard filters the list instead of
// closing the dialog, a typed directory only changes the directory shown, a
// name without extension gets the extension of the initial text, and the
// result is a full path of at most 79 bytes, case kept.
//
// Paths cross into the program as the file system's own bytes
// (QFile::encodeName / decodeName), not through the screen's code page. A name
// that Qt cannot hold as text (bytes that are not UTF-8) is refused with a
// message rather than turned into another name; the path the dialog started
// with is given back as its own bytes.

#include <QFileDialog>
#include <QString>
#include <string>

#include "platform/file_dialogs.h"

class QLineEdit;

namespace platform {
class Window;
}

namespace platform::qt {

class FileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // initial: the text the name field starts with ("*.QRV", a catalog's full
  // path, or empty). The dialog is owned by owner's widget, if it has one.
  FileDialog(Window* owner, FileDialogKind kind, const std::string& initial);

  // The full path confirmed; empty until the dialog was accepted.
  const std::string& ChosenPath() const { return chosen_; }

  // The name field, as the user types into it.
  QLineEdit* NameField() const;

  // Takes the text of the name field: filters, changes directory, or closes
  // the dialog with a full path.
  void accept() override;

 private:
  // The path for name (relative to the directory shown) with the default
  // extension added when it has none.
  QString Resolve(const QString& name) const;
  // Puts the pattern back into the name field after the lists changed.
  void ShowPattern();

  Window* owner_;
  FileDialogKind kind_;
  QString extension_;         // ".QRV", ".DAT" or empty: added to a name typed without one
  QString pattern_;           // the wildcard the list is filtered by, empty for none
  QString initialPath_;       // the full path the dialog started with, as Qt shows it, or empty
  std::string initialBytes_;  // the same path as the program has it
  std::string chosen_;
};

// Runs the dialog modally. On IDOK path is the full path chosen; on IDCANCEL
// it is left as it was.
int RunQtFileDialog(Window* owner, FileDialogKind kind, std::string& path);

}  // namespace platform::qt
