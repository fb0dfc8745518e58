qorvel_test(app_startup_values_test
  SOURCES startup_values_test.cpp
  LIBS qorvel_app)
