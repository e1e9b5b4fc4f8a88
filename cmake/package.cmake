# The Debian package of the kit (`make package`, or cpack -G DEB in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr). Its run-time dependencies are found by dpkg-shlibdeps from the
# programs themselves, never listed by hand, so they follow the libraries the build really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ovi kit developers <ovikit@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "development kit for the Ovi game console")
set(CPACK_PACKAGE_DESCRIPTION
    "Tools for making games on the Ovi console: the scene graph editor tavoeditor, command-line\n\
scene file tools (check, dump, edit, render, import and export of 3-D models), the sequencer\n\
library libkiv with its song assembler, bank builder, MIDI converter and renderer, and the\n\
krimpa compressor; with the libraries and headers games link and their CMake and pkg-config files.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Files under /etc are the administrator's to change: dpkg keeps their edits across upgrades.
set(OVI_DEB_CONTROL ${CMAKE_BINARY_DIR}/debian-control)
file(MAKE_DIRECTORY ${OVI_DEB_CONTROL})
if(OVI_APP_DEFAULTS_DIR MATCHES "^/etc/")
    file(WRITE ${OVI_DEB_CONTROL}/conffiles "${OVI_APP_DEFAULTS_DIR}/tavoeditor\n")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${OVI_DEB_CONTROL}/conffiles)
endif()

# Debian asks every package for its copyright file and a compressed changelog in its doc folder.
set(OVI_DEB_DOC ${CMAKE_BINARY_DIR}/debian-doc)
file(MAKE_DIRECTORY ${OVI_DEB_DOC})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-copyright ${OVI_DEB_DOC}/copyright COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-changelog.in ${OVI_DEB_DOC}/changelog @ONLY)
find_program(GZIP gzip)
add_custom_command(OUTPUT ${OVI_DEB_DOC}/changelog.Debian.gz
    COMMAND ${GZIP} -9 -n -c ${OVI_DEB_DOC}/changelog > ${OVI_DEB_DOC}/changelog.Debian.gz
    DEPENDS ${OVI_DEB_DOC}/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${OVI_DEB_DOC}/changelog.Debian.gz)
install(FILES ${OVI_DEB_DOC}/copyright ${OVI_DEB_DOC}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
