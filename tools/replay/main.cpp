/*
 * Passes the arguments, without the program's name, to run_replay and returns its status.
 */
#include <iostream>
#include <string_view>
#include <vector>

#include "replay.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return vx::run_replay(args, std::cout, std::cerr);
}
