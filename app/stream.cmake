# The object stream and its registry of stream types: the settings file and the
# list view's records both use it.
add_library(qorvel_stream STATIC
  object_stream.cpp
  stream_registry.cpp
)
target_link_libraries(qorvel_stream PUBLIC qorvel_platform)
