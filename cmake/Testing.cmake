# boxviewer_test(NAME SOURCES ... LIBS ... LABELS ...)
# One GoogleTest executable whose cases CTest lists one by one. LABELS say what
# the cases need: "widget" (Qt, offscreen platform), "gl" (an EGL context),
# "e2e" (the real program on an X server).
function(boxviewer_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  boxviewer_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT 300)
endfunction()
