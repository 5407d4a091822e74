# cmake -D SOURCE_DIR=... -D BINARY_DIR=... -D GENERATOR=... -D CXX_COMPILER=...
#       -D WERROR=ON|DEFAULT -P PlantedWarning.cmake
# Configures the planted program in a clean BINARY_DIR, with BOXVIEWER_WERROR=ON
# or with nothing said of it, and builds it: the warning must stop the first
# build with an error and only be shown by the second.
file(REMOVE_RECURSE ${BINARY_DIR})
set(options)
if(WERROR STREQUAL "ON")
  set(options -DBOXVIEWER_WERROR=ON)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/build/planted -B ${BINARY_DIR}
    -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DBOXVIEWER_SOURCE_DIR=${SOURCE_DIR} ${options}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${output}")
if(NOT output MATCHES "unused variable")
  message(FATAL_ERROR "the planted warning was not reported")
endif()
if(WERROR STREQUAL "ON" AND status EQUAL 0)
  message(FATAL_ERROR "BOXVIEWER_WERROR=ON: the warning did not fail the build")
elseif(NOT WERROR STREQUAL "ON" AND NOT status EQUAL 0)
  message(FATAL_ERROR "by default the warning failed the build")
endif()
