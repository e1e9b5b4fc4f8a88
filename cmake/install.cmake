# Installing the kit: programs, the sequencer library and the scene library with their headers, a
# CMake package and a pkg-config file for games, manual pages, the editor's desktop integration, the
# example data, and a Debian package of it all (cpack -G DEB, or `make package`).
#
# Layout under the prefix P: P/bin programs, P/lib libraries, P/include/ovi headers (a game
# includes <ovi/kiv.h>; the console services' headers are <ovi/audio.h> and the like), P/share/ovi
# example data, P/share/man/man1 manual pages.
include(CMakePackageConfigHelpers)

# The programs a user runs. Build helpers (mkscene, mkinstruments, benchmarks) stay in the build.
set(OVI_INSTALLED_PROGRAMS
    tavocheck tavorewrite tavodump tavolinks tavoedit tavorender tavoimport tavoexport tavoeditor
    krimpa unkrimpa kivasm kivbank kivrender kivmidi)
# One line of each program's manual page: what it is.
set(OVI_ABOUT_tavocheck "check a scene file with the older layout rules")
set(OVI_ABOUT_tavorewrite "rewrite a scene file read with the older layout rules")
set(OVI_ABOUT_tavodump "check a scene file and print its dump")
set(OVI_ABOUT_tavolinks "list the links of a scene file")
set(OVI_ABOUT_tavoedit "apply scripted edits to a scene file")
set(OVI_ABOUT_tavorender "draw a scene file into a PNG picture")
set(OVI_ABOUT_tavoimport "turn a 3-D model into a scene file")
set(OVI_ABOUT_tavoexport "write a scene file as a 3-D model")
set(OVI_ABOUT_tavoeditor "the scene graph editor")
set(OVI_ABOUT_krimpa "compress a file for the console")
set(OVI_ABOUT_unkrimpa "decompress a file made by krimpa")
set(OVI_ABOUT_kivasm "assemble or disassemble songs and effect banks")
set(OVI_ABOUT_kivbank "build a pointer bank and sample block from WAV files")
set(OVI_ABOUT_kivrender "play a song or effect into a WAV file")
set(OVI_ABOUT_kivmidi "turn a MIDI file and a SoundFont into a song, bank and samples")

set(OVI_MAN_DIR ${CMAKE_BINARY_DIR}/man)
# A cross build's programs run only under emulation: its pages come from the host build.
if(NOT CMAKE_CROSSCOMPILING)
    find_program(HELP2MAN help2man)
endif()
find_program(GZIP gzip REQUIRED)
set(manpages)
foreach(program IN LISTS OVI_INSTALLED_PROGRAMS)
    if(NOT TARGET ${program})
        continue()
    endif()
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(NOT HELP2MAN)
        continue()
    endif()
    # The page is made from the program's own --help and --version, so it never disagrees with it;
    # compressed, as Debian keeps manual pages (man reads them so from any prefix).
    set(page ${OVI_MAN_DIR}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OVI_MAN_DIR}
        COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --source=${PROJECT_NAME}
                "--name=${OVI_ABOUT_${program}}" --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9 -n -f ${page}
        DEPENDS ${program}
        COMMENT "Manual page of ${program}"
        VERBATIM)
    list(APPEND manpages ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
if(HELP2MAN)
    add_custom_target(manpages ALL DEPENDS ${manpages})
elseif(NOT CMAKE_CROSSCOMPILING)
    message(WARNING "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
endif()

# Libraries for games: the sequencer, the console services' host model it plays through, and the
# scene library with the output-file helper it writes with.
# A build of a few modules (a cross build of the sequencer) installs what it has.
set(OVI_EXPORTED_LIBRARIES)
foreach(library kiv ovi tavo)
    if(TARGET ${library})
        list(APPEND OVI_EXPORTED_LIBRARIES ${library})
    endif()
endforeach()
if(TARGET tavo)
    list(APPEND OVI_EXPORTED_LIBRARIES ovi_files)
endif()
install(TARGETS ${OVI_EXPORTED_LIBRARIES} EXPORT KivTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET kiv)
    install(FILES kiv/include/kiv.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovi)
    install(DIRECTORY platform/ovi/include/ovi/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovi
            FILES_MATCHING PATTERN "*.h")
endif()
if(TARGET tavo)
    install(FILES tavo/tavo.h tavo/tables.h tavo/records.h tavo/dump_out.h tavo/writer.h
            DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovi/tavo)
    install(FILES platform/files/output_file.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ovi/platform/files)
endif()

set(OVI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kiv)
install(EXPORT KivTargets NAMESPACE Kiv:: DESTINATION ${OVI_CMAKE_DIR})
configure_package_config_file(cmake/KivConfig.cmake.in ${CMAKE_BINARY_DIR}/KivConfig.cmake
    INSTALL_DESTINATION ${OVI_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KivConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KivConfig.cmake ${CMAKE_BINARY_DIR}/KivConfigVersion.cmake
        DESTINATION ${OVI_CMAKE_DIR})
# pkg-config finds its prefix from where the file lies, so an installed tree can be moved.
file(RELATIVE_PATH OVI_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" OVI_PC_TO_PREFIX "${OVI_PC_TO_PREFIX}")
configure_file(cmake/kiv.pc.in ${CMAKE_BINARY_DIR}/kiv.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kiv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(NOT TARGET tavoeditor)
    return()
endif()

# Example data: the scene and the demo song with its bank, samples and effects, and their sources.
install(FILES examples/scene.tavo examples/scene-plain.tavo DESTINATION ${CMAKE_INSTALL_DATADIR}/ovi/scene)
if(TARGET music_examples)
    set(music_out ${CMAKE_BINARY_DIR}/examples/music)
    install(FILES ${music_out}/demo.song ${music_out}/demo.bank ${music_out}/demo.samples ${music_out}/demo.fx
                  examples/music/demo.kas examples/music/effects.kas examples/music/first.kas
            DESTINATION ${CMAKE_INSTALL_DATADIR}/ovi/music)
endif()

# The editor on the desktop: its menu entry, icon, X resource defaults, and the file type of scene
# files (recognised by name and by the header's version word), so file managers open them in it.
install(FILES editor/desktop/tavoeditor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES editor/desktop/tavoeditor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES editor/desktop/ovi-tavo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# Xt reads app-defaults from /etc/X11 (or the obsolete /usr/lib/X11) only: installed under /usr, as
# the Debian package is, the file goes to /etc/X11/app-defaults; any other prefix keeps it inside.
# The choice is made at install time because cpack installs again under its own prefix.
install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(app_defaults /etc/X11/app-defaults)
    else()
        set(app_defaults \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/X11/app-defaults)
    endif()
    file(INSTALL ${CMAKE_SOURCE_DIR}/editor/desktop/tavoeditor.ad DESTINATION \${app_defaults}
         RENAME tavoeditor)
")
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(NOT CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
    add_subdirectory(tests/install)
endif()
