/*
 * Runs the game without a window from a key script and writes the files asked for. run_replay
 * parses the options, checks the whole script and only then calls play, which reads the script a
 * second time, step by step, as the game asks for keys. In play the game sits on a stack of hosts
 * over one headless host, which may include an online seat, a recorder and a seat stream. The
 * outputs are written once the game has ended, apart from the tones, the recording and the seat
 * stream, which are opened before it starts. Failures travel as exceptions, which run_replay turns
 * into a message and an exit status.
 */
#include "replay.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/assembly.h"
#include "app/options.h"
#include "app/session.h"
#include "host/headless/headless_host.h"
#include "host/headless/png_writer.h"
#include "outputs.h"
#include "script/key_script.h"
#include "script/run.h"
#include "script/script_stream.h"
#include "seat_stream.h"

namespace vx {

namespace {

// The option names repeat those tested in parse_replay_options, so a change to one needs the
// other.
constexpr std::string_view kUsage =
    "usage: velixor-replay [options] [TOKEN ...]\n"
    "Runs VELIXOR without a window from a key script and writes what it showed.\n"
    "\n"
    "Tokens (from --keys files first, then the command line):\n"
    "  \"text\"        types each character (\\\" and \\\\ escape); quote it for the shell: "
    "'\"ANA\"'\n"
    "  Enter Esc Space Backspace Tab Up Down Left Right Insert Delete Home End PgUp PgDn F1..F10\n"
    "  idle:N        the next N key reads find nothing\n"
    "  TOKEN*N       repeats a token N times (Right*20, '\".\"*30)\n"
    "  # ...         a comment to the end of the line\n"
    "  recording:1 start:T time:T at:S   a recording's header, its clock at the start, a\n"
    "                pinned reading of the time of day, a wall-clock stamp (ignored here)\n"
    "\n"
    "Options:\n"
    "  --clock HH:MM:SS[.frac]  time of day at the start (12:00:00)\n"
    "  --keys FILE              read tokens from FILE (may be given more than once)\n"
    "  --max-polls N            end after N key reads (10000000)\n"
    "  --png FILE               the screen as an indexed PNG (index = colour number)\n"
    "  --text FILE              the text grid, 30 lines of 80 characters\n"
    "  --state FILE             the game state as JSON\n"
    "  --tones FILE             every queued tone and cut\n"
    "  --computer 1|2|both      a computer officer plays that ship (the script plays the other)\n"
    "  --level L|L,R            with --computer, its skill: 1 beginner, 2 cadet, 3 officer\n"
    "                           (default), 4 veteran, 5 ace; L,R for the left and the right\n"
    "                           ship (with --computer both)\n"
    "  --record FILE            write the run as a recording to FILE (a new or empty file)\n"
    "  --stream FILE            write the run's answers by seat as an online room carries\n"
    "                           them ('tok SEAT TOKEN'), and 'digest N HEX' at each\n"
    "                           turn's start\n"
    "  --online                 create a room on the server and play the left ship; prints\n"
    "                           'sala: CODE'\n"
    "  --join CODE|URL          play the right ship of room CODE (or ws://HOST:PORT/CODE)\n"
    "  --watch CODE             watch room CODE\n"
    "  --server URL             the server, ws:// or wss:// (ws://127.0.0.1:8650)\n"
    "  --ca FILE                trust FILE's certificate too, for wss://\n"
    "  --timeout SECONDS        the longest wait for the server (60)\n"
    "  --help                   this text\n"
    "\n"
    "Online, the script answers only the reads the seat owns; the other seat's come from\n"
    "the server, and the run ends where the script or the game ends.\n"
    "The last line of stdout is 'ended: script|program|max-polls SECONDS'.\n"
    "Exit status: 0 the script or the program ended the run, 3 --max-polls cut it short,\n"
    "2 a bad option or token, 1 a fault or an output that could not be written.\n";

constexpr std::uint64_t kMaxPollsLimit = 1'000'000'000'000;

std::uint64_t parse_max_polls(std::string_view text) {
  // The length is tested before the value is worked out, so digits_value is not called on more
  // than 13 digits, which is just the length of the limit. 1000000000000 passes and 1000000000001
  // is refused.
  if (!all_digits(text) || text.size() > 13 || digits_value(text) > kMaxPollsLimit)
    throw BadOption("bad value for --max-polls '" + std::string(text) + "'");
  return digits_value(text);
}

double parse_timeout(std::string_view text) {
  // At most six digits, so the range is 1 to 999999 seconds. Zero is refused, and so is a
  // fraction, as its point is not a digit.
  if (!all_digits(text) || text.empty() || text.size() > 6 || digits_value(text) == 0)
    throw BadOption("bad value for --timeout '" + std::string(text) +
                    "' (whole seconds, 1 or more)");
  return static_cast<double>(digits_value(text));
}

// --computer and --level read as the game program reads them, refused in this tool's words.
int parse_computer_sides(std::string_view text) {
  if (const std::optional<int> sides = computer_sides_value(text)) return *sides;
  throw BadOption("bad value for --computer '" + std::string(text) + "' (1, 2 or both)");
}

std::array<int, 2> parse_levels(std::string_view text) {
  if (const std::optional<std::array<int, 2>> levels = computer_level_value(text)) return *levels;
  throw BadOption("bad value for --level '" + std::string(text) + "' (1 to 5, or L,R)");
}

// Writes one output file; false (with a message) if it cannot be written.
bool write_output(const std::string& path, std::ostream& err,
                  const std::function<void(std::ostream&)>& write) {
  // An empty path means that the output was not asked for, which counts as success.
  if (path.empty()) return true;
  std::ofstream out(path, std::ios::binary);
  if (out) write(out);
  // Closed before the test below, because the last buffered bytes are written only here and a full
  // disk may show no sooner. A file that never opened fails the same test.
  out.close();
  if (!out) {
    err << "velixor-replay: cannot write '" << path << "'\n";
    return false;
  }
  return true;
}

// What play hands back for the last line of stdout: how the run ended and the headless host's
// clock at that moment.
struct RunResult {
  RunEnd end;
  double seconds;
  bool online_fault = false;  // the online game ended by a fault, told on stderr
};

// The clock a recording's header reads: the run's start, whatever the script pins first.
class StartClock : public ForwardingHost {
 public:
  StartClock(Host& inner, double start) : ForwardingHost(inner), start_(start) {}
  // Does not ask the inner host, so a reading that the script has pinned is left for the game.
  double time_of_day() override { return start_; }

