# cmake --install: the program, the retained-mode library it loads (where
# cmake/InstallLayout.cmake says the program looks for it), and the desktop
# entry, icon and AppStream metainfo under the data directory.
install(TARGETS boxviewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS d3drm LIBRARY DESTINATION ${BOXVIEWER_INSTALL_LIBRARYDIR})

# The metainfo carries the project's version and its release date.
set(BOXVIEWER_METAINFO ${PROJECT_BINARY_DIR}/desktop/${BOXVIEWER_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${BOXVIEWER_APP_ID}.metainfo.xml.in
  ${BOXVIEWER_METAINFO} @ONLY)

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${BOXVIEWER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
unset(desktop_dir)
