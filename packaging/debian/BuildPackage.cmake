# cmake -D SOURCE_DIR=... -D BINARY_DIR=... -D OUTPUT_DIR=... -D GENERATOR=...
#       -D C_COMPILER=... -D CXX_COMPILER=... [-D MAINT_OPTIONS=hardening=+all]
#       -P BuildPackage.cmake
# Builds the Debian package as Debian builds one: the program alone, under
# /usr, with no build type's flags of CMake's but those dpkg-buildflags gives
# (its hardening included, MAINT_OPTIONS being DEB_BUILD_MAINT_OPTIONS), for
# every target, the module library too; then cpack makes the package in
# OUTPUT_DIR. The flags are given on every configure, so a tree built before
# with others is built again with these.
foreach(variable SOURCE_DIR BINARY_DIR OUTPUT_DIR GENERATOR C_COMPILER CXX_COMPILER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BuildPackage.cmake needs -D ${variable}=...")
  endif()
endforeach()
if(NOT DEFINED MAINT_OPTIONS)
  set(MAINT_OPTIONS hardening=+all)
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
# From the source directory: the flags map it away (-ffile-prefix-map=<it>=.).
function(debian_flags name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${MAINT_OPTIONS}
      ${DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()
debian_flags(CPPFLAGS cppflags)
debian_flags(CFLAGS cflags)
debian_flags(CXXFLAGS cxxflags)
debian_flags(LDFLAGS ldflags)
message(STATUS "C++ flags: ${cxxflags} ${cppflags}")
message(STATUS "Linker flags: ${ldflags}")

# Build type None, as debhelper configures: the flags above and nothing else.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=None
    -DCMAKE_INSTALL_PREFIX=/usr
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_C_FLAGS=${cflags} ${cppflags}"
    "-DCMAKE_CXX_FLAGS=${cxxflags} ${cppflags}"
    "-DCMAKE_EXE_LINKER_FLAGS=${ldflags}"
    "-DCMAKE_SHARED_LINKER_FLAGS=${ldflags}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${ldflags}"
    -DBOXVIEWER_TESTS=OFF -DBOXVIEWER_BENCH=OFF
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB -B ${OUTPUT_DIR}
    --config ${BINARY_DIR}/CPackConfig.cmake
  COMMAND_ERROR_IS_FATAL ANY)
