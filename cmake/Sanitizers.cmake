# BOXVIEWER_SANITIZE=ON builds every target of the tree with AddressSanitizer
# (LeakSanitizer included) and UndefinedBehaviorSanitizer. Undefined behaviour
# aborts the test that hit it instead of scrolling past as a warning. The
# suppressions the runs use are in tests/sanitizers/.
option(BOXVIEWER_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(BOXVIEWER_SANITIZE)
  set(BOXVIEWER_SANITIZER_FLAGS
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${BOXVIEWER_SANITIZER_FLAGS})
  add_link_options(${BOXVIEWER_SANITIZER_FLAGS})
  # Built as Debug (scripts/test does), so the tree is also that build type's
  # build, asserts on; otherwise less optimisation and line tables only, after
  # the build type's flags so they win: the reports name every function and
  # line all the same, and an instrumented test source compiles in less than
  # half the time of -O2 -g.
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1 -g1)
  endif()
endif()
