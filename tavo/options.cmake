# The runner of outside programs, which everything in the kit that starts a program uses, and the
# conversion options module on top of it. Both stand apart from the scene library so the editor
# can use them on their own.
add_library(tavo_run STATIC ${CMAKE_CURRENT_LIST_DIR}/run_command.cpp)
target_include_directories(tavo_run PUBLIC ${CMAKE_SOURCE_DIR})

file(GLOB TAVO_OPTIONS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/options*.cpp)
add_library(tavo_options STATIC ${TAVO_OPTIONS_SOURCES})
target_include_directories(tavo_options PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tavo_options PUBLIC tavo_run ovi_files)
