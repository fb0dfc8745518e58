# Start-up values and the menu tables need nothing but the platform interfaces.
add_library(qorvel_app_tables STATIC
  startup_values.cpp
  menu_tables.cpp
)
target_link_libraries(qorvel_app_tables PUBLIC qorvel_platform)

# The main frame, the settings file and the stream types.
add_library(qorvel_app STATIC
  main_frame.cpp
  settings_file.cpp
  stream_types.cpp
)
target_link_libraries(qorvel_app PUBLIC qorvel_app_tables qorvel_catalog qorvel_listview qorvel_stream)

# The program.
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/qt/application.cpp)
  add_executable(qorvelw qorvelw_main.cpp)
  target_link_libraries(qorvelw PRIVATE qorvel_app qorvel_qt)
endif()
