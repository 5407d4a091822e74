# cmake --install: the program, the retained-mode library it loads (where
# cmake/InstallLayout.cmake says the program looks for it), and the desktop
# entry, icon and AppStream metainfo under the data directory.
install(TARGETS boxviewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS d3drm LIBRARY DESTINATION ${BOXVIEWER_INSTALL_LIBRARYDIR})

# The metainfo carries the project's version and its release date, and the
# size of its screenshot, read from the PNG's header (width and height, 4 bytes
# each, big-endian, from byte 16).
file(READ ${PROJECT_SOURCE_DIR}/desktop/screenshots/main-window.png screenshot_size
  OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${screenshot_size}" 0 8 width)
string(SUBSTRING "${screenshot_size}" 8 8 height)
math(EXPR BOXVIEWER_SCREENSHOT_WIDTH "0x${width}")
math(EXPR BOXVIEWER_SCREENSHOT_HEIGHT "0x${height}")
unset(screenshot_size)
unset(width)
unset(height)
set(BOXVIEWER_METAINFO ${PROJECT_BINARY_DIR}/desktop/${BOXVIEWER_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/desktop/${BOXVIEWER_APP_ID}.metainfo.xml.in
  ${BOXVIEWER_METAINFO} @ONLY)

set(desktop_dir ${PROJECT_SOURCE_DIR}/desktop)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${BOXVIEWER_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNGs too: the window's icon comes from them (Qt draws no SVG icon without
# a plugin of its own), and so does that of menus that draw no SVG. The build
# tree holds them where the program looks from its own directory, so the
# program shows its icon when started from there too.
foreach(size IN LISTS BOXVIEWER_ICON_SIZES)
  set(png ${desktop_dir}/icons/${BOXVIEWER_APP_ID}-${size}.png)
  set(apps hicolor/${size}x${size}/apps)
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/${apps}
    RENAME ${BOXVIEWER_APP_ID}.png)
  if(NOT IS_ABSOLUTE "${BOXVIEWER_ICONS_FROM_BINDIR}")
    configure_file(${png}
      ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${BOXVIEWER_ICONS_FROM_BINDIR}/${apps}/${BOXVIEWER_APP_ID}.png
      COPYONLY)
  endif()
endforeach()
unset(png)
unset(apps)
install(FILES ${BOXVIEWER_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page names the library's installed place, so the build fills it in.
set(BOXVIEWER_INSTALL_FULL_LIBRARYDIR ${CMAKE_INSTALL_FULL_LIBDIR}/boxviewer)
set(manual ${PROJECT_BINARY_DIR}/desktop/boxviewer.1)
configure_file(${desktop_dir}/boxviewer.1.in ${manual} @ONLY)
# Compressed at gzip's best without a timestamp, as Debian wants it; man reads
# it so everywhere.
find_program(BOXVIEWER_GZIP gzip)
if(BOXVIEWER_GZIP)
  add_custom_command(OUTPUT ${manual}.gz
    COMMAND ${BOXVIEWER_GZIP} -9nkf ${manual}
    DEPENDS ${manual}
    COMMENT "Compressing the manual page")
  add_custom_target(manual_page ALL DEPENDS ${manual}.gz)
  install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
unset(manual)
unset(desktop_dir)
