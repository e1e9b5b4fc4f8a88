# The Debian package of the kit (`make package`, or cpack -G DEB in a build folder configured with
# CMAKE_INSTALL_PREFIX=/usr). Its run-time dependencies are found by dpkg-shlibdeps from the
# programs themselves, never listed by hand, so they follow the libraries the build really links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ovi kit developers <ovikit@ovi-kit.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "development kit for the Ovi game console")
set(CPACK_PACKAGE_DESCRIPTION
    "Tools for making games on the Ovi console: the scene graph editor tavoeditor,\n\
command-line scene file tools (check, dump, edit, render, import and export of\n\
3-D models), the sequencer library libkiv with its song assembler, bank\n\
builder, MIDI converter and renderer, and the krimpa compressor; with the\n\
libraries and headers games link and their CMake and pkg-config files.")
# Installed under /usr like every Debian package, through DESTDIR so that files for /etc land in the
# package and not in the building machine's /etc.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Files under /etc are the administrator's to change: dpkg keeps their edits across upgrades.
set(OVI_DEB_CONTROL ${CMAKE_BINARY_DIR}/debian-control)
file(MAKE_DIRECTORY ${OVI_DEB_CONTROL})
file(WRITE ${OVI_DEB_CONTROL}/conffiles "/etc/X11/app-defaults/tavoeditor\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${OVI_DEB_CONTROL}/conffiles)

# Debian asks every package for its copyright file and a compressed changelog in its doc folder
# (changelog.gz: the package is native, made here, not repackaged from elsewhere).
set(OVI_DEB_DOC ${CMAKE_BINARY_DIR}/debian-doc)
file(MAKE_DIRECTORY ${OVI_DEB_DOC})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-copyright ${OVI_DEB_DOC}/copyright COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian-changelog.in ${OVI_DEB_DOC}/changelog @ONLY)
add_custom_command(OUTPUT ${OVI_DEB_DOC}/changelog.gz
    COMMAND ${GZIP} -9 -n -c ${OVI_DEB_DOC}/changelog > ${OVI_DEB_DOC}/changelog.gz
    DEPENDS ${OVI_DEB_DOC}/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${OVI_DEB_DOC}/changelog.gz)
install(FILES ${OVI_DEB_DOC}/copyright ${OVI_DEB_DOC}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
