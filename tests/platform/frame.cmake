qorvel_test(platform_frame_window_qt_test
  SOURCES frame_window_qt_test.cpp
  LIBS qorvel_qt)
