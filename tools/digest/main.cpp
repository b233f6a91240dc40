// velixor-digest: the game's digest at every turn's start and at the end of the run, one line
// each, for a seeded key stream (the soak's) or for a key script. Built natively and for Node, so
// that the two builds can be shown to compute alike read for read.
//
//   velixor-digest --seed N [--reads R]
//   velixor-digest [--clock HH:MM:SS] --keys FILE [--keys FILE]...
//
// The browser's build cannot catch exceptions: a run that reaches the end of its keys prints its
// last line and ends the program there.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/digest.h"
#include "script/key_script.h"
#include "script/script_stream.h"
#include "seeded_host.h"
#include "shell/run_game.h"

namespace vx {
namespace {

constexpr const char* kUsage =
    "usage: velixor-digest --seed N [--reads R]\n"
    "       velixor-digest [--clock HH:MM:SS] --keys FILE [--keys FILE]...\n";

// Prints "PREFIX turn K reads P digest D" as each turn starts, and the run's last line.
class DigestLines : public PhaseObserver {
 public:
  DigestLines(std::string prefix, const HeadlessHost& host)
      : prefix_(std::move(prefix)), host_(host) {}

  void entering(Game& g, Phase phase) override {
    if (phase == Phase::turn_start) print(g, "turn " + std::to_string(++turns_));
  }
  void print(const Game& g, const std::string& what) const {
    std::printf("%s%s reads %" PRIu64 " digest %016" PRIx64 "\n", prefix_.c_str(), what.c_str(),
                host_.polls(), game_digest(g));
  }

 private:
  std::string prefix_;
  const HeadlessHost& host_;
  std::uint64_t turns_ = 0;
};

[[noreturn]] void last_line(const DigestLines& lines, const Game& g) {
  lines.print(g, "end");
  std::fflush(stdout);
  std::exit(0);
}

class SeededDigestHost : public soak::SeededHost {
 public:
  using SeededHost::SeededHost;
  DigestLines* lines = nullptr;

 protected:
  [[noreturn]] void end_of_script() override { last_line(*lines, game()); }
};

// The seed's runs as the soak plays them: a run the game ends is followed by another from a new
// clock until the seed's reads are used up.
int play_seed(std::uint64_t seed, std::uint64_t reads) {
  soak::KeyChooser chooser(seed);
  std::uint64_t done = 0;
  for (std::uint64_t run = 1; done < reads; ++run) {
    const double clock = soak::start_clock(chooser.random());
    auto host = std::make_unique<SeededDigestHost>(clock, chooser, reads - done);
    auto platform = std::make_unique<Platform>(*host);
    auto game = std::make_unique<Game>(*platform);
    host->attach(*game);
    DigestLines lines("seed " + std::to_string(seed) + " run " + std::to_string(run) + " ", *host);
    host->lines = &lines;
    game->phase_observer = &lines;
    run_game(*game);
    lines.print(*game, "end");
    done += host->polls();
  }
  return 0;
}

class ScriptDigestHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  const Game* game = nullptr;
  DigestLines* lines = nullptr;

 protected:
  [[noreturn]] void end_of_script() override { last_line(*lines, *game); }
};

int play_script(double clock, const std::vector<std::string>& paths) {
  const ReadableKeyFiles key_files(paths);
  const std::optional<double> start_of_day =
      check_script(key_files.files(), {}, std::cerr, "velixor-digest");
  auto host = std::make_unique<ScriptDigestHost>(clock);
  if (start_of_day) host->set_start_of_day(*start_of_day);
  ScriptStream script(key_files.files(), {});
  host->set_script_feed([&script](HeadlessHost& h) {
    const std::optional<ScriptStep> step = script.next_step();
    if (step && step->kind != ScriptStep::Kind::start) add_to_script(h, *step);
    return step.has_value();
  });
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  DigestLines lines("", *host);
  host->game = game.get();
  host->lines = &lines;
  game->phase_observer = &lines;
  run_game(*game);
  lines.print(*game, "end");
  return 0;
}

std::optional<std::uint64_t> number(std::string_view text) {
  if (!all_digits(text) || text.size() > 18) return std::nullopt;
  return digits_value(text);
}

int run(const std::vector<std::string_view>& args) {
  std::optional<std::uint64_t> seed;
  std::uint64_t reads = 10'000;
  double clock = 12 * 3600.0;
  std::vector<std::string> key_files;
  bool ok = args.size() % 2 == 0;
  for (std::size_t i = 0; ok && i < args.size(); i += 2) {
    const std::string_view option = args[i], value = args[i + 1];
    if (option == "--seed") {
      seed = number(value);
      ok = seed.has_value();
    } else if (option == "--reads") {
      const std::optional<std::uint64_t> n = number(value);
      ok = n.has_value();
      reads = n.value_or(0);
    } else if (option == "--clock") {
      const std::optional<double> t = parse_time_of_day(value);
      ok = t.has_value();
      clock = t.value_or(0);
    } else if (option == "--keys") {
      key_files.emplace_back(value);
    } else {
      ok = false;
    }
  }
  if (ok && seed && key_files.empty()) return play_seed(*seed, reads);
  if (ok && !seed && !key_files.empty()) {
    try {
      return play_script(clock, key_files);
    } catch (const BadToken& e) {
      std::cerr << "velixor-digest: " << e.located() << "\n";
    } catch (const UnreadableKeyFile& e) {
      std::cerr << "velixor-digest: " << e.what() << "\n";
    }
    return 2;
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  return vx::run(std::vector<std::string_view>(argv + 1, argv + argc));
}
