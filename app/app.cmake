add_library(qorvel_app STATIC
  startup_values.cpp
)
target_link_libraries(qorvel_app PUBLIC qorvel_platform)
