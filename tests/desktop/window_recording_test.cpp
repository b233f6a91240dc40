// Games against the computer recorded in the window as velixor --record makes them, on the SdlHost
// over SDL's dummy drivers, and brought back: by velixor-replay on its virtual clock and by the
// window's --play. Both end on the picture and the state the window had when it was closed at a
// key wait. The officer at the keyboard must take no reading of the clock the recording pins,
// or the replays would meet every reading one late.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/assembly.h"
#include "app/session.h"
#include "host/forwarding_host.h"
#include "host/headless/png_writer.h"
#include "host/sdl/sdl_host.h"
#include "replay/outputs.h"
#include "replay/replay.h"
#include "shell/run_game.h"
#include "support/scratch_files.h"

namespace vx {
namespace {

void push(const SDL_Event& event) {
  SDL_Event copy = event;
  ASSERT_EQ(SDL_PushEvent(&copy), 1);
}

void push_key(SDL_Keycode sym) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  push(event);
}

void push_text(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  push(event);
}

// The window as the player has it: before each look at the keyboard, the person at the left
// ship types when the read is theirs, and the window is closed once close_when says so.
class Window : public ForwardingHost {
 public:
  explicit Window(SdlHost& sdl) : ForwardingHost(sdl) {}
  void poll_keys(KeyQueue& keys) override {
    if (game && close_when && close_when(*game)) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      push(quit);
    } else if (game && person_plays_left) {
      type_for_the_person(*game);
    }
    ForwardingHost::poll_keys(keys);
  }

  const Game* game = nullptr;
  std::function<bool(const Game&)> close_when;
  bool person_plays_left = false;

 private:
  // Space where the game asks for it, a name, and Enter to fire at once in each of its turns; a
  // key at a time, as a person types, or a flush of waiting spaces would never end.
  void type_for_the_person(const Game& g) {
    if (now() < next_key_) return;
    const bool left_ship = side_of(owner(g.waiting_in, g.s)) == Side::left;
    switch (g.waiting_in) {
      case Reading::title_screen:
      case Reading::score_hit:
      case Reading::lose_promotion:
      case Reading::end_of_game:
        push_text(" ");
        break;
      case Reading::space_attack:
        if (!left_ship) return;
        push_text(" ");
        break;
      case Reading::register_left:
        if (named_)
          push_key(SDLK_RETURN);
        else
          push_text("ANA");
        named_ = true;
        break;
      case Reading::key_loop:
        if (!left_ship) return;
        push_key(SDLK_RETURN);
        break;
      default:
        return;
    }
    next_key_ = now() + kKeyGap;
  }
  static constexpr double kKeyGap = 0.3;  // seconds
  double next_key_ = 0;
  bool named_ = false;
};

// What the window showed when it was closed.
struct Closed {
  std::string png;  // the indexed PNG's bytes, as the replay tool writes them
  std::string state;
  std::string told;  // the session's messages
};

// The game as velixor's main() puts it together, in a window closed at a key wait.
Closed play_in_window(SessionFiles files, const ComputerChoice& computer,
                      const std::function<void(Window&, const std::ostringstream&)>& set_up) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlHost sdl({.start_windowed = true, .window_scale = 1});
  Window window(sdl);
  std::ostringstream err;
  Session session(window, std::move(files), err);
  ComputerChoice choice = computer;
  choice.start_of_day = window.time_of_day();
  GameAssembly assembly(session.host(), choice);
  session.attach(assembly.platform->keyboard);
  window.game = assembly.game.get();
  set_up(window, err);
  bool closed = false;
  try {
    run_game(*assembly.game);
  } catch (const WindowClosed&) {
    closed = true;
  }
  EXPECT_TRUE(closed) << "the game ended before the window was closed";
  EXPECT_EQ(assembly.game->waiting_in, Reading::key_loop);
  Closed result;
  const std::string png = scratch("window.png");
  EXPECT_TRUE(write_indexed_png(png, assembly.platform->screen.pixels()));
  result.png = slurp(png);
  std::filesystem::remove(png);
  std::ostringstream state;
  write_state_json(state, *assembly.game);
  result.state = state.str();
  result.told = err.str();
  return result;
}

TEST(WindowRecording, AGameAgainstTheComputerReplaysHeadlessAndInTheWindow) {
  struct Case {
    int sides;
    std::array<int, 2> levels;
    int shots_each;  // the window is closed at the key loop after this many shots of each side
  } cases[] = {{2, {3, 3}, 1}, {3, {2, 5}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sides);
    const std::string keys = scratch("window.keys"), png = scratch("replay.png"),
                      state = scratch("replay.json");
    const auto shots_fired = [&c](const Game& g) {
      return g.waiting_in == Reading::key_loop &&
             g.s.ship(Side::left).tiros_total >= c.shots_each &&
             g.s.ship(Side::right).tiros_total >= c.shots_each;
    };
    SessionFiles to_record;
    to_record.record.emplace(keys);
    ASSERT_TRUE(to_record.record->open()) << to_record.record->error();
    const Closed live = play_in_window(std::move(to_record),
                                       {.sides = c.sides, .levels = c.levels, .human_pace = true},
                                       [&](Window& w, const std::ostringstream&) {
                                         w.close_when = shots_fired;
                                         w.person_plays_left = c.sides == 2;
                                       });
    EXPECT_EQ(live.told, "");

    std::vector<std::string_view> args = {"--keys", keys, "--png", png, "--state", state};
    std::ostringstream out, err;
    ASSERT_EQ(run_replay(args, out, err), 0) << err.str();
    EXPECT_EQ(slurp(state), live.state);
    EXPECT_TRUE(slurp(png) == live.png) << "the replay's last picture is not the window's";

    SessionFiles to_play;
    to_play.play = read_play_file(keys);
    ASSERT_EQ(to_play.play->error, "");
    const Closed played =
        play_in_window(std::move(to_play), {}, [](Window& w, const std::ostringstream& told) {
          w.close_when = [&told](const Game&) {
            return told.str().find("played to its end") != std::string::npos;
          };
        });
    EXPECT_EQ(played.state, live.state);
    EXPECT_TRUE(played.png == live.png) << "--play's last picture is not the recorded window's";
    for (const std::string& path : {keys, png, state}) std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace vx
