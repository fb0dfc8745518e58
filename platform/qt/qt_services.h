#pragma once
// Installs the Qt implementations of the replaceable platform services.

namespace platform::qt {

// The file service (QFile / QSaveFile). Needs no QApplication.
void InstallFileService();
// The message box (QMessageBox). Needs a QApplication.
void InstallMessageBox();
// The "File Open" and "File Save As" dialogs (QFileDialog). Needs a QApplication.
void InstallFileDialogs();
// The dialogs built from templates (Add, Change, Delete, Find, Map list). Needs a QApplication.
void InstallDialogs();

}  // namespace platform::qt
