/*
 * Reads the command line through one table, kOptions, that also produces the help text, so a row
 * added there is both parsed and documented. parse_options splits each argument into a name and a
 * value, finds its row and lets the row's apply function check the value and store it in Options.
 * Rules that tie several options together run only after the last argument, because options may
 * come in any order. The first error ends the parsing, and the options read before it stay set in
 * the result, so a caller has to look at error first.
 */
#include "app/options.h"

#include <charconv>

namespace vx {
namespace {

// One command-line option: its spellings, its value's name (empty for a switch), its help line
// and what it sets.
struct OptionSpec {
  std::string_view name;
  // Empty when there is no short form; code that compares or prints it has to test for that.
  std::string_view short_name;
  std::string_view value_name;
  std::string_view help;
  // Applies the option; returns an error text for a bad value, empty when it is accepted.
  std::string (*apply)(Options& options, std::string_view value);
};

// Each accepted form resets the other's field, so scale and fit are never both in force and the
// last --scale wins.
std::string parse_scale(Options& o, std::string_view value) {
  if (value == "fit") {
    o.fit = true;
    o.scale = 0;
    return {};
  }
  int n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  // from_chars stops at the first character that is not part of the number, so end must reach the
  // value's end: "3x" parses as 3 but is refused here. A number too large for int is caught
  // through ec.
  if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > kMaxScale)
    return "--scale needs a whole number from 1 to " + std::to_string(kMaxScale) +
           " or fit, not '" + std::string(value) + "'";
  o.scale = n;
  o.fit = false;
  return {};
}

std::string parse_computer(Options& o, std::string_view value) {
  const std::optional<int> sides = computer_sides_value(value);
  if (!sides) return "--computer needs 1, 2 or both, not '" + std::string(value) + "'";
  o.computer = *sides;
  return {};
}

std::string parse_level(Options& o, std::string_view value) {
  const std::optional<std::array<int, 2>> levels = computer_level_value(value);
  if (!levels)
    return "--level needs a level from 1 to 5, or two as L,R (left, right), not '" +
           std::string(value) + "'";
  o.levels = *levels;
  return {};
}

// An empty value can arrive as --record= or as an empty argument. It is refused because an empty
// string in Options means that the option was not given.
std::string file_name(std::string_view option, std::string& to, std::string_view value) {
  if (value.empty()) return std::string(option) + " needs a file name";
  to = value;
  return {};
}

// Only emptiness is refused here. The value may be a bare code or a URL, and start_online takes it
// apart and checks the code.
std::string room_value(std::string_view option, std::string& to, std::string_view value) {
  if (value.empty()) return std::string(option) + " needs a room's code";
  to = value;
  return {};
}

// Rows are matched by exact name and listed by --help in this order. Capture-free lambdas convert
// to the plain function pointer in apply; those for switches set their field and return an empty
// string, which means accepted.
constexpr OptionSpec kOptions[] = {
    {"--help", "-h", "", "show this text and exit",
     [](Options& o, std::string_view) { return o.help = true, std::string(); }},
    {"--version", "", "", "show the version and exit",
     [](Options& o, std::string_view) { return o.version = true, std::string(); }},
    {"--fullscreen", "", "", "start full screen (the default)",
     [](Options& o, std::string_view) {
       // Sets window as well as mode_given, so of --window and --fullscreen the later one counts.
       return o.window = false, o.mode_given = true, std::string();
     }},
    {"--window", "", "", "start in a window",
     [](Options& o, std::string_view) {
       return o.window = true, o.mode_given = true, std::string();
     }},
    {"--scale", "", "N",
     "the window's integer scale, 1 to 8 (default: the largest that fits the desktop); "
     "when starting full screen, the window's size after Alt+Enter; fit instead of N: the "
     "largest picture that fits the screen or the window, kept sharp",
     parse_scale},
    {"--no-sound", "", "", "play without sound (the game itself is unchanged)",
     [](Options& o, std::string_view) { return o.no_sound = true, std::string(); }},
    {"--computer", "", "1|2|both",
     "a computer officer plays ship 1 (left), ship 2 (right) or both (a demonstration)",
     parse_computer},
    {"--level", "", "L|L,R",
     "the computer's skill: 1 beginner, 2 cadet, 3 officer (default), 4 veteran, 5 ace; "
     "L,R gives the left and the right ship each its own (with --computer both); "
     "only with --computer",
     parse_level},
    {"--record", "", "FILE", "write the game to FILE as it is played (a key script)",
     [](Options& o, std::string_view v) { return file_name("--record", o.record, v); }},
    {"--force", "", "", "let --record replace a file that is not empty",
     [](Options& o, std::string_view) { return o.force = true, std::string(); }},
    {"--play", "", "FILE", "show the game recorded in FILE, then play on from its end",
     [](Options& o, std::string_view v) { return file_name("--play", o.play, v); }},
    {"--online", "", "",
     "create a room and play the left ship; prints 'sala: CODE' for the other player to join; "
     "without --server the game holds the server itself, on every address of this machine, "
     "and prints the address to join",
     [](Options& o, std::string_view) { return o.online = true, std::string(); }},
    {"--join", "", "CODE|URL", "play the right ship of room CODE (or ws://HOST:PORT/CODE)",
     [](Options& o, std::string_view v) { return room_value("--join", o.join, v); }},
    {"--watch", "", "CODE", "watch room CODE: the game so far, then as it is played",
     [](Options& o, std::string_view v) { return room_value("--watch", o.watch, v); }},
    {"--server", "", "URL",
     "the server of an online game, ws:// or wss:// (--join and --watch: "
     "ws://127.0.0.1:8650)",
     [](Options& o, std::string_view v) { return file_name("--server", o.server, v); }},
    {"--ca", "", "FILE", "trust FILE's certificate too, for a wss:// server",
     [](Options& o, std::string_view v) { return file_name("--ca", o.ca, v); }},
    {"--settings", "", "",
     "show the settings file's path, then the settings in force in its format, and exit",
     [](Options& o, std::string_view) { return o.show_settings = true, std::string(); }},
    {"--reset-settings", "", "", "write the default settings to the settings file and exit",
     [](Options& o, std::string_view) { return o.reset_settings = true, std::string(); }},
};

// Without the test on short_name, an empty argument would match the first row that has no short
// form. The pointer returned is into the static table and stays valid.
const OptionSpec* find_option(std::string_view arg) {
  for (const OptionSpec& spec : kOptions)
    if (arg == spec.name || (!spec.short_name.empty() && arg == spec.short_name)) return &spec;
  return nullptr;
}

// Appends help after a left column of kHelpColumn characters, wrapped at word breaks so no
// line passes kLineWidth; continuation lines start at the same column.
void append_wrapped(std::string& text, std::string left, std::string_view help) {
  constexpr std::size_t kHelpColumn = 24;
  constexpr std::size_t kLineWidth = 79;
  // A left part of 24 characters or more would leave no gap, so its help starts on the next line.
  // "  --computer 1|2|both" has 21 characters and gets three spaces.
  if (left.size() < kHelpColumn)
    left.resize(kHelpColumn, ' ');
  else
    left += "\n" + std::string(kHelpColumn, ' ');
  std::string line = left;
  // Counts the current output line only, while line gathers all of them. Equality with kHelpColumn
  // means that no word has been placed yet, so the first word gets neither a space nor a break.
  std::size_t used = kHelpColumn;  // on the line being written
  while (!help.empty()) {
    const std::size_t space = help.find(' ');
    const std::string_view word = help.substr(0, space);
    help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
    // The 1 is the space before the word. With 74 columns used, a word of 4 letters ends at 79 and
    // stays, and one of 5 moves down. A word wider than the whole column is still written, on a
    // line of its own.
    if (used > kHelpColumn && used + 1 + word.size() > kLineWidth) {
      line += "\n" + std::string(kHelpColumn, ' ');
      used = kHelpColumn;
    } else if (used > kHelpColumn) {
      line += ' ';
      ++used;
    }
    line += word;
    used += word.size();
  }
  text += line + "\n";
}

// Online, the other seat's answers come from the server: nothing else may answer the reads.
std::string online_refusal(const Options& o) {
  // Counts how many of the three modes were asked for; with none, the options that only describe a
  // server are refused instead of being silently ignored.
  const int ways = int(o.online) + int(!o.join.empty()) + int(!o.watch.empty());
  if (ways > 1) return "--online, --join and --watch cannot be used together";
  if (ways == 0) {
    if (!o.server.empty()) return "--server needs --online, --join or --watch";
    if (!o.ca.empty()) return "--ca needs --online, --join or --watch";
    return {};
  }
  if (o.computer != 0) return "--computer cannot be used with --online, --join or --watch";
  if (!o.play.empty()) return "--play cannot be used with --online, --join or --watch";
  return {};
}

}  // namespace

