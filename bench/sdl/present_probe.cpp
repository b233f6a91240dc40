// Loaded into the game by startup_launcher: notes when the first frame is presented, measured
// from the launcher's exec, and when the process ends its peak resident memory, its threads and
// how many frames it presented and over how long. Writes them as "first_present_us N",
// "peak_rss_kb N", "threads N", "presents N" and "presenting_us N" (from the first present to
// the end) to the file VELIXOR_PROBE_OUT names. A frame is presented through
// the renderer (the GPU path) or by an update of the window's surface (the software path).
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

// A number from /proc/self/status, by its key ("VmHWM:").
long long status_value(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long long value = -1;
  const std::size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, key, length) == 0) value = std::atoll(line + length);
  }
  std::fclose(status);
  return value;
}

long long presents = 0;
long long first_present_ns = 0;
// The most threads seen, at each present (a driver's threads start with its first frame).
long long most_threads = 0;

void note_present() {
  if (++presents == 1) {
    first_present_ns = monotonic_ns();
    const char* exec_ns = std::getenv("VELIXOR_PROBE_EXEC_NS");
    if (exec_ns != nullptr)
      append_line("first_present_us", (monotonic_ns() - std::atoll(exec_ns)) / 1000);
  }
  if (presents == 1 || presents % 64 == 0) {
    const long long threads = status_value("Threads:");
    if (threads > most_threads) most_threads = threads;
  }
}

struct AtExit {
  ~AtExit() {
    append_line("peak_rss_kb", status_value("VmHWM:"));
    append_line("threads", most_threads);
    append_line("presents", presents);
    if (presents > 0) append_line("presenting_us", (monotonic_ns() - first_present_ns) / 1000);
  }
} at_exit;

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
  using Present = void (*)(void*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real != nullptr) real(renderer);
  note_present();
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  using Update = int (*)(void*, const void*, int);
  static const auto real =
      reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
  const int result = real != nullptr ? real(window, rects, count) : -1;
  note_present();
  return result;
}
