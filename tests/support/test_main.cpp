// Test main shared by every test program: a QApplication (offscreen, set by
// CTest) for the tests that need one, the real file service, and a message box
// that fails the test when a box appears that no script expected.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstring>
#include <memory>

#include "platform/message_box.h"
#include "platform/posix/file_service_posix.h"

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
  ::testing::InitGoogleTest(&argc, argv);
  if (listing) return RUN_ALL_TESTS();

  // Qt wants a private runtime directory; the build made one for the tests.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", QORVEL_TEST_RUNTIME_DIR);
  QApplication app(argc, argv);
  platform::posix::InstallFileService();
  platform::SetMessageBoxOperation(
      [](platform::Window*, const std::string& text, const std::string& caption, unsigned) {
        ADD_FAILURE() << "unexpected message box [" << caption << "]: " << text;
        return platform::IDCANCEL;
      });
  return RUN_ALL_TESTS();
}
