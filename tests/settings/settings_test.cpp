// The settings file: good and bad lines, the errors named by file and line, a key bound twice,
// what --settings prints read back the same, the options over the file, the window's changes
// kept, the file written whole, and the player's keys turned into the game's at a battle's reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "settings/bound_keys.h"
#include "settings/run_settings.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The result points into s, so the Settings passed must outlive it; the tests keep theirs in a
// local variable.
const std::vector<BoundKey>& keys_of(const Settings& s, Action a) {
  return s.keys[action_index(a)];
}

// key_named's result is dereferenced without a check, so pass only names it knows. The refused
// names in the tables stay inside the settings text for that reason.
BoundKey key(std::string_view name) {
  return *key_named(name);
}

// One whole file and what reading it must give. A bad file is checked twice, for its one error and
// for the settings it leaves behind.
struct LineCase {
  std::string text;
  std::string error;  // "" for none, else what the one error says after "f.toml:LINE: "
  // Runs for the bad files too, where it proves that the refused line changed nothing.
  std::function<bool(const Settings&)> holds;
};

TEST(SettingsFile, GoodAndBadLines) {
  const Settings defaults;
  // Compares the whole Settings and not just the field the line names, so a bad value that spilled
  // into another field would show. In the last case a good line comes before the broken table
  // header, and even that line must have no effect.
  const auto unchanged = [&](const Settings& s) { return s == defaults; };
  const std::vector<LineCase> cases = {
      {"", "", unchanged},
      {"[window]\nfullscreen = false\n", "", [](const Settings& s) { return !s.fullscreen; }},
      {"[window]\nscale = 3\n", "", [](const Settings& s) { return s.scale == 3 && !s.fit; }},
      {"[window]\nscale = \"fit\"\n", "", [](const Settings& s) { return s.fit; }},
      {"[window]\nsize = [1000, 700]\n", "",
       [](const Settings& s) { return s.width == 1000 && s.height == 700; }},
      {"[sound]\nmute = true\n", "", [](const Settings& s) { return s.mute; }},
      {"[keys]\nfire = [\"F\", \"scancode:J\"]\n", "",
       [](const Settings& s) {
         // Vector equality pins the order of the keys as well, which must be the order of the list
         // in the file.
         return keys_of(s, Action::fire) == std::vector<BoundKey>{key("F"), key("scancode:J")};
       }},
      {"[keys]\nquit = []\n", "",
       [](const Settings& s) { return keys_of(s, Action::quit).empty(); }},
      {"[pad1]\nname = \"ANA\"\n", "", [](const Settings& s) { return s.pads[0].name == "ANA"; }},
      {"[pad2]\nname = \"JOÃO\"\n", "", [](const Settings& s) { return s.pads[1].name == "JOÃO"; }},
      {"[window]\nfullscreen = \"no\"\n", "2: fullscreen must be true or false", unchanged},
      {"[window]\nscale = 9\n", "2: scale must be a whole number from 1 to 8, or \"fit\"",
       unchanged},
      {"[window]\nscale = 2.0\n", "2: scale must be", unchanged},
      {"[window]\nsize = [320, 200]\n", "2: size must be [width, height]", unchanged},
      {"[window]\nsize = [800]\n", "2: size must be", unchanged},
      {"[window]\ncolour = 1\n", "2: 'colour' is not a setting of [window]", unchanged},
      {"[sound]\nmute = 1\n", "2: mute must be true or false", unchanged},
      {"[keys]\n\nfire = \"F\"\n", "3: fire must be a list of names", unchanged},
      {"[keys]\nfire = [\"Nothing\"]\n",
       "2: 'Nothing' is not a key the game knows; fire keeps its default", unchanged},
      {"[keys]\nfire = [\"scancode:Nothing\"]\n", "2: 'scancode:Nothing' is not a key", unchanged},
      {"[keys]\nfire = [5]\n", "2: a value that is not text is not a key", unchanged},
      {"[keys]\njump = [\"J\"]\n", "2: 'jump' is not an action of [keys]", unchanged},
      {"[pad1]\nfire = [\"z\"]\n", "2: 'z' is not a button the game knows", unchanged},
      {"[pad1]\nquit = [\"back\"]\n", "2: quit is not a pad's", unchanged},
      {"[pad1]\nname = \"ABCDEFGHIJK\"\n", "2: name must be at most 10 characters", unchanged},
      {"[pad1]\nname = \"A\\tB\"\n", "2: name must be letters", unchanged},
      {"[pad3]\nname = \"A\"\n", "1: 'pad3' is not a table of the settings", unchanged},
      {"keys = 1\n", "1: 'keys' is not a table of the settings", unchanged},
      {"[window]\nfullscreen = false\n[window\n", "3: not a settings file:", unchanged},
  };
  for (const LineCase& c : cases) {
    // The name is only what the errors start with; the text comes from memory and no file is
    // opened.
    const ReadSettings read = parse_settings(c.text, "f.toml");
    EXPECT_TRUE(c.holds(read.settings)) << c.text;
    if (c.error.empty()) {
      // The message after << is evaluated only when the check fails, so front() is never called on
      // an empty list here.
      EXPECT_TRUE(read.errors.empty()) << c.text << read.errors.front();
    } else {
      // ASSERT and not EXPECT, because the next line reads errors[0].
      ASSERT_EQ(read.errors.size(), 1u) << c.text;
      // Only the start is compared, so a case may stop at the part that matters. Blank lines
      // count: "[keys]", an empty line and then fire = "F" must give "f.toml:3: fire must be a
      // list of names".
      EXPECT_TRUE(read.errors[0].starts_with("f.toml:" + c.error)) << read.errors[0];
    }
  }
}

