# The hardening Debian builds its packages with: checked buffer functions, a guard on stacks with
# arrays, and a read-only relocation table resolved at start-up. Only the flags; the optimisation
# stays the build type's. The checked functions need an optimised build and are left out under
# the sanitizers, whose own checks they would step around. The browser build has no such linker.
if(EMSCRIPTEN)
  return()
endif()
add_compile_options(-fstack-protector-strong)
add_link_options(LINKER:-z,relro,-z,now)
if(NOT VELIXOR_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
