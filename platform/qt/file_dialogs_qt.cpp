#include "platform/qt/file_dialogs_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QWidget>

#include "platform/message_box.h"
#include "platform/path_limit.h"
#include "platform/program_identity.h"
#include "platform/qt/qt_services.h"
#include "platform/window.h"

namespace platform::qt {
namespace {

// The longest path the program keeps (an 80-byte buffer with its zero).

QString LastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

bool HasWildcard(const QString& name) { return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')); }

// ".EXT" of the last component, or empty when it has no dot or nothing after it.
QString ExtensionOf(const QString& path) {
  const QString name = LastComponent(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot + 1 == name.size()) return {};
  return name.mid(dot);
}

std::string ToBytes(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromBytes(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// Whether Qt's text of a path names the file its bytes name. Bytes that are
// not UTF-8 reach Qt as U+FFFD, and that text would open or create another
// file; a lone surrogate has no bytes at all.
bool Representable(const QString& path, const std::string& bytes) {
  return !path.contains(QChar(QChar::ReplacementCharacter)) && FromBytes(bytes) == path;
}

// On a case-sensitive file system "books" + ".QRV" misses books.qrv; take an
// existing file whose name differs from the wanted one only in the case of
// its extension.
QString MatchExtensionCase(const QString& path, const QString& extension) {
  if (QFileInfo::exists(path)) return path;
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString base = name.left(name.size() - extension.size());
  const QStringList entries = info.dir().entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& entry : entries) {
    if (entry.size() == name.size() && entry.startsWith(base) && entry.endsWith(extension, Qt::CaseInsensitive))
      return info.dir().filePath(entry);
  }
  return path;
}

// Qt's file dialog reads and writes its state (history, last directory, view)
// in a settings file of the toolkit in the user's config directory, on every
// dialog. The program writes no file but its catalogs and its own settings:
// the toolkit's settings are pointed below /dev/null, where nothing can be
// made or found, and the dialog's history is kept in memory instead.
QWidget* WithoutToolkitSettings(QWidget* parent) {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null/qorvel"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("/dev/null/qorvel"));
  return parent;
}

// The directories of the dialogs of this run, most recent last.
QStringList& History() {
  static QStringList history;
  return history;
}

}  // namespace

FileDialog::FileDialog(Window* owner, FileDialogKind kind, const std::string& initial)
    : QFileDialog(WithoutToolkitSettings(dynamic_cast<QWidget*>(owner))), owner_(owner), kind_(kind) {
  setHistory(History());
  setOption(QFileDialog::DontUseNativeDialog);
  setModal(true);
  setWindowTitle(kind == FileDialogKind::Open ? QStringLiteral("File Open") : QStringLiteral("File Save As"));
  // The dialog itself never asks whether the file exists or may be replaced:
  // opening a missing catalog gives an empty one, and Save as overwrites.
  setFileMode(QFileDialog::AnyFile);
  setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  setOption(QFileDialog::DontConfirmOverwrite);
  setLabelText(QFileDialog::FileName, QStringLiteral("File&name:"));
  setLabelText(QFileDialog::LookIn, QStringLiteral("Directory:"));
  setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
  setLabelText(QFileDialog::Reject, QStringLiteral("Cancel"));

  const QString text = FromBytes(initial);
  // The catalog's own name comes back as its own bytes, whatever they are.
  if (!initial.empty() && initial[0] == '/' && !HasWildcard(text)) {
    initialBytes_ = initial;
    initialPath_ = QDir::cleanPath(text);
  }
  extension_ = ExtensionOf(text);
  const QString name = LastComponent(text);
  const QString dir = text.left(text.size() - name.size());
  setDirectory(dir.isEmpty() ? QDir::currentPath() : QDir(dir).absolutePath());
  if (HasWildcard(name)) {
    pattern_ = name;
    setNameFilter(pattern_);
  }
  NameField()->setText(name);
}

QLineEdit* FileDialog::NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

QString FileDialog::Resolve(const QString& name) const {
  QString path = QDir::cleanPath(directory().absoluteFilePath(name));
  if (!extension_.isEmpty() && !LastComponent(path).contains(QLatin1Char('.'))) {
    path += extension_;
    if (kind_ == FileDialogKind::Open) path = MatchExtensionCase(path, extension_);
  }
  return path;
}

void FileDialog::accept() {
  QLineEdit* field = NameField();
  const QString text = field->text();
  if (text.isEmpty()) return;

  const QString name = LastComponent(text);
  if (HasWildcard(name)) {
    // A pattern filters the list, in the directory typed before it if any.
    const QString dir = text.left(text.size() - name.size());
    if (!dir.isEmpty()) {
      const QFileInfo target(directory().absoluteFilePath(dir));
      if (target.isDir()) setDirectory(target.absoluteFilePath());
    }
    pattern_ = name;
    setNameFilter(pattern_);
    ShowPattern();
    return;
  }

  const QFileInfo typed(QDir::cleanPath(directory().absoluteFilePath(text)));
  if (typed.isDir()) {
    setDirectory(typed.absoluteFilePath());
    ShowPattern();
    return;
  }

  const QString path = Resolve(text);
  std::string bytes = ToBytes(path);
  if (!initialPath_.isEmpty() && path == initialPath_) {
    bytes = initialBytes_;
  } else if (!Representable(path, bytes)) {
    ReportError(owner_, "Name cannot be used\r" + bytes +
                            "\rIts bytes are not valid UTF-8, so the dialog cannot name the file; rename it.");
    return;
  }
  if (!PathFits(bytes)) {
    ReportError(owner_, PathTooLongText(bytes));
    return;
  }
  chosen_ = bytes;
  QDialog::accept();
}

void FileDialog::ShowPattern() {
  // Selected, so that the name typed next takes its place.
  QLineEdit* field = NameField();
  field->setText(pattern_);
  field->selectAll();
}

int RunQtFileDialog(Window* owner, FileDialogKind kind, std::string& path) {
  int result = QDialog::Rejected;
  std::string chosen;
  {
    FileDialog dialog(owner, kind, path);
    result = dialog.exec();
    chosen = dialog.ChosenPath();
    History() = dialog.history();
  }
  // Give the keyboard back to the owner: after a modal dialog no window is
  // active on its own, and the owner's shortcuts would stay dead.
  if (QWidget* widget = dynamic_cast<QWidget*>(owner)) widget->window()->activateWindow();
  if (result != QDialog::Accepted) return IDCANCEL;
  path = chosen;
  return IDOK;
}

void InstallFileDialogs() { SetFileDialogOperation(&RunQtFileDialog); }

}  // namespace platform::qt
