# Run by cpack on the staging tree before the .deb is made. Debian keeps its games in /usr/games
# and wants the manual pages and the changelog compressed (gzip -9n, so the package is the same
# from one build to the next).
find_program(GZIP gzip REQUIRED)
set(staging ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
foreach(file IN ITEMS usr/share/man/man6/velixor.6 usr/share/man/man6/velixor-replay.6
                      usr/share/doc/velixor/changelog)
  if(NOT EXISTS ${staging}/${file})
    message(FATAL_ERROR "debian_staging: no ${file} under ${staging}")
  endif()
  execute_process(COMMAND ${GZIP} -9nf ${staging}/${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY ${staging}/usr/games)
foreach(program IN ITEMS velixor velixor-replay)
  if(NOT EXISTS ${staging}/usr/bin/${program})
    message(FATAL_ERROR "debian_staging: no usr/bin/${program} under ${staging}")
  endif()
  file(RENAME ${staging}/usr/bin/${program} ${staging}/usr/games/${program})
endforeach()
file(REMOVE_RECURSE ${staging}/usr/bin)
