# Run by cpack on the staging trees (one per component) before the .debs are made. Debian keeps
# its games in /usr/games, the configuration in /etc and the units where systemd looks, and wants
# the manual pages and the changelogs compressed (gzip -9n, so that a package is the same from
# one build to the next).
find_program(GZIP gzip REQUIRED)
set(staging ${CPACK_TEMPORARY_INSTALL_DIRECTORY})

function(require tree file)
  if(NOT EXISTS ${staging}/${tree}/${file})
    message(FATAL_ERROR "debian_staging: no ${file} under ${staging}/${tree}")
  endif()
endfunction()

function(compress tree)
  foreach(file IN LISTS ARGN)
    require(${tree} ${file})
    execute_process(COMMAND ${GZIP} -9nf ${staging}/${tree}/${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endfunction()

# Moves each of the files into the folder `to`, then removes the folder `from` they came from,
# which holds nothing else.
function(move_all tree from to)
  file(MAKE_DIRECTORY ${staging}/${tree}/${to})
  foreach(name IN LISTS ARGN)
    require(${tree} ${from}/${name})
    file(RENAME ${staging}/${tree}/${from}/${name} ${staging}/${tree}/${to}/${name})
  endforeach()
  file(REMOVE_RECURSE ${staging}/${tree}/${from})
endfunction()

compress(game usr/share/man/man6/velixor.6 usr/share/man/man6/velixor-replay.6
              usr/share/doc/velixor/changelog)
move_all(game usr/bin usr/games velixor velixor-replay)

compress(server usr/share/man/man6/velixor-server.6 usr/share/doc/velixor-server/changelog)
move_all(server usr/bin usr/games velixor-server)
move_all(server usr/etc/default etc/default velixor-server)
file(REMOVE_RECURSE ${staging}/server/usr/etc)
move_all(server usr/lib/systemd/system lib/systemd/system velixor-server.service)
file(REMOVE_RECURSE ${staging}/server/usr/lib)
