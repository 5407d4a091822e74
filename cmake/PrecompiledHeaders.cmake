# Parsing Qt Widgets' headers is most of the time it takes to compile a source
# of the program's libraries, so they parse them once, into a precompiled
# header the toolkit makes and the others take (their flags are the same).
# Every source still includes what it uses itself: scripts/test builds one tree
# of the program without (CMAKE_DISABLE_PRECOMPILE_HEADERS=ON), where a missing
# include fails.
function(boxviewer_qt_widgets_headers target)
  if(target STREQUAL "toolkit")
    target_precompile_headers(toolkit PRIVATE <QApplication> <QImage> <QString> <QWidget>)
  else()
    target_precompile_headers(${target} REUSE_FROM toolkit)
  endif()
endfunction()
