// Loaded into the game by startup_launcher: notes when the first frame is presented, measured
// from the launcher's exec, and the process's peak resident memory when it ends. Writes both as
// "first_present_us N" and "peak_rss_kb N" to the file VELIXOR_PROBE_OUT names.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

void append_line(const char* key, long long value) {
  const char* path = std::getenv("VELIXOR_PROBE_OUT");
  if (path == nullptr) return;
  if (std::FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s %lld\n", key, value);
    std::fclose(out);
  }
}

long long peak_rss_kb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atoll(line + 6);
  }
  std::fclose(status);
  return kb;
}

bool presented = false;

struct AtExit {
  ~AtExit() { append_line("peak_rss_kb", peak_rss_kb()); }
} at_exit;

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
  using Present = void (*)(void*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real != nullptr) real(renderer);
  if (!presented) {
    presented = true;
    const char* exec_ns = std::getenv("VELIXOR_PROBE_EXEC_NS");
    if (exec_ns != nullptr)
      append_line("first_present_us", (monotonic_ns() - std::atoll(exec_ns)) / 1000);
  }
}
