# Where cmake --install puts things, by GNUInstallDirs: the program in
# CMAKE_INSTALL_BINDIR, its retained-mode library in
# CMAKE_INSTALL_LIBDIR/boxviewer. Included before the targets, because the
# program finds the library by the path from its own directory to the
# library's, fixed here when the project is configured (../lib/boxviewer for
# the usual layout, ../lib64/boxviewer with CMAKE_INSTALL_LIBDIR=lib64).
include(GNUInstallDirs)

set(BOXVIEWER_APP_ID org.boxviewer.BoxViewer)
set(BOXVIEWER_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/boxviewer)

cmake_path(APPEND CMAKE_INSTALL_FULL_LIBDIR boxviewer OUTPUT_VARIABLE _full_librarydir)
cmake_path(RELATIVE_PATH _full_librarydir BASE_DIRECTORY "${CMAKE_INSTALL_FULL_BINDIR}"
  OUTPUT_VARIABLE BOXVIEWER_LIBRARY_FROM_BINDIR)
unset(_full_librarydir)
# The icon theme folder under the data directory, by the same rule: the program
# looks there for its window's icon, so an install into any prefix shows it.
cmake_path(APPEND CMAKE_INSTALL_FULL_DATADIR icons OUTPUT_VARIABLE _full_iconsdir)
cmake_path(RELATIVE_PATH _full_iconsdir BASE_DIRECTORY "${CMAKE_INSTALL_FULL_BINDIR}"
  OUTPUT_VARIABLE BOXVIEWER_ICONS_FROM_BINDIR)
unset(_full_iconsdir)
# The sizes of the icon's PNGs beside its SVG (desktop/icons/, made by scripts/icons).
set(BOXVIEWER_ICON_SIZES 16 22 24 32 48 64 128 256)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  # The relative path then holds only under the prefix configured now.
  message(STATUS "boxviewer: the program finds its library at "
    "${BOXVIEWER_LIBRARY_FROM_BINDIR} and its icon at ${BOXVIEWER_ICONS_FROM_BINDIR} from its directory; install under "
    "${CMAKE_INSTALL_PREFIX} for that to hold")
endif()
