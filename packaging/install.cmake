# Installation as a desktop application, and the Debian package.
include(GNUInstallDirs)

# The release is the changelog's first entry: its version must be the
# project's; its date dates the manual pages and the AppStream release.
set(VORNAX_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORNAX_CHANGELOG})
file(STRINGS ${VORNAX_CHANGELOG} head LIMIT_COUNT 1)
file(STRINGS ${VORNAX_CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT head MATCHES "^vornax \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the first entry is not version ${PROJECT_VERSION}: ${head}")
endif()
if(NOT trailer MATCHES "^ -- (.+ <[^>]+>)  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no maintainer and date in '${trailer}'")
endif()
set(VORNAX_MAINTAINER "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_3} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
  set(month 0${month})
endif()
set(VORNAX_RELEASE_DATE ${CMAKE_MATCH_4}-${month}-${CMAKE_MATCH_2})
# The project's home (a stand-in domain, as in the About box) and the
# AppStream id that follows from it.
set(VORNAX_HOMEPAGE "https://www.vornax.example/")
set(VORNAX_APPSTREAM_ID example.vornax.vornax)

install(TARGETS vornax-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(GZIP gzip REQUIRED)
# dest.gz from src, compressed as Debian wants it (best, no name, no time).
function(vornax_gzip src dest)
  add_custom_command(OUTPUT ${dest}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dest}
    COMMAND ${GZIP} -9nf ${dest}
    DEPENDS ${src} VERBATIM)
endfunction()

# The manual pages: vornax-cli(1) from its --help with help2man; vornax(1)
# (made by gui/) written by hand, with the keyboard table of its --help; both
# dated by the release.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(FATAL_ERROR "help2man not found (Debian package help2man; scripts/deps.sh installs it)")
endif()
set(VORNAX_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_command(OUTPUT ${VORNAX_MAN_DIR}/vornax-cli.1
  COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DCLI=$<TARGET_FILE:vornax-cli>
          -DINCLUDE=${CMAKE_SOURCE_DIR}/packaging/vornax-cli.h2m -DOUT=${VORNAX_MAN_DIR}/vornax-cli.1
          -DVERSION=${PROJECT_VERSION} -DDATE=${VORNAX_RELEASE_DATE}
          -P ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake
  DEPENDS vornax-cli ${CMAKE_SOURCE_DIR}/packaging/man_page.cmake ${CMAKE_SOURCE_DIR}/packaging/vornax-cli.h2m
  COMMENT "Manual page of vornax-cli" VERBATIM)
vornax_gzip(${VORNAX_MAN_DIR}/vornax-cli.1 ${VORNAX_MAN_DIR}/gz/vornax-cli.1)

# Documents: the changelog, and the licence in the machine-readable copyright
# format (its text indented one space, empty lines as " .").
set(VORNAX_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
vornax_gzip(${VORNAX_CHANGELOG} ${VORNAX_DOC_DIR}/changelog)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n" "" licence "${licence}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" holder "${licence}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "Copyright \\(c\\) [^\n]+\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
file(CONFIGURE OUTPUT ${VORNAX_DOC_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vornax
Upstream-Contact: ${VORNAX_MAINTAINER}
Source: ${VORNAX_HOMEPAGE}

Files: *
Copyright: ${holder}
License: Expat

License: Expat
${licence}
")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

add_custom_target(documents ALL DEPENDS ${VORNAX_MAN_DIR}/gz/vornax-cli.1.gz ${VORNAX_DOC_DIR}/changelog.gz)
install(FILES ${VORNAX_MAN_DIR}/gz/vornax-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORNAX_DOC_DIR}/changelog.gz ${VORNAX_DOC_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vornax)

# The AppStream metainfo (installed with the desktop entry by gui/).
set(VORNAX_METAINFO ${CMAKE_BINARY_DIR}/${VORNAX_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/vornax.metainfo.xml.in ${VORNAX_METAINFO} @ONLY)

# The tours of the screens, as scripts for vornax-cli.
file(GLOB VORNAX_TOURS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/tours/*.txt)
install(FILES ${VORNAX_TOURS} DESTINATION ${CMAKE_INSTALL_DATADIR}/vornax/tours)

set(CPACK_PACKAGE_NAME vornax)
set(CPACK_PACKAGE_VENDOR "vornax developers")
set(CPACK_PACKAGE_CONTACT "${VORNAX_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${VORNAX_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demonstration program of the VORNAX copper pair tester")
# Lines of at most 79 columns: dpkg shows them as they stand.
set(CPACK_PACKAGE_DESCRIPTION [[
Runs the firmware of the VORNAX handheld line tester (reflectometer,
resistance bridge and multimeter, voice-frequency tests, xDSL qualification)
on a PC, with built-in demo data in place of the measuring hardware.

The package holds the front panel program (vornax), which shows the display,
the keys and the lamps in a window, and the headless runner (vornax-cli) for
key scripts, screenshots, key movies and galleries of screens for manuals, in
English, German, Russian and Italian.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from the linked libraries
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, hicolor-icon-theme")  # the panel's font; the icon theme
set(CPACK_STRIP_FILES ON)

# The source package: the tree without build folders and local state.
set(CPACK_VERBATIM_VARIABLES TRUE)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME vornax-${PROJECT_VERSION})
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" top "${CMAKE_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${top}/build[^/]*/" "^${top}/\\.git(/|$)" "^${top}/\\.cache/"
                              "/compile_commands\\.json$" "/VORNAXmv\\.dat$" "\\.png\\.tmp$" "~$")
include(CPack)