std::optional<int> computer_sides_value(std::string_view value) {
  if (value == "1" || value == "2") return value[0] - '0';
  if (value == "both") return 3;
  return std::nullopt;
}

// One digit serves both sides: "3" gives {3, 3} and "2,5" gives {2, 5}. The split is at the first
// comma, so "2," fails on an empty right part and "1,2,3" fails because "2,3" is not a single
// digit.
std::optional<std::array<int, 2>> computer_level_value(std::string_view value) {
  const auto level = [](std::string_view digit) -> std::optional<int> {
    if (digit.size() != 1 || digit[0] < '1' || digit[0] > '5') return std::nullopt;
    return digit[0] - '0';
  };
  const std::size_t comma = value.find(',');
  const std::optional<int> left = level(value.substr(0, comma));
  const std::optional<int> right =
      comma == std::string_view::npos ? left : level(value.substr(comma + 1));
  if (!left || !right) return std::nullopt;
  return std::array<int, 2>{*left, *right};
}

std::string_view computer_level_refusal(int sides, std::string_view level) {
  if (sides == 0) return kLevelWithoutComputer;
  // Looks at the text and not at the parsed levels, since "4" and "4,4" give the same array: with
  // --computer 1 the first is accepted and the second refused.
  if (sides != 3 && level.find(',') != std::string_view::npos) return kLevelPairWithoutBoth;
  return {};
}