 private:
  double start_;
};

// The game and everything it draws through, on the heap: the screen is large. The script is read
// as the game asks for keys, and the tones go straight to their file (or nowhere), so the run's
// memory does not grow with its length.
RunResult play(const ReplayOptions& options, const std::vector<KeyFile>& key_files,
               std::optional<double> start_of_day, std::ostream& out, std::ostream& err,
               bool& outputs_ok) {
  // Declared first and so destroyed last: the online seat, the start clock and the session host
  // are all built over it.
  auto host = std::make_unique<HeadlessHost>(options.clock);
  host->set_max_polls(options.max_polls);
  // A start: token holds from the run's first moment, wherever the script has it.
  if (start_of_day) host->set_start_of_day(*start_of_day);
  ScriptStream script(key_files, options.tokens);
  // Takes one step of the script at each call and returns false once there is none left. A start
  // step adds nothing, its time having been set above, but still returns true, since more steps
  // may follow it.
  host->set_script_feed([&script](HeadlessHost& h) {
    const std::optional<ScriptStep> step = script.next_step();
    if (step && step->kind != ScriptStep::Kind::start) add_to_script(h, *step);
    return step.has_value();
  });
  std::ofstream tones;
  // A failed open is not reported here. The sink then drops every tone, and the check after the
  // run gives the message.
  if (!options.tones.empty()) tones.open(options.tones, std::ios::binary);
  host->set_sound_sink([&](const LoggedSound& entry) {
    if (tones.is_open()) write_sound_entry(tones, entry);
  });
  // A start: token wins over --clock. The online seat, the recording, the seat stream and the
  // computer officer all take this same value.
  const double start = start_of_day.value_or(options.clock);
  std::unique_ptr<OnlineReplay> online;
  if (options.online.kind != OnlineReplayChoice::Kind::none)
    online = std::make_unique<OnlineReplay>(options.online, *host, start, out, err);
  // Online, the game is played on the seat's host, which is itself built over the same headless
  // host.
  Host& played_on = online ? online->host() : *host;
  // The recording's header reads the start clock, not the script's first pinned reading.
  std::unique_ptr<StartClock> start_clock;
  // Declared after start_clock, which it is given by reference, and so destroyed before it.
  std::unique_ptr<Recorder> recorder;
  if (!options.record.empty()) {
    RecordFile file(options.record);
    // OnlineRefused serves for files too, even in a run that is not online: run_replay turns it
    // into one line on err and status 1.
    if (!file.open()) throw OnlineRefused(file.error());
    start_clock = std::make_unique<StartClock>(*host, start);
    recorder = std::make_unique<Recorder>(std::move(file), *start_clock, err);
  }
  // The hosts are stacked from here: the game is built on streamed, streamed on recorded, and
  // recorded on played_on. Each must be made after the one below it and outlive the one above. The
  // recorder is null here without --record, as the stream writer is below without --stream.
  SessionHost recorded(played_on, nullptr, recorder.get());
  std::ofstream stream_file;
  std::unique_ptr<SeatStreamWriter> stream;
  if (!options.stream.empty()) {
    stream_file.open(options.stream, std::ios::binary);
    if (!stream_file) throw OnlineRefused("cannot write '" + options.stream + "'");
    // Declared after stream_file and recorder, both of which it is given, so it is destroyed
    // before either if an exception ends the run.
    stream = std::make_unique<SeatStreamWriter>(stream_file, start, recorder.get());
  }
  SeatStreamClock streamed(recorded, stream.get());
  // The officer is seeded from the start clock itself, so that no pinned reading of the script
  // is spent on it.
  GameAssembly assembly(streamed, {.sides = options.computer,
                                   .levels = options.levels,
                                   .human_pace = false,
                                   .start_of_day = start});
  // The keyboard is given a single observer. With --stream it is the stream writer, which was
  // handed the recorder when it was made; otherwise it is the recorder, or null when neither file
  // was asked for.
  if (stream) {
    stream->watch(*assembly.game);
    assembly.platform->keyboard.set_observer(stream.get());
  } else {
    assembly.platform->keyboard.set_observer(recorder.get());
  }
  const Platform& platform = *assembly.platform;
  const Game& game = *assembly.game;

  bool online_fault = false;
  RunEnd end = online ? online->run(*assembly.game, online_fault) : run_to_end(*assembly.game);
  // The stream writer goes first, as it was given the recorder's address. The keyboard still has
  // the address of its observer, so no key may be read after this point.
  stream.reset();
  recorder.reset();

  // Each output is tried even when an earlier one has failed: &= does not stop at a false as &&
  // would, so every failed file gets its own message.
  outputs_ok = true;
  if (!options.png.empty() && !write_indexed_png(options.png, platform.screen.pixels())) {
    err << "velixor-replay: cannot write '" << options.png << "'\n";
    outputs_ok = false;
  }
  outputs_ok &= write_output(options.text, err,
                             [&](std::ostream& o) { write_text_grid(o, platform.screen); });
  outputs_ok &=
      write_output(options.state, err, [&](std::ostream& o) { write_state_json(o, game); });
  if (!options.tones.empty()) {
    // Closing writes out what is still buffered, so that a late failure shows in the test below.
    // If the file never opened, the close itself fails and marks the stream.
    tones.close();
    if (!tones) {
      err << "velixor-replay: cannot write '" << options.tones << "'\n";
      outputs_ok = false;
    }
  }
  return {end, host->now(), online_fault};
}

}  // namespace

double parse_clock(std::string_view text) {
  const std::optional<double> seconds = parse_time_of_day(text);
  if (!seconds) throw BadOption("bad value for --clock '" + std::string(text) + "'");
  return *seconds;
}

// Options and tokens may be mixed in any order; the tokens keep theirs. When an option with a
// single value is repeated the last one wins, while each --keys adds a file. Checks that involve
// two options wait until the loop is over, so that their order on the command line does not
// matter.
ReplayOptions parse_replay_options(std::span<const std::string_view> args) {
  ReplayOptions o;
  std::optional<std::string_view> level;  // the last --level's value
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    if (!a.starts_with('-')) {
      o.tokens.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a bad option later on the line is still refused instead
      // of the usage being shown.
      o.help = true;
      continue;
    }
    // Moves i on to the value, so that the loop does not read it again as an option or a token.
    // The value is taken whatever it looks like: "--text --state" names a text file called
    // "--state".
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) throw BadOption("option '" + std::string(a) + "' needs a value");
      return args[++i];
    };
    if (a == "--clock")
      o.clock = parse_clock(value());
    else if (a == "--keys")
      o.key_files.emplace_back(value());
    else if (a == "--max-polls")
      o.max_polls = parse_max_polls(value());
    else if (a == "--png")
      o.png = value();
    else if (a == "--text")
      o.text = value();
    else if (a == "--state")
      o.state = value();
    else if (a == "--tones")
      o.tones = value();
    else if (a == "--record")
      o.record = value();
    else if (a == "--stream")
      o.stream = value();
    else if (a == "--online")
      o.online.kind = OnlineReplayChoice::Kind::create;
    else if (a == "--join") {
      // The last of --online, --join and --watch decides the kind.
      o.online.kind = OnlineReplayChoice::Kind::join;
      o.online.room = value();
    } else if (a == "--watch") {
      o.online.kind = OnlineReplayChoice::Kind::watch;
      o.online.room = value();
    } else if (a == "--server")
      o.online.server = value();
    else if (a == "--ca")
      o.online.ca = value();
    else if (a == "--timeout")
      o.online.timeout = parse_timeout(value());
    else if (a == "--computer")
      o.computer = parse_computer_sides(value());
    else if (a == "--level") {
      // The text is kept beside the parsed levels because computer_level_refusal needs it together
      // with the sides, and --computer may come after --level.
      level = value();
      o.levels = parse_levels(*level);
    } else
      throw BadOption("bad option '" + std::string(a) + "'");
  }
  // A computer value of 0 means that no officer plays.
  if (o.online.kind != OnlineReplayChoice::Kind::none && o.computer != 0)
    throw BadOption("--computer cannot be used with --online, --join or --watch");
  // Only these two are refused offline; a --timeout without an online game is accepted and has no
  // effect.
  if (o.online.kind == OnlineReplayChoice::Kind::none &&
      (!o.online.server.empty() || !o.online.ca.empty()))
    throw BadOption("--server and --ca need --online, --join or --watch");
  // Skipped with --help, so that a mismatched level does not keep the usage from being shown.
  if (level && !o.help) {
    if (const std::string_view why = computer_level_refusal(o.computer, *level); !why.empty())
      throw BadOption(std::string(why));
  }
  return o;
}

