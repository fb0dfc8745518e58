#pragma once
// Installs the Qt implementations of the replaceable platform services.

namespace platform::qt {

// The file service (QFile / QSaveFile). Needs no QApplication.
void InstallFileService();
// The message box (QMessageBox). Needs a QApplication.
void InstallMessageBox();

}  // namespace platform::qt