TEST(SettingsFile, UsesWhatItCanOfAFileWithBadLines) {
  const ReadSettings read = parse_settings(
      "[window]\nfullscreen = false\nscale = 0\n[keys]\nshield = [\"Q\"]\nfire = [\"Nothing\"]\n",
      "f.toml");
  EXPECT_FALSE(read.settings.fullscreen);
  EXPECT_EQ(keys_of(read.settings, Action::shield), std::vector<BoundKey>{key("Q")});
  // Takes fire to be the first action in the bindings' order; if the actions are reordered, this
  // index must follow.
  EXPECT_EQ(keys_of(read.settings, Action::fire), default_key_bindings()[0]);
  // The errors come in the order of the lines, which the two checks below rely on.
  ASSERT_EQ(read.errors.size(), 2u);
  EXPECT_TRUE(read.errors[0].starts_with("f.toml:3: scale")) << read.errors[0];
  EXPECT_TRUE(read.errors[1].starts_with("f.toml:6: 'Nothing'")) << read.errors[1];
}

// A clash is judged against the bindings the whole table ends with. fire = ["E"] alone is refused
// because shield still holds E, but it is accepted when a later line moves shield to Return.
// Checking each line only against the defaults would refuse that swap.
TEST(SettingsFile, AKeyBoundTwiceRefusesTheLaterLine) {
  struct Case {
    // The lines that go under "[keys]", without that header.
    std::string keys;
    // Numbered from the first line of keys, so the loop adds one for the header. An empty string
    // means that no error is expected.
    std::string error;
  };
  const std::vector<Case> cases = {
      // Another action's default, while that action keeps it.
      {"fire = [\"E\"]", "1: 'E' is bound to shield already; fire keeps its default"},
      {"fire = [\"F\"]\nshield = [\"F\", \"Q\"]", "2: 'F' is bound to fire already"},
      {"quit = [\"H\"]", "1: 'H' always gives up (one of the game's own keys)"},
      {"fire = [\"F7\"]", "1: 'F7' always gives sound_on"},
      // A swap is no clash: each line gives up the key the other takes.
      {"fire = [\"E\"]\nshield = [\"Return\"]", ""},
      // The same key twice in one line, and a game's own key for its own action.
      {"fire = [\"F\", \"F\"]\nup = [\"Up\", \"H\"]", ""},
  };
  for (const Case& c : cases) {
    const ReadSettings read = parse_settings("[keys]\n" + c.keys + "\n", "f.toml");
    if (c.error.empty()) {
      EXPECT_TRUE(read.errors.empty()) << c.keys << ": " << read.errors.front();
      // The checks below index errors[0] and take a number from c.error, and this case has
      // neither.
      continue;
    }
    ASSERT_EQ(read.errors.size(), 1u) << c.keys;
    // stoi stops at the colon, and substr(1) drops a single digit, so the number in a case must
    // stay below 10. "2: 'F' is bound" gives 2 + 1 = 3 and then ": 'F' is bound", which makes
    // "f.toml:3: 'F' is bound".
    EXPECT_TRUE(read.errors[0].starts_with("f.toml:" + std::to_string(std::stoi(c.error) + 1) +
                                           c.error.substr(1)))
        << read.errors[0];
  }
  // The refused line's action keeps its default keys; the accepted one has its own.
  const Settings s = parse_settings("[keys]\nfire = [\"F\"]\nshield = [\"F\"]\n", "f").settings;
  EXPECT_EQ(keys_of(s, Action::fire), std::vector<BoundKey>{key("F")});
  // The refused line asked for F, which fire had taken on the line before, so shield is left with
  // E alone.
  EXPECT_EQ(keys_of(s, Action::shield), std::vector<BoundKey>{key("E")});
  const Settings swap =
      parse_settings("[keys]\nfire = [\"E\"]\nshield = [\"Return\"]\n", "f").settings;
  // Exactly one key: the list in the file replaces the defaults and is not added to them, or E
  // would still be here and clash with fire.
  EXPECT_EQ(keys_of(swap, Action::shield), std::vector<BoundKey>{key("Return")});
}