ParsedOptions parse_options(std::span<const std::string_view> args) {
  ParsedOptions result;
  // Kept as text for computer_level_refusal, which needs to see the comma. It is a view into args
  // and is used only during this call.
  std::optional<std::string_view> level;  // the last --level's value
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool inline_value = false;
    // Splits at the first equals sign, so a value may contain more of them. Only names with two
    // dashes are split: "-h=1" stays whole and is reported as unknown.
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inline_value = true;
    }
    const OptionSpec* spec = find_option(arg);
    if (!spec && !arg.empty() && !arg.starts_with('-')) {
      // The game takes no file of its own: a name alone is most likely a recording to watch.
      result.error = "'" + std::string(arg) +
                     "' is not an option; to play a recorded game, use --play " + std::string(arg);
      return result;
    }
    if (!spec) {
      // Quotes args[i] because arg may already have lost its "=value" part.
      result.error = "unknown option '" + std::string(args[i]) + "'";
      return result;
    }
    if (spec->value_name.empty() && inline_value) {
      result.error = std::string(spec->name) + " takes no value";
      return result;
    }
    if (!spec->value_name.empty() && !inline_value) {
      if (i + 1 >= args.size()) {
        result.error =
            std::string(spec->name) + " needs a value (" + std::string(spec->value_name) + ")";
        return result;
      }
      // The next argument is taken whatever it looks like, so "--record --force" records to a file
      // named --force. Advancing i keeps the loop from reading the value as an option.
      value = args[++i];
    }
    if (std::string error = spec->apply(result.options, value); !error.empty()) {
      result.error = error;
      return result;
    }
    if (spec->name == "--level") level = value;
  }
  const Options& o = result.options;
  // Has to wait until here, as --computer may follow --level. With --help or --version, a
  // misplaced --level does not get in the way.
  if (level && !o.help && !o.version) result.error = computer_level_refusal(o.computer, *level);
  if (result.error.empty()) result.error = online_refusal(o);
  return result;
}

std::string usage_text() {
  std::string text =
      "Usage: velixor [OPTION]...\n"
      "A space battle for two players at one keyboard.\n\n"
      "Options:\n";
  // The left part is indented by two, then joins the short form, the name and the value's name, as
  // in "  -h, --help".
  for (const OptionSpec& spec : kOptions) {
    std::string left = "  ";
    if (!spec.short_name.empty()) left += std::string(spec.short_name) + ", ";
    left += spec.name;
    if (!spec.value_name.empty()) left += " " + std::string(spec.value_name);
    append_wrapped(text, left, spec.help);
  }
  text +=
      "\nA value may also follow an equals sign: --scale=3.\n"
      "In the game, Alt+Enter switches between full screen and a window. The keys of a\n"
      "battle are on the screen's top line; 'man 6 velixor' lists them all.\n";
  return text;
}

std::string version_text() {
  return std::string("velixor ") + VELIXOR_VERSION;
}

}  // namespace vx
