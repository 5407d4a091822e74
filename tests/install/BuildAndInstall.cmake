# cmake -D SOURCE_DIR=... -D BINARY_DIR=... -D PREFIX=... -D GENERATOR=...
#       -D C_COMPILER=... -D CXX_COMPILER=... -D LIBDIR=... [-D WERROR=ON]
#       -P BuildAndInstall.cmake
# Configures the program alone (no tests, no benchmarks) from SOURCE_DIR in
# BINARY_DIR with LIBDIR as CMAKE_INSTALL_LIBDIR, builds it and installs it
# into a fresh PREFIX, as a packager for that layout would; with WERROR, its
# warnings are errors (BOXVIEWER_WERROR).
if(NOT DEFINED WERROR)
  set(WERROR OFF)
endif()
foreach(variable SOURCE_DIR BINARY_DIR PREFIX GENERATOR C_COMPILER CXX_COMPILER LIBDIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BuildAndInstall.cmake needs -D ${variable}=...")
  endif()
endforeach()

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_INSTALL_LIBDIR=${LIBDIR}
    -DBOXVIEWER_TESTS=OFF -DBOXVIEWER_BENCH=OFF -DBOXVIEWER_WERROR=${WERROR}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX}
  COMMAND_ERROR_IS_FATAL ANY)
