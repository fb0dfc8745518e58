add_library(qorvel_app_tables STATIC
  startup_values.cpp
  menu_tables.cpp
)
target_link_libraries(qorvel_app_tables PUBLIC qorvel_platform)
