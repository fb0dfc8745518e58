#pragma once
// Installs the Qt implementations of the replaceable platform services. The
// file service is not among them: it works on POSIX calls
// (platform/posix/file_service_posix.h).

namespace platform::qt {

// The message box (QMessageBox). Needs a QApplication.
void InstallMessageBox();
// The "File Open" and "File Save As" dialogs (QFileDialog). Needs a QApplication.
void InstallFileDialogs();
// The dialogs built from templates (Add, Change, Delete, Find, Map list). Needs a QApplication.
void InstallDialogs();

}  // namespace platform::qt
