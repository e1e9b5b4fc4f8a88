# The conversion options module: options file, converter argument list and command runner.
# It stands apart from the scene library so the editor can use it on its own.
file(GLOB TAVO_OPTIONS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/options*.cpp)
add_library(tavo_options STATIC ${TAVO_OPTIONS_SOURCES})
target_include_directories(tavo_options PUBLIC ${CMAKE_SOURCE_DIR})
