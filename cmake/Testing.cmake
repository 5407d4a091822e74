include(${CMAKE_CURRENT_LIST_DIR}/TestServers.cmake)

# boxviewer_test(NAME SOURCES ... LIBS ... LABELS ... [SERVERS ...])
# One GoogleTest executable whose cases CTest lists one by one. LABELS say what
# the cases need: "widget" (Qt, offscreen platform), "gl" (an EGL context),
# "e2e" (the real program on an X server). SERVERS names the test servers the
# cases talk to (cmake/TestServers.cmake: "xserver"); without any they run on
# Qt's offscreen platform. Tests that list qt_test_main (a QApplication) or
# application_test_main (the program's TApplication) in LIBS get its main(),
# the others GoogleTest's.
function(boxviewer_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;SERVERS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  # Widget tests bring their own main() with an application object.
  if(NOT "qt_test_main" IN_LIST T_LIBS AND NOT "application_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  boxviewer_warnings(${name})
  set(properties TIMEOUT 300)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  boxviewer_test_launcher(${name} properties SERVERS ${T_SERVERS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()
