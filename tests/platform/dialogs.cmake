qorvel_test(platform_file_dialogs_qt_test
  SOURCES file_dialogs_qt_test.cpp
  LIBS qorvel_qt)
qorvel_test(platform_template_dialog_qt_test
  SOURCES template_dialog_qt_test.cpp
  LIBS qorvel_catalog qorvel_qt)