// Follows the buttons from the text of the file to the keys the game is given. The layout says
// which action a button has, and key_for_button then picks the key that action needs at the
// current read, so the same button can give different keys.
TEST(SettingsFile, APadsButtonsReplaceTheirActionsDefaults) {
  const ReadSettings read = parse_settings(
      "[pad2]\nfire = [\"b\"]\nshield = [\"a\"]\nrestart = [\"x\"]\nsound_off = [\"y\"]\n", "f");
  ASSERT_TRUE(read.errors.empty()) << read.errors.front();
  const PadLayout& layout = read.settings.pads[1].layout;
  // [pad2] is pads[1], and what it sets must not reach the first pad.
  EXPECT_EQ(read.settings.pads[0].layout, kDefaultPadLayout);
  EXPECT_EQ(key_for_button(Reading::key_loop, PadButton::b, 1, layout), "\r");
  EXPECT_EQ(key_for_button(Reading::key_loop, PadButton::a, 1, layout), "e");
  EXPECT_EQ(key_for_button(Reading::key_loop, PadButton::x, 1, layout), "r");
  EXPECT_EQ(key_for_button(Reading::key_loop, PadButton::y, 0, layout), "s");
  // The reads around a shot follow the fire button, the space attack's bomb too.
  EXPECT_EQ(key_for_button(Reading::fire_shot, PadButton::b, 1, layout), "\r");
  // a has the shield in this layout, which gives "e" in the key loop but no key at all at this
  // read.
  EXPECT_EQ(key_for_button(Reading::fire_shot, PadButton::a, 1, layout), std::nullopt);
  // Fire is a space at this read and "\r" at the others, so the key cannot be fixed once for each
  // button.
  EXPECT_EQ(key_for_button(Reading::space_attack, PadButton::b, 1, layout), " ");
  EXPECT_EQ(key_for_button(Reading::raise_shield, PadButton::a, 1, layout), "e");
  // Back still switches the sound, and the restart question keeps its buttons.
  EXPECT_EQ(key_for_button(Reading::key_loop, PadButton::back, 1, layout), "s");
  // y has sound_off in this layout and gives "s" in the key loop, yet at this question it must
  // give "S" whatever the layout says.
  EXPECT_EQ(key_for_button(Reading::ask_restart, PadButton::y, 1, layout), "S");
}

// Printing and reading must be exact inverses, since a setting that is printed badly or left out
// would come back as its default. The values chosen differ from the defaults or are awkward to
// quote.
TEST(SettingsFile, WhatItPrintsReadsBackTheSame) {
  Settings s;
  EXPECT_EQ(parse_settings(format_settings(s), "f").settings, s);
  s.fullscreen = false;
  s.fit = true;
  s.width = 1111;
  s.height = 777;
  s.mute = true;
  // Three kinds of name: a plain key, a place on the keyboard, and a quote mark that the printed
  // text has to carry as a key.
  s.keys[action_index(Action::fire)] = {key("F"), key("scancode:Space"), key("'")};
  // No keys at all must be printed as an empty list. Were the line left out, reading it back would
  // restore quit's defaults.
  s.keys[action_index(Action::quit)] = {};
  s.keys[action_index(Action::move_left)] = {key("Keypad 4")};
  // Holds quotes, a space and a letter outside ASCII, so the printed name needs escaping. It has
  // six characters, within the limit of ten.
  s.pads[0].name = "ZÉ \"1\"";
  s.pads[1].layout[button_index(PadButton::b)] = Action::sound_on;
  const ReadSettings read = parse_settings(format_settings(s), "f");
  EXPECT_TRUE(read.errors.empty()) << read.errors.front();
  EXPECT_EQ(read.settings, s) << format_settings(s);
  // The file has one entry, scale, for both the number and "fit", so the number can be checked
  // only with fit off.
  s.fit = false;
  s.scale = 4;
  EXPECT_EQ(parse_settings(format_settings(s), "f").settings.scale, 4);
}

