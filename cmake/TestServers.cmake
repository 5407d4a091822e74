# Servers for tests: a CTest fixture starts one for the tests of a build tree
# that need it, a launcher hands them its address, and a resource lock lets one
# of them at a time talk to it. Tests that need no server run on Qt's offscreen
# platform with every display variable removed, whatever the environment of
# ctest says (test discovery included: CTest lists a test executable's cases
# through the same launcher).
#
# To add a server (Wayland's weston, an AT-SPI bus, ...):
#
#   boxviewer_server_fixture(<name>
#     START <command> [<argument>...]
#     [STOP <command> [<argument>...]]
#     CLEARS <variable>...)
#
# START runs as a CTest test named <name>_start with the fixture's state
# directory (${CMAKE_BINARY_DIR}/test-servers/<name>) as its last argument. It
# starts the server in the background with every standard stream redirected
# (CTest waits for them), and keeps it from outliving ctest (a test that times
# out, or a ctest that is killed, leaves no server behind); it writes
#   <state>/environment  NAME=VALUE lines: how a client reaches the server;
#   <state>/pid          the process to end afterwards.
# STOP (by default tests/servers/server-stop) runs as <name>_stop with the same
# argument once the last test that requires the fixture is done. CLEARS names
# the variables removed from a client's environment before the file's are set,
# so a test never reaches a server of the caller's (DISPLAY for an X server).
#
# Then boxviewer_test(... SERVERS <name>) gives the test that server; other
# tests (add_test) run behind boxviewer_server_launcher's command below.

set(BOXVIEWER_SERVER_TOOLS ${PROJECT_SOURCE_DIR}/tests/servers)

function(boxviewer_server_fixture name)
  cmake_parse_arguments(S "" "" "START;STOP;CLEARS" ${ARGN})
  if(NOT S_START OR NOT S_CLEARS)
    message(FATAL_ERROR "boxviewer_server_fixture(${name}) needs START and CLEARS")
  endif()
  if(NOT S_STOP)
    set(S_STOP ${BOXVIEWER_SERVER_TOOLS}/server-stop)
  endif()
  set(state ${CMAKE_BINARY_DIR}/test-servers/${name})
  add_test(NAME ${name}_start COMMAND ${S_START} ${state})
  add_test(NAME ${name}_stop COMMAND ${S_STOP} ${state})
  set_tests_properties(${name}_start PROPERTIES
    FIXTURES_SETUP ${name} RESOURCE_LOCK ${name} TIMEOUT 60 LABELS server)
  set_tests_properties(${name}_stop PROPERTIES
    FIXTURES_CLEANUP ${name} RESOURCE_LOCK ${name} TIMEOUT 60 LABELS server)
  set_property(GLOBAL PROPERTY BOXVIEWER_SERVER_${name}_STATE ${state})
  set_property(GLOBAL PROPERTY BOXVIEWER_SERVER_${name}_CLEARS ${S_CLEARS})
endfunction()

# boxviewer_server_launcher(<variable> [SERVERS <name>...] [ENVIRONMENT <NAME=VALUE>...])
# Sets <variable> to the command a test runs behind (its arguments follow).
# Without servers it puts the test on Qt's offscreen platform with no display
# to reach; with them it hands the test each server's environment. ENVIRONMENT
# is set last, over both (a platform with options,
# QT_QPA_PLATFORM=offscreen:configfile=...). The tests must also require each
# server's fixture and take its lock (boxviewer_test does both; for add_test,
# set FIXTURES_REQUIRED and RESOURCE_LOCK to the servers' names).
function(boxviewer_server_launcher variable)
  cmake_parse_arguments(L "" "" "SERVERS;ENVIRONMENT" ${ARGN})
  if(NOT L_SERVERS)
    set(launcher ${CMAKE_COMMAND} -E env
      --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XAUTHORITY
      QT_QPA_PLATFORM=offscreen ${L_ENVIRONMENT} --)
  else()
    set(launcher)
    foreach(server IN LISTS L_SERVERS)
      get_property(state GLOBAL PROPERTY BOXVIEWER_SERVER_${server}_STATE)
      get_property(clears GLOBAL PROPERTY BOXVIEWER_SERVER_${server}_CLEARS)
      if(NOT state)
        message(FATAL_ERROR "${variable}: no server fixture named ${server}")
      endif()
      list(APPEND launcher ${BOXVIEWER_SERVER_TOOLS}/with-server ${state}/environment ${clears} --)
    endforeach()
    if(L_ENVIRONMENT)
      list(APPEND launcher ${CMAKE_COMMAND} -E env ${L_ENVIRONMENT} --)
    endif()
  endif()
  set(${variable} ${launcher} PARENT_SCOPE)
endfunction()

# boxviewer_test_launcher(<target> [SERVERS <name>...] [ENVIRONMENT <NAME=VALUE>...])
# Runs <target> behind boxviewer_server_launcher's command: it becomes the
# target's CROSSCOMPILING_EMULATOR, which test discovery uses too.
function(boxviewer_test_launcher target)
  boxviewer_server_launcher(launcher ${ARGN})
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
endfunction()
