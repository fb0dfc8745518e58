qorvel_test(platform_file_dialogs_qt_test
  SOURCES file_dialogs_qt_test.cpp
  LIBS qorvel_qt)