// Settings pass through two steps: with_options lays the options over the file, and host_options
// turns the result into what the SDL host takes. The file's own settings stay apart from the
// run's, so that kept_changes can start from them.
TEST(RunSettings, OptionsWinForTheRunOnly) {
  Settings file;
  file.fullscreen = false;
  file.scale = 2;
  file.width = 900;
  file.height = 700;
  Options none;
  EXPECT_EQ(with_options(file, none), file);
  Options o;
  // Says that window was really asked for. With no options given, the file's mode must stand, as
  // the comparison above shows.
  o.mode_given = true;
  // Asks for full screen where the file says windowed, so the two disagree and the winner can be
  // seen.
  o.window = false;
  o.scale = 3;
  o.no_sound = true;
  const Settings run = with_options(file, o);
  EXPECT_TRUE(run.fullscreen);
  EXPECT_EQ(run.scale, 3);
  EXPECT_EQ(run.width, 0);  // the scale asked for sizes the window
  EXPECT_TRUE(run.mute);
  const SdlHostOptions host = host_options(run);
  EXPECT_FALSE(host.start_windowed);
  EXPECT_EQ(host.window_scale, 3);
  EXPECT_TRUE(host.mute);
  file.fit = true;
  // Fit reaches the host as a scale of 0, although file.scale is still 2.
  EXPECT_EQ(host_options(file).window_scale, 0);
  // What is kept afterwards is the file's, with the player's change: never the options.
  const std::optional<Settings> kept = kept_changes(file, {.toggled = true}, true);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->fullscreen);
  EXPECT_EQ(kept->scale, file.scale);
  EXPECT_FALSE(kept->mute);
}

// The last argument is the mode the run ended in. The result is empty when nothing differs from
// the file, so the caller can tell that there is nothing to keep.
TEST(RunSettings, KeepsOnlyWhatThePlayerChanged) {
  // Starts out full screen, which is why ending with true counts as no change below and ending
  // with false does.
  const Settings file;
  EXPECT_FALSE(kept_changes(file, {}, true));
  // Alt+Enter twice leaves the mode as it was.
  EXPECT_FALSE(kept_changes(file, {.toggled = true}, true));
  const std::optional<Settings> windowed = kept_changes(file, {.toggled = true}, false);
  ASSERT_TRUE(windowed);
  EXPECT_FALSE(windowed->fullscreen);
  // A new size is kept without a toggle, so the two kinds of change do not depend on each other.
  const std::optional<Settings> resized = kept_changes(file, {.width = 800, .height = 600}, true);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->width, 800);
  EXPECT_EQ(resized->height, 600);
}

// Gives each test a folder name of its own, made of the process id and the test's name, so that
// tests run side by side do not meet. The folder is removed before and after.
class SettingsFolder : public ::testing::Test {
 protected:
  SettingsFolder() {
    folder_ = fs::temp_directory_path() /
              ("velixor-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same id may have left. The folder is not created here,
    // so a test that needs it must make it or let the writer do so.
    fs::remove_all(folder_);
  }
  ~SettingsFolder() override { fs::remove_all(folder_); }
  // A file that cannot be opened gives "", the same as an empty one, so compare the result with
  // text that is not empty.
  static std::string text_of(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The order of a directory listing is unspecified, so the tests compare it only where a single
  // entry is expected. The folder must exist, or the iterator throws.
  std::vector<std::string> entries(const fs::path& p) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(p)) names.push_back(e.path().filename());
    return names;
  }
  fs::path folder_;
};