// Works in two stages, each with its own handlers. The first reads the options and checks the
// script without starting a game, so a bad token found there leaves no output file behind. The
// second plays the game and chooses the exit status.
int run_replay(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const auto refused = [&](const std::string& why) {
    err << "velixor-replay: " << why << "\n";
    return 2;
  };
  ReplayOptions options;
  // Declared outside the try block because play reads the script again through the same object.
  ReadableKeyFiles key_files;
  std::optional<double> start_of_day;
  try {
    options = parse_replay_options(args);
    if (options.help) {
      out << kUsage;
      return 0;
    }
    // The whole script is checked before the game starts, then read again as the game runs.
    key_files = ReadableKeyFiles(options.key_files);
    // Also finds the time of a start: token. It may stand anywhere in the script, yet play needs
    // it before the first key is read.
    start_of_day = check_script(key_files.files(), options.tokens, err, "velixor-replay");
  } catch (const BadOption& e) {
    return refused(e.what());
  } catch (const BadToken& e) {
    return refused(e.located());
  } catch (const UnreadableKeyFile& e) {
    return refused(e.what());
  } catch (const std::exception& e) {
    err << "velixor-replay: internal fault: " << e.what() << "\n";
    return 1;
  }

  try {
    bool outputs_ok = false;
    RunResult result = play(options, key_files.files(), start_of_day, out, err, outputs_ok);
    // The failed file has already been named on err. The "ended:" line is left out in this case.
    if (!outputs_ok) return 1;
    char seconds[64];
    // Rounded to three decimals: 12.3456 is printed as 12.346.
    std::snprintf(seconds, sizeof seconds, "%.3f", result.seconds);
    out << "ended: " << run_end_name(result.end) << " " << seconds << "\n";
    out.flush();
    // A run cut short never reached the end of its script: it must not pass for one that did.
    if (result.online_fault) return 1;
    // An online fault has already returned 1 above, after the "ended:" line was printed, so it
    // takes precedence over the 3 of a run cut short.
    return result.end == RunEnd::max_polls ? 3 : 0;
  } catch (const OnlineRefused& e) {
    // Covers a --record or --stream file that cannot be opened as well as the server's refusals.
    // It has to be caught ahead of std::exception, its base, which would report it as an internal
    // fault.
    err << "velixor-replay: " << e.what() << "\n";
    return 1;
  } catch (const UnreadableKeyFile& e) {  // a key file changed or vanished since it was checked
    return refused(e.what());
  } catch (const BadToken& e) {
    return refused(e.located());
  } catch (const std::exception& e) {
    err << "velixor-replay: internal fault: " << e.what() << "\n";
  } catch (...) {
    err << "velixor-replay: internal fault\n";
  }
  // Reached only from the two handlers just above; every other path has returned by now.
  return 1;
}

}  // namespace vx
