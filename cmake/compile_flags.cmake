# The language standard and warnings every part of VELIXOR is compiled with: the game for each
# host and the programs the build runs on the build machine.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -Werror)
# GCC 12 reports std::string concatenation as overlapping copies in optimised builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-restrict)
endif()
