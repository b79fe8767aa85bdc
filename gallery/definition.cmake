# Form1's definition as constant data; it needs only the record types and the asset manifest.
add_library(brennow_definition STATIC
  ${CMAKE_CURRENT_LIST_DIR}/definition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/definition.h
  ${PROJECT_SOURCE_DIR}/toolkit/definition.h)
target_include_directories(brennow_definition PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brennow_definition PUBLIC brennow_manifest)
