# Run by cpack on the staging tree before the .deb is made. Debian keeps its games in /usr/games
# and wants the manual page and the changelog compressed (gzip -9n, so the package is the same
# from one build to the next).
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE to_compress ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
list(FILTER to_compress INCLUDE REGEX "/(man6/velixor\\.6|doc/velixor/changelog)$")
if(NOT to_compress)
  message(FATAL_ERROR "debian_staging: no manual page or changelog under "
                      "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(file IN LISTS to_compress)
  execute_process(COMMAND ${GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/velixor)
if(NOT programs)
  message(FATAL_ERROR "debian_staging: no usr/bin/velixor under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(MAKE_DIRECTORY ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games)
file(RENAME ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/velixor
     ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/velixor)
file(REMOVE_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin)
