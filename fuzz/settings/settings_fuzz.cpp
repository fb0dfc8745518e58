// Fuzz target: any bytes as the settings file, read into a main frame with its
// catalog windows, from an in-memory file service. Whatever was read must be
// consistent (every window kept has its screen window, the counts agree), and
// writing it and reading that back must give the same windows and, written
// again, the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/main_frame.h"
#include "app/settings_file.h"
#include "app/stream_types.h"
#include "catalog/catalog_window.h"
#include "fuzz/fuzz_checks.h"
#include "platform/message_box.h"
#include "platform/program_identity.h"
#include "tests/support/memory_files.h"
#include "tests/support/fake_frame.h"

namespace {

using fuzz_support::Check;

const char kPath[] = "/s/QORVELW.SET";

void CheckConsistent(app::MainFrame& frame, const testing_support::FakeFrame& screen) {
  Check(static_cast<std::size_t>(frame.ChildCount()) == frame.Children().size());
  Check(screen.ChildCountOnScreen() == frame.Children().size());
  for (catalog::CatalogWindow* w : frame.Children()) Check(w->Child() != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz_support::AnswerBoxesWithOk();
    platform::ProgramIdentity id;
    id.SettingsPath = kPath;
    platform::SetIdentity(id);
    app::RegisterStreamTypes();
    return true;
  }();
  (void)ready;

  testing_support::MemoryFiles files;
  files.directories.insert("/s");
  files.directories.insert("/d");
  files.files["/d/A.QRV"] = "README   TXT A01\r\nZIP      ZIP B12\r\n";
  files.files["/d/A.MAP"] = "A01 Tax papers\r\n";
  // With the first byte odd the signature comes first, so that the window
  // records are reached at once.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1) != 0) {
    const std::string& signature = platform::Identity().SettingsSignature;
    bytes = std::string{static_cast<char>(signature.size()), '\0'} + signature + bytes.substr(1);
  }
  files.files[kPath] = bytes;

  std::string written;
  std::size_t windows = 0;
  {
    testing_support::FakeFrame screen;
    app::MainFrame frame;
    frame.Attach(&screen);
    app::LoadSettings(frame);
    CheckConsistent(frame, screen);
    windows = frame.Children().size();
    app::SaveSettings(frame);
    written = files.files[kPath];
  }
  {
    testing_support::FakeFrame screen;
    app::MainFrame frame;
    frame.Attach(&screen);
    Check(app::LoadSettings(frame));
    CheckConsistent(frame, screen);
    Check(frame.Children().size() == windows);
    app::SaveSettings(frame);
    Check(files.files[kPath] == written);
  }
  return 0;
}
