// Starts a program with the present probe loaded into it, noting the moment of the exec, so that
// the probe can tell how long the program took from exec to its first picture.
//
//   VELIXOR_PROBE_PROGRAM=path/to/velixor VELIXOR_PROBE_OUT=file startup_launcher
//
// It takes no arguments of its own and passes its arguments on to the program, so a harness that
// runs "a game" can run it in the game's place; the program is exec'd in this process, which
// keeps its process id.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

int main(int, char** argv) {
  const char* program = std::getenv("VELIXOR_PROBE_PROGRAM");
  if (program == nullptr) {
    std::fprintf(stderr, "startup_launcher: VELIXOR_PROBE_PROGRAM names no program\n");
    return 2;
  }
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  const std::string probe = (here / "libpresent_probe.so").string();
  setenv("LD_PRELOAD", probe.c_str(), 1);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
  setenv("VELIXOR_PROBE_EXEC_NS", std::to_string(ns).c_str(), 1);
  argv[0] = const_cast<char*>(program);
  execv(program, argv);
  std::fprintf(stderr, "startup_launcher: cannot run %s: %s\n", program, std::strerror(errno));
  return 1;
}
