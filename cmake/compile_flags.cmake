# The language standard and warnings every part of VELIXOR is compiled with: the game for each
# host and the programs the build runs on the build machine.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
option(VELIXOR_WERROR "Fail the build on any compiler warning (CI turns it on)" OFF)
add_compile_options(-Wall -Wextra)
if(VELIXOR_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 reports std::string concatenation as overlapping copies in optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()
