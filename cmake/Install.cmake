# cmake --install: the program in bin/, the retained-mode library it loads in
# lib/boxviewer/ (where the program looks after its own directory), and the
# desktop entry, icon and AppStream metainfo under share/.
include(GNUInstallDirs)

set(BOXVIEWER_APP_ID org.boxviewer.BoxViewer)

# The program finds the library at <executable's directory>/../lib/boxviewer,
# so the place follows the binary directory, not CMAKE_INSTALL_LIBDIR (which
# is lib/<multiarch> for a /usr prefix on Debian).
cmake_path(SET BOXVIEWER_INSTALL_MODULEDIR NORMALIZE "${CMAKE_INSTALL_BINDIR}/../lib/boxviewer")

install(TARGETS boxviewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS d3drm LIBRARY DESTINATION ${BOXVIEWER_INSTALL_MODULEDIR})

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
unset(desktop_dir)
