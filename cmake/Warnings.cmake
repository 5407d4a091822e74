# The project's own code builds with these warnings on, never with the system's
# headers (Qt, GLM and GoogleTest come in as system headers). They are errors
# only with BOXVIEWER_WERROR=ON, which the project's own checks set (scripts/test
# and CI): another compiler or build type may warn where ours does not, and that
# must not stop a user's or a packager's build.
option(BOXVIEWER_WERROR "Treat the project's compiler warnings as errors" OFF)

function(boxviewer_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wformat=2 $<$<BOOL:${BOXVIEWER_WERROR}>:-Werror>)
endfunction()
