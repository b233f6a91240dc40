// velixor-soak: plays random key streams into whole games on the headless host, seed after seed,
// and fails on any exception but the end of the stream, on a stack that is deeper at some read
// than the same read was before, and on a state no key may reach.
//
//   velixor-soak [--first-seed N] [--seeds K] [--reads R] [--hours H]
//
// Each seed plays R key reads in all (default 10000), in as many runs as Escape and the other
// ends of the program make; --hours plays seed after seed until the time is up.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/game.h"
#include "shell/run_game.h"
#include "soak_host.h"

namespace vx::soak {
namespace {

// Far deeper than any read of the game needs (a few KiB; more under the sanitizers), far
// shallower than a chain of phases that nests at every battle would reach.
constexpr std::uintptr_t kStackBound = 128 * 1024;

// Operations entered only from the loop of phases: each reads keys at one depth, always.
constexpr Reading kPhaseOperations[] = {
    Reading::title_screen,  Reading::register_left, Reading::register_right, Reading::battle_start,
    Reading::turn_dispatch, Reading::key_loop,      Reading::end_menu};

struct Options {
  std::uint64_t first_seed = 1;
  std::uint64_t seeds = 25;
  std::uint64_t reads = 10'000;
  double hours = 0;
};

struct Totals {
  std::uint64_t seeds = 0, runs = 0, reads = 0, sounds = 0, failures = 0;
  std::uint64_t ended_by_program = 0;
  std::map<std::string, std::uint64_t> program_ends;  // by the operation that read the last key
  std::map<std::string, OperationDepth> operations;
};

std::string clock_text(double t) {
  char text[32];
  const int whole = static_cast<int>(t);
  std::snprintf(text, sizeof text, "%02d:%02d:%06.3f", whole / 3600, whole / 60 % 60,
                t - whole / 60 * 60);
  return text;
}

std::string stack_fault(const SoakHost& host) {
  for (const OperationDepth& op : host.operations()) {
    if (op.most > kStackBound)
      return "the stack reached " + std::to_string(op.most) + " bytes in " +
             std::string(name(op.reading));
    for (Reading phase : kPhaseOperations)
      if (op.reading == phase && op.least != op.most)
        return "the stack at reads in " + std::string(name(op.reading)) + " went from " +
               std::to_string(op.least) + " to " + std::to_string(op.most) + " bytes";
  }
  return {};
}

struct Run {
  std::uint64_t reads = 0;
  bool ended_by_program = false;
  std::string fault;  // empty when the run ended as it should
};

Run play_run(KeyChooser& chooser, double clock, std::uint64_t reads, Totals& totals) {
  auto host = std::make_unique<SoakHost>(clock, chooser, reads);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  host->attach(*game, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  Run run;
  try {
    run_game(*game);
    run.ended_by_program = true;
    ++totals.program_ends[std::string(name(host->last_operation()))];
  } catch (const ScriptEnded&) {
  } catch (const std::exception& e) {
    run.fault = std::string("exception: ") + e.what();
  } catch (...) {
    run.fault = "an exception that is not a std::exception";
  }
  if (run.fault.empty()) run.fault = stack_fault(*host);
  if (run.fault.empty() && !host->broken_rule().empty()) run.fault = host->broken_rule();
  if (!run.fault.empty())
    run.fault += " (reading keys in '" + std::string(name(game->waiting_in)) + "')";
  run.reads = host->polls();
  totals.sounds += host->sounds();
  for (const OperationDepth& op : host->operations()) {
    OperationDepth& sum =
        totals.operations.try_emplace(std::string(name(op.reading)), OperationDepth{op.reading})
            .first->second;
    sum.entries += op.entries;
    sum.least = std::min(sum.least, op.least);
    sum.most = std::max(sum.most, op.most);
  }
  return run;
}

void play_seed(std::uint64_t seed, std::uint64_t reads, Totals& totals) {
  KeyChooser chooser(seed);
  std::uint64_t done = 0;
  for (std::uint64_t run_number = 1; done < reads; ++run_number) {
    const double clock = start_clock(chooser.random());
    const Run run = play_run(chooser, clock, reads - done, totals);
    ++totals.runs;
    totals.ended_by_program += run.ended_by_program;
    done += run.reads;
    if (!run.fault.empty()) {
      ++totals.failures;
      std::fprintf(stderr, "velixor-soak: seed %llu, run %llu (clock %s), after %llu reads: %s\n",
                   static_cast<unsigned long long>(seed),
                   static_cast<unsigned long long>(run_number), clock_text(clock).c_str(),
                   static_cast<unsigned long long>(run.reads), run.fault.c_str());
      std::fprintf(
          stderr,
          "velixor-soak: again with: velixor-soak --first-seed %llu --seeds 1 --reads %llu\n",
          static_cast<unsigned long long>(seed), static_cast<unsigned long long>(reads));
      break;
    }
  }
  totals.reads += done;
  ++totals.seeds;
}

bool parse_number(std::string_view text, double& value) {
  char* end = nullptr;
  const std::string s(text);
  value = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && value >= 0 && value < 1e15;
}

bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    double v = 0;
    if (i + 1 >= argc || !parse_number(argv[i + 1], v)) return false;
    ++i;
    if (a == "--first-seed")
      o.first_seed = static_cast<std::uint64_t>(v);
    else if (a == "--seeds")
      o.seeds = static_cast<std::uint64_t>(v);
    else if (a == "--reads")
      o.reads = static_cast<std::uint64_t>(v);
    else if (a == "--hours")
      o.hours = v;
    else
      return false;
  }
  return true;
}

void print_totals(const Totals& t, double seconds) {
  std::printf(
      "velixor-soak: %llu seeds, %llu runs (%llu ended by the game), %llu key reads, "
      "%llu sounds, %.1f s\n",
      static_cast<unsigned long long>(t.seeds), static_cast<unsigned long long>(t.runs),
      static_cast<unsigned long long>(t.ended_by_program), static_cast<unsigned long long>(t.reads),
      static_cast<unsigned long long>(t.sounds), seconds);
  std::printf("  the game ended itself from:");
  for (const auto& [name, count] : t.program_ends)
    std::printf(" %s %llu", name.c_str(), static_cast<unsigned long long>(count));
  std::printf("\n");
  for (const auto& [name, op] : t.operations)
    std::printf("  %-18s entered %8llu times, stack %6llu..%6llu bytes\n",
                name.empty() ? "(between reads)" : name.c_str(),
                static_cast<unsigned long long>(op.entries),
                static_cast<unsigned long long>(op.least),
                static_cast<unsigned long long>(op.most));
}

}  // namespace
}  // namespace vx::soak

int main(int argc, char** argv) {
  using namespace vx::soak;
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: velixor-soak [--first-seed N] [--seeds K] [--reads R] [--hours H]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  Totals totals;
  double last_report = 0;
  for (std::uint64_t seed = options.first_seed;; ++seed) {
    if (options.hours > 0) {
      if (elapsed() >= options.hours * 3600) break;
    } else if (seed - options.first_seed >= options.seeds) {
      break;
    }
    play_seed(seed, options.reads, totals);
    if (options.hours > 0 && elapsed() - last_report >= 600) {
      last_report = elapsed();
      print_totals(totals, last_report);
      std::fflush(stdout);
    }
  }
  print_totals(totals, elapsed());
  return totals.failures == 0 ? 0 : 1;
}
