# A Debian package of the install: `cpack -G DEB` in the build tree (the README
# says how). It holds what cmake --install puts under the prefix, here /usr,
# plus the copyright file and changelog Debian wants in
# /usr/share/doc/boxviewer. Its dependencies are read off the binaries by
# dpkg-shlibdeps, plus what the program loads at run time without linking it.
set(BOXVIEWER_MAINTAINER "The Box Viewer developers <developers@boxviewer.org>")
set(debian_dir ${PROJECT_BINARY_DIR}/debian)

# The release date as a Debian changelog writes it: "Sun, 20 Dec 2026 00:00:00 +0000".
function(boxviewer_rfc2822_date iso out)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "BOXVIEWER_RELEASE_DATE is not YYYY-MM-DD: ${iso}")
  endif()
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  # Sakamoto's day of the week, 0 for Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

boxviewer_rfc2822_date(${BOXVIEWER_RELEASE_DATE} BOXVIEWER_RELEASE_RFC2822)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${debian_dir}/changelog @ONLY)

# The copyright file carries LICENSE itself: its holder line, and its text
# indented as the machine-readable format wants (an empty line is " .").
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by its text")
endif()
set(BOXVIEWER_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " BOXVIEWER_LICENSE_TEXT " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${debian_dir}/copyright @ONLY)

# Debian wants the changelog compressed at gzip's best, without a timestamp.
find_program(BOXVIEWER_GZIP gzip)
if(BOXVIEWER_GZIP)
  add_custom_command(OUTPUT ${debian_dir}/changelog.gz
    COMMAND ${BOXVIEWER_GZIP} -9nkf ${debian_dir}/changelog
    DEPENDS ${debian_dir}/changelog
    COMMENT "Compressing the Debian changelog")
  add_custom_target(debian_changelog ALL DEPENDS ${debian_dir}/changelog.gz)
  # Only the package installs these: they are Debian's, not the program's.
  install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()
unset(debian_dir)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME boxviewer)
set(CPACK_PACKAGE_VENDOR "The Box Viewer developers")
set(CPACK_PACKAGE_CONTACT "${BOXVIEWER_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips, unneeded sections too.
set(CPACK_STRIP_FILES ON)
set(CPACK_BOXVIEWER_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/debian/StripLikeDebian.cmake)
# The program's files and the Debian documents, in one package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_DEBIAN_PACKAGE_NAME boxviewer)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no binary names them: Qt's X11 platform plugin and
# Mesa's drivers behind EGL, llvmpipe among them for machines without a GPU;
# and the icon theme's index, without which Qt finds no icon of the theme for
# the window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgl1-mesa-dri, hicolor-icon-theme")
# The font the window's captions were laid out for, by its metrics; Qt's
# Wayland platform plugin, so that on a Wayland desktop the window is a native
# one (without it Qt goes through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
# The virtual X server the program names when no display can be opened.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xvfb")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive 3D viewer of a lit box")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Box Viewer shows a 3D view of a box lit by a dim ambient light and a\n"
  "brighter directional light. Nine spin edits place the camera and give its\n"
  "viewing and up directions in tenths of a unit; every change draws the view\n"
  "again at once. The view draws with the graphics hardware when there is a\n"
  "driver for it, and in software otherwise.")
include(CPack)
