// The game program's command line: what a player or a launcher can ask of it before the window
// opens. Parsing never touches the display, so --help and a bad option need no window.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vx {

struct Options {
  bool help = false;
  bool version = false;
  bool window = false;      // start in a window rather than full screen
  bool mode_given = false;  // --window or --fullscreen was given: it wins over the settings
  int scale = 0;            // the window's integer scale; 0 = the largest that fits the desktop
  bool fit = false;         // --scale fit: the largest picture that fits, at any size
  bool no_sound = false;    // the host plays nothing; the game and its pacing are untouched
  int computer = 0;         // the sides a computer officer plays: 1 left, 2 right, 3 both, 0 none
  // The computer's skill on the left and on the right, 1 to 5: 3 the officer.
  std::array<int, 2> levels{3, 3};
  std::string record;           // the recording to write as the game is played; empty: none
  bool force = false;           // the recording may replace a file that holds something
  std::string play;             // the recording (or any key script) to play back; empty: none
  bool online = false;          // create a room on a server and play the left ship
  std::string join;             // the room (CODE or ws://HOST:PORT/CODE) to play the right ship of
  std::string watch;            // the room to watch
  std::string server;           // the server's URL; empty: the default
  std::string ca;               // a certificate to trust for wss://, beside the system's
  bool show_settings = false;   // print the settings file's path and the settings in force
  bool reset_settings = false;  // write the default settings to the settings file
};

inline constexpr int kMaxScale = 8;

// The options, or the one line that explains what is wrong with them (error non-empty).
struct ParsedOptions {
  Options options;
  std::string error;
};

// args excludes the program's own name.
ParsedOptions parse_options(std::span<const std::string_view> args);

// The values of --computer (1, 2 or both: the sides 1, 2 or 3) and of --level (L for both ships
// or L,R for the left and the right one, each 1 to 5: the levels by side), as the option table
// reads them; the replay tool reads its own --computer and --level with them too. nullopt for a
// value they refuse.
std::optional<int> computer_sides_value(std::string_view value);
std::optional<std::array<int, 2>> computer_level_value(std::string_view value);

// Why a --level that was read does not fit the sides --computer gave, or empty when it does: a
// skill needs a computer to have it, and a pair of them needs a computer on both ships (with one,
// half of the pair would be silently dropped).
std::string_view computer_level_refusal(int sides, std::string_view level);

inline constexpr std::string_view kLevelWithoutComputer =
    "--level sets the computer's skill and needs --computer";
inline constexpr std::string_view kLevelPairWithoutBoth =
    "--level L,R gives each ship its own computer and needs --computer both";

// Whether the game is played through a server: --online, --join or --watch.
inline bool plays_online(const Options& o) {
  return o.online || !o.join.empty() || !o.watch.empty();
}

// The text --help prints.
std::string usage_text();

// "velixor X.Y.Z", what --version prints.
std::string version_text();

}  // namespace vx
