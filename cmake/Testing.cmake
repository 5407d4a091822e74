include(${CMAKE_CURRENT_LIST_DIR}/TestServers.cmake)

# boxviewer_test(NAME SOURCES ... LIBS ... LABELS ... [SERVERS ...] [FIXTURES ...]
#                [ENVIRONMENT NAME=VALUE ...])
# One GoogleTest executable whose cases CTest lists one by one. LABELS say what
# the cases need: "widget" (Qt, offscreen platform), "gl" (an EGL context),
# "e2e" (the real program on an X server). SERVERS names the test servers the
# cases talk to (cmake/TestServers.cmake: "xserver"); without any they run on
# Qt's offscreen platform. FIXTURES names other CTest fixtures they require.
# ENVIRONMENT is set for the cases (and their listing) over what the launcher
# sets (boxviewer_test_launcher).
# Tests that list qt_test_main (a QApplication) or application_test_main (the
# program's TApplication) in LIBS get its main(), the others GoogleTest's.
function(boxviewer_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;SERVERS;FIXTURES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} table_rows GTest::gtest GTest::gmock)
  # Widget tests bring their own main() with an application object.
  if(NOT "qt_test_main" IN_LIST T_LIBS AND NOT "application_test_main" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  boxviewer_warnings(${name})
  boxviewer_test_launcher(${name} SERVERS ${T_SERVERS} ENVIRONMENT ${T_ENVIRONMENT})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # gtest_discover_tests passes each property's value on as one word, so a
  # list (two labels, two fixtures) would lose all but its first item. These
  # are set on the discovered cases once CTest has listed them.
  set(properties)
  foreach(property IN ITEMS LABELS FIXTURES_REQUIRED RESOURCE_LOCK)
    if(property STREQUAL LABELS)
      set(values ${T_LABELS})
    elseif(property STREQUAL FIXTURES_REQUIRED)
      set(values ${T_SERVERS} ${T_FIXTURES})
    else()
      set(values ${T_SERVERS})
    endif()
    if(values)
      string(APPEND properties " ${property} [==[${values}]==]")
    endif()
  endforeach()
  if(properties)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${file}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES${properties})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
