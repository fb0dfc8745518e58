qorvel_test(app_startup_values_test
  SOURCES startup_values_test.cpp
  LIBS qorvel_app_tables)

qorvel_test(app_menu_tables_test
  SOURCES menu_tables_test.cpp
  LIBS qorvel_app_tables)

qorvel_test(app_main_frame_test
  SOURCES main_frame_test.cpp
  LIBS qorvel_app)

qorvel_test(app_settings_file_test
  SOURCES settings_file_test.cpp
  LIBS qorvel_app)
