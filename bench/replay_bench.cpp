// velixor-replay as suites drive it: how much faster than real time empty key reads pass in each
// phase (the title's star field draws a frame per read), with --png and --text written and
// checked against the pictures the game has always given; the tool's peak memory for a long
// script against a short one, with and without --tones; and --play's for a long recording
// against a short one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.h"
#include "core/game.h"
#include "platform/platform.h"
#include "replay/replay.h"
#include "script/key_script.h"
#include "script/run.h"

extern char** environ;

namespace vx {
namespace {

namespace fs = std::filesystem;

std::uint64_t file_digest(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t h = 1469598103934665603ull;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
    h = (h ^ static_cast<unsigned char>(*it)) * 1099511628211ull;
  return h;
}

struct IdlePhase {
  std::vector<std::string_view> lead_in;  // the keys that bring the game to the phase
  std::uint64_t png, text;                // what the game has always shown there
};

// 100,000 empty reads in one phase of the game, from 12:00:00.
const IdlePhase kTitle = {{}, 0xf9d3961cd5d4885full, 0x4dc1581a21fbafb4ull};
const IdlePhase kKeyLoop = {{"Space", "\"ANA\"", "Enter", "\"BETO\"", "Enter"},
                            0xc6f73919d3bd040cull,
                            0xe2682b3b81d8b451ull};

void BM_IdleReads(benchmark::State& state, const IdlePhase& phase) {
  const fs::path dir = fs::temp_directory_path() / "velixor_replay_bench";
  fs::create_directories(dir);
  const std::string png = (dir / "idle.png").string(), text = (dir / "idle.txt").string();
  std::vector<std::string_view> args = phase.lead_in;
  for (std::string_view a :
       {std::string_view("idle:100000"), std::string_view("--png"), std::string_view(png),
        std::string_view("--text"), std::string_view(text)})
    args.push_back(a);
  double virtual_seconds = 0, wall_seconds = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    const auto start = std::chrono::steady_clock::now();
    const int code = run_replay(args, out, err);
    wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != 0) state.SkipWithError(("exit " + std::to_string(code) + ": " + err.str()).c_str());
    const std::string line = out.str();
    virtual_seconds += std::stod(line.substr(line.rfind(' ') + 1));
  }
  if (file_digest(png) != phase.png || file_digest(text) != phase.text)
    state.SkipWithError("the pictures differ from the game's own");
  state.counters["x_real_time"] = virtual_seconds / wall_seconds;
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_IdleReads, title, kTitle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_IdleReads, key_loop, kKeyLoop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The tool's peak resident memory in MB for one run in a process of its own.
double peak_megabytes(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string tool = VELIXOR_REPLAY_PATH;
  argv.push_back(tool.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// Ten million Right keys against ten thousand, and 20,000 turns of play against 200: a short
// script and a long one must run in the same memory.
void BM_PeakMemory(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "velixor_replay_memory_bench";
  fs::create_directories(dir);
  const auto keys_file = [&](const std::string& name, const std::string& head,
                             const std::string& repeated, int times) {
    const fs::path path = dir / name;
    std::ofstream out(path);
    out << head;
    for (int i = 0; i < times; ++i) out << repeated;
    return path.string();
  };
  const std::string registration = "Space \"ANA\" Enter \"BETO\" Enter idle:2\n";
  const std::string turn = "Enter idle:20 Space idle:2 \"r\" \"n\"\n";
  const std::string tones = (dir / "run.tones").string();
  const std::string few_keys = keys_file("few.keys", "", "Right\n", 10'000);
  const std::string many_keys = keys_file("many.keys", "", "Right\n", 10'000'000);
  const std::string few_turns = keys_file("few_turns.keys", registration, turn, 200);
  const std::string many_turns = keys_file("many_turns.keys", registration, turn, 20'000);
  for (auto _ : state) {
    state.counters["keys_1e4_MB"] = peak_megabytes({"--keys", few_keys});
    state.counters["keys_1e7_MB"] = peak_megabytes({"--keys", many_keys});
    state.counters["turns_200_MB"] = peak_megabytes({"--keys", few_turns});
    state.counters["turns_20000_MB"] = peak_megabytes({"--keys", many_turns});
    state.counters["turns_20000_tones_MB"] =
        peak_megabytes({"--keys", many_turns, "--tones", tones});
  }
  state.counters["long_over_short"] =
      state.counters["turns_20000_MB"] / state.counters["turns_200_MB"];
  fs::remove_all(dir);
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The peak resident memory in MB of a game played from a recording as --play plays it (checked
// whole, then read again as it plays), on the headless host in a process of its own.
double play_peak_megabytes(const std::string& path, std::uint64_t reads) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    auto host = std::make_unique<HeadlessHost>(12 * 3600.0);
    // The window's own keyboard, polled (and its keys dropped) at each read of the playback.
    add_to_script(*host, {ScriptStep::Kind::idle, {}, reads});
    std::string error;
    std::optional<SessionFiles> files = open_session_files(path, "", error);
    if (!files) ::_exit(2);
    std::ostringstream err;
    Session session(*host, std::move(*files), err);
    auto platform = std::make_unique<Platform>(session.host());
    session.attach(platform->keyboard);
    auto game = std::make_unique<Game>(*platform);
    run_to_end(*game);
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// A recording of ten thousand lines against one of a million (some 24 MB): --play must hold
// no more for the long one.
void BM_PlayPeakMemory(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "velixor_play_memory_bench";
  fs::create_directories(dir);
  const auto recording = [&](const std::string& name, int lines) {
    const fs::path path = dir / name;
    std::ofstream out(path);
    out << "recording:1\nstart:12:00:00.000000\n";
    char line[64];
    for (int i = 0; i < lines; ++i) {
      std::snprintf(line, sizeof line, "at:%d.%03d idle:1 Right\n", i / 1000, i % 1000);
      out << line;
    }
    return path.string();
  };
  const std::string short_one = recording("short.keys", 10'000);
  const std::string long_one = recording("long.keys", 1'000'000);
  for (auto _ : state) {
    state.counters["lines_1e4_MB"] = play_peak_megabytes(short_one, 30'000);
    state.counters["lines_1e6_MB"] = play_peak_megabytes(long_one, 3'000'000);
  }
  state.counters["long_over_short"] =
      state.counters["lines_1e6_MB"] / state.counters["lines_1e4_MB"];
  fs::remove_all(dir);
}
BENCHMARK(BM_PlayPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vx

BENCHMARK_MAIN();
