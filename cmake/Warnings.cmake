# Warnings are errors in the project's own code, not in what it includes from
# the system (Qt, GLM and GoogleTest headers come in as system headers).
function(boxviewer_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wformat=2 -Werror)
endfunction()