TEST_F(SettingsFolder, WritesTheWholeFileThroughARename) {
  // None of these folders exists yet, so the writer has to create the whole path.
  const fs::path path = folder_ / "a" / "velixor" / "settings.toml";
  Settings s;
  s.fullscreen = false;
  std::string error;
  ASSERT_TRUE(write_settings_file(path, s, error)) << error;
  EXPECT_EQ(text_of(path), format_settings(s));
  // Any temporary file the writer used must be gone from beside the finished one.
  EXPECT_EQ(entries(path.parent_path()), std::vector<std::string>{"settings.toml"});
  EXPECT_EQ(read_settings_file(path).settings, s);
  // The file keeps its mode when it is written again.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A rename puts a new file in the old one's place, so the old permissions last only if the
  // writer carries them over.
  ASSERT_TRUE(write_settings_file(path, Settings{}, error)) << error;
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The defaults have replaced the windowed mode of the first write, so nothing of the old text
  // remains.
  EXPECT_EQ(read_settings_file(path).settings, Settings{});
}

TEST_F(SettingsFolder, AWriteThatFailsLeavesWhatWasThere) {
  // A folder where the file should be: the rename fails and the folder stays as it was, with
  // no temporary file beside it.
  const fs::path path = folder_ / "settings.toml";
  // The folder is given something inside, so the check below would notice if the writer had
  // cleared it to make room.
  fs::create_directories(path / "inside");
  std::string error;
  EXPECT_FALSE(write_settings_file(path, Settings{}, error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(path / "inside"));
  EXPECT_EQ(entries(folder_), std::vector<std::string>{"settings.toml"});
  // A path that exists but cannot be read as a file is an error, unlike a missing file, which
  // quietly gives the defaults.
  EXPECT_FALSE(read_settings_file(path).errors.empty());
}

TEST_F(SettingsFolder, AMissingFileIsTheDefaultsAndABrokenOneIsNamed) {
  const ReadSettings missing = read_settings_file(folder_ / "none.toml");
  EXPECT_TRUE(missing.errors.empty());
  EXPECT_EQ(missing.settings, Settings{});
  // Needed before the next write, because ofstream does not create folders.
  fs::create_directories(folder_);
  const fs::path path = folder_ / "settings.toml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read. A named one would still be open.
  std::ofstream(path) << "[window]\nfullscreen = false\n[keys\n";
  const ReadSettings broken = read_settings_file(path);
  ASSERT_EQ(broken.errors.size(), 1u);
  EXPECT_TRUE(broken.errors[0].starts_with(path.string() + ":3: not a settings file"))
      << broken.errors[0];
  EXPECT_EQ(broken.settings, Settings{});
}

TEST(SettingsPath, XdgConfigHomeThenHome) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, since setenv may change or free the text getenv points to. After this, xdg is
  // only compared with null.
  const std::string saved = xdg != nullptr ? xdg : "";
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(settings_path(), "/cfg/velixor/settings.toml");
  ::setenv("HOME", "/home/ana", 1);
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(settings_path(), "/home/ana/.config/velixor/settings.toml");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settings_path(), "/home/ana/.config/velixor/settings.toml");
  // Put back only if it was set before; otherwise the unsetenv above has already left it as it
  // was.
  if (xdg != nullptr) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// Sets up a game that never runs: the tests set waiting_in by hand and ask BoundKeys what it would
// give.
class BoundKeysTest : public ::testing::Test {
 protected:
  BoundKeysTest()
      : host_(std::make_unique<HeadlessHost>()),
        platform_(std::make_unique<Platform>(*host_)),
        game_(std::make_unique<Game>(*platform_)) {}
  // The const is cast away to call translate, so pass only a BoundKeys that was not itself
  // declared const.
  std::optional<Key> press(const BoundKeys& keys, SDL_Keycode k, SDL_Scancode place) {
    return const_cast<BoundKeys&>(keys).translate(k, place);
  }
  // Declared in the order they are built, as each takes a reference to the one before. Destruction
  // runs the other way, so the game goes before the platform and the platform before the host.
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Game> game_;
};

