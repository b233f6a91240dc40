// velixor-replay: the game on the headless host, driven from a key script, with pictures and
// facts written out at the end.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "online_replay.h"

namespace vx {

struct ReplayOptions {
  double clock = 12 * 3600.0;  // time of day at the start, seconds since midnight
  std::vector<std::string> key_files;
  std::uint64_t max_polls = 10'000'000;
  std::string png, text, state, tones;  // output files; empty: not written
  int computer = 0;                 // the sides a computer officer plays: 1 left, 2 right, 3 both
  std::array<int, 2> levels{3, 3};  // left, right: 1 to 5, 3 the officer
  std::string record;               // the run's own recording; empty: none
  std::string stream;               // the run's answers by seat and turn digests; empty: none
  OnlineReplayChoice online;        // an online seat's run, through a server
  bool help = false;
  std::vector<std::string_view> tokens;  // the command line's script, after the key files
};

class BadOption : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "HH:MM:SS" with an optional fraction, as seconds since midnight; throws BadOption.
double parse_clock(std::string_view text);

// The arguments after the program's name; throws BadOption. Tokens are kept as views into args.
ReplayOptions parse_replay_options(std::span<const std::string_view> args);

// The whole tool: 0 when the script or the program ended the run, 3 when --max-polls cut it
// short (stdout's last line says how), 2 for a bad option or token, 1 for a fault.
int run_replay(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vx
