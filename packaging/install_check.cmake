# Run by the install before it copies anything: every file the build makes for it must be there,
# or the install stops with one line naming those that are not.
#   built: the files; build_dir: the build they come from
set(missing)
foreach(file IN LISTS built)
  if(NOT EXISTS "${file}")
    file(RELATIVE_PATH file "${build_dir}" "${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(NOTICE "velixor: cannot install from ${build_dir}: it lacks ${missing} "
                 "(cmake --build ${build_dir} --target velixor_installable builds them)")
  message(FATAL_ERROR "nothing was installed")
endif()