TEST_F(BoundKeysTest, TurnsThePlayersKeysIntoTheGamesAtABattlesReads) {
  const Settings s = parse_settings(
                         "[keys]\nfire = [\"F\"]\nshield = [\"scancode:Q\"]\nup = [\"W\"]\n"
                         "move_left = [\"Z\"]\n",
                         "f")
                         .settings;
  // One object serves all the cases below, so its answer must follow the game's current read and
  // keep nothing from the key before.
  BoundKeys keys(*game_, s.keys);
  struct Case {
    Reading reading;
    SDL_Keycode key;
    // Where the key sits, apart from what it types. The two differ on other keyboard layouts, and
    // a binding by scancode looks only at this one.
    SDL_Scancode place;
    // Three answers: a key replaces the one pressed, "" swallows it, and nullopt leaves it to go
    // its usual way. With fire on F, F gives "\r" and Return gives ""; G has no binding and gives
    // nullopt.
    std::optional<Key> given;
  };
  const std::vector<Case> cases = {
      {Reading::key_loop, SDLK_f, SDL_SCANCODE_F, "\r"},
      {Reading::key_loop, SDLK_RETURN, SDL_SCANCODE_RETURN, ""},  // fire's old key: nothing
      {Reading::key_loop, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, ""},
      {Reading::key_loop, SDLK_a, SDL_SCANCODE_Q, "e"},  // by place: an AZERTY A
      {Reading::key_loop, SDLK_e, SDL_SCANCODE_E, ""},
      {Reading::key_loop, SDLK_w, SDL_SCANCODE_W, Key{'\0', 'H'}},
      {Reading::key_loop, SDLK_UP, SDL_SCANCODE_UP, ""},
      {Reading::key_loop, SDLK_h, SDL_SCANCODE_H, std::nullopt},  // the game's own H
      {Reading::key_loop, SDLK_z, SDL_SCANCODE_Z, ","},
      {Reading::key_loop, SDLK_COMMA, SDL_SCANCODE_COMMA, ""},
      {Reading::key_loop, SDLK_PERIOD, SDL_SCANCODE_PERIOD, "."},  // by place, by default
      {Reading::key_loop, SDLK_SEMICOLON, SDL_SCANCODE_PERIOD, "."},
      {Reading::key_loop, SDLK_r, SDL_SCANCODE_R, std::nullopt},  // unbound: its own key
      {Reading::key_loop, SDLK_g, SDL_SCANCODE_G, std::nullopt},
      {Reading::fire_shot, SDLK_f, SDL_SCANCODE_F, "\r"},  // swallowed as a held Enter is
      {Reading::turn_dispatch, SDLK_f, SDL_SCANCODE_F, "\r"},
      // A name takes every letter, and the question and the menus keep their keys.
      {Reading::register_left, SDLK_f, SDL_SCANCODE_F, std::nullopt},
      {Reading::register_right, SDLK_RETURN, SDL_SCANCODE_RETURN, std::nullopt},
      {Reading::ask_restart, SDLK_e, SDL_SCANCODE_E, std::nullopt},
      {Reading::end_menu, SDLK_f, SDL_SCANCODE_F, std::nullopt},
      {Reading::space_attack, SDLK_RETURN, SDL_SCANCODE_RETURN, std::nullopt},
  };
  for (const Case& c : cases) {
    // Decides whether the bindings apply at all: F is "\r" in the key loop but stays an F while a
    // name is typed.
    game_->waiting_in = c.reading;
    EXPECT_EQ(press(keys, c.key, c.place), c.given)
        << name(c.reading) << " " << SDL_GetKeyName(c.key);
  }
}

TEST_F(BoundKeysTest, TheDefaultsGiveTheGamesOwnKeysButTheSidewaysMovesByPlace) {
  BoundKeys keys(*game_, default_key_bindings());
  game_->waiting_in = Reading::key_loop;
  // A key bound by name to the action it already has needs no translation, so the answer is
  // nullopt and not "\r".
  EXPECT_EQ(press(keys, SDLK_RETURN, SDL_SCANCODE_RETURN), std::nullopt);
  EXPECT_EQ(press(keys, SDLK_e, SDL_SCANCODE_E), std::nullopt);
  EXPECT_EQ(press(keys, SDLK_UP, SDL_SCANCODE_UP), std::nullopt);
  // AZERTY types ';' and ':' right of its ',', and a German QWERTZ its own ',' and '.'.
  EXPECT_EQ(press(keys, SDLK_SEMICOLON, SDL_SCANCODE_COMMA), ",");
  EXPECT_EQ(press(keys, SDLK_COLON, SDL_SCANCODE_PERIOD), ".");
  // Unlike Return above, this gives a key even though it is the one typed, because the sideways
  // moves are matched by place.
  EXPECT_EQ(press(keys, SDLK_COMMA, SDL_SCANCODE_COMMA), ",");
  // The ',' AZERTY types on the place of M is left as it is.
  EXPECT_EQ(press(keys, SDLK_COMMA, SDL_SCANCODE_M), std::nullopt);
}

}  // namespace
}  // namespace vx
