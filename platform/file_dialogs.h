#pragma once
// The file-open ("File Open") and file-save ("File Save As") dialogs. The
// operation is replaceable so that the commands can be tested with a script.

#include <functional>
#include <string>

namespace platform {

class Window;

enum class FileDialogKind { Open, Save };

// path carries the initial text of the name field in ("*.QRV" for Open, the
// current file name or "" for Save as) and, when the result is IDOK, the full
// path chosen out: case kept, at most 79 characters. A name typed without an
// extension gets the extension of the initial text. On any other result path is
// left as it was.
using FileDialogOperation = std::function<int(Window* owner, FileDialogKind kind, std::string& path)>;

int RunFileDialog(Window* owner, FileDialogKind kind, std::string& path);
FileDialogOperation SetFileDialogOperation(FileDialogOperation operation);

}  // namespace platform
