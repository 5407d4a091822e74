# Run by cpack on the files it has installed for the package, before it packs
# them: strips the program and the library as Debian's dh_strip does, which
# also drops the sections nothing reads at run time (.comment, .note).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER staged INCLUDE REGEX "/bin/[^/]+$|\\.so$")
foreach(file IN LISTS staged)
  set(options --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND ${CPACK_BOXVIEWER_STRIP} ${options} ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
