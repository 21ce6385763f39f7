# Installation as a desktop application, and the Debian package.
include(GNUInstallDirs)

install(TARGETS vornax-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page, generated from --help so that it never disagrees with it.
set(VORNAX_MAN ${CMAKE_BINARY_DIR}/vornax-cli.1)
add_custom_command(OUTPUT ${VORNAX_MAN}
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:vornax-cli> -DOUT=${VORNAX_MAN}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
  DEPENDS vornax-cli ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
  COMMENT "Manual page of vornax-cli")
add_custom_target(man_page ALL DEPENDS ${VORNAX_MAN})
install(FILES ${VORNAX_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME vornax)
set(CPACK_PACKAGE_VENDOR "vornax developers")
set(CPACK_PACKAGE_CONTACT "vornax developers <vornax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Demonstration program of the VORNAX copper pair tester")
set(CPACK_PACKAGE_DESCRIPTION
    "Runs the firmware of the VORNAX handheld line tester (reflectometer, bridge and multimeter,\n voice-frequency tests, xDSL qualification) on a PC: the front panel in a window, and a\n headless runner for scripts, screenshots and galleries of screens.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from the linked libraries
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
set(CPACK_STRIP_FILES ON)
include(CPack)
