// A whole game in the SDL host with two virtual pads and no keyboard: the names typed with the
// letter chooser, every battle steered and fired with the pads, the game left by Back and Start
// held at the end menu. Its recording, played headless without pads, gives the very same game.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "battle/battle.h"
#include "computer/aim.h"
#include "host/forwarding_host.h"
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"
#include "host_sdl/virtual_pad.h"
#include "pads/pad_keys.h"
#include "replay/outputs.h"
#include "script/key_script.h"
#include "support/whole_game.h"

namespace vx {
namespace {

// The two players, at their pads: each time the game looks at the pads, they press or let go of
// one button as the reading asks, the left ship's player on pad 1 and the right's on pad 2.
class PadPlayers : public ForwardingHost {
 public:
  // The pads are held by reference and have to outlive the players.
  PadPlayers(Host& window, std::array<test::VirtualPad, 2>& pads)
      : ForwardingHost(window), pads_(pads) {}
  // Until this is called the players touch nothing and looks at the pads are just passed on. The
  // game and the keys are borrowed, not owned.
  void join(const Game& g, const PadKeys& keys) {
    g_ = &g;
    keys_ = &keys;
  }
  // The players act before the look is passed on to the wrapped host.
  void poll_pads(std::vector<PadEvent>& events) override {
    if (g_ != nullptr) play();
    ForwardingHost::poll_pads(events);
  }

  static constexpr std::array<const char*, 2> kNames = {"ANA", "Z\x90"};  // ZÉ

 private:
  // Remembers the one button to let go of at the next look, so only one tap is under way at a
  // time.
  void press(int pad, SDL_GameControllerButton button) {
    pads_[static_cast<std::size_t>(pad)].set(button, true);
    held_ = {pad, button};
  }
  static int pad_of(Seat seat) { return seat == Seat::right ? 1 : 0; }

  // Does one thing a look: lets go of the held button, or presses the next one. What to press is
  // worked out anew from the game's current reading, so the players need no script of their own
  // and follow the game wherever it goes.
  void play() {
    if (leaving_) return;
    if (held_) {
      // A tap: let go at the next look, before anything repeats.
      pads_[static_cast<std::size_t>(held_->first)].set(held_->second, false);
      held_.reset();
      return;
    }
    const Reading reading = g_->waiting_in;
    // Coming into the key loop from another reading drops the old plan, which was made for an
    // earlier position.
    if (reading != last_) {
      if (reading == Reading::key_loop) plan_.clear(), planned_ = false;
      last_ = reading;
    }
    // Prompts that belong to one side are answered on that side's pad.
    const int pad = pad_of(owner(reading, g_->s));
    switch (reading) {
      case Reading::title_screen:
        return press(0, SDL_CONTROLLER_BUTTON_START);
      case Reading::register_left:
      case Reading::register_right:
        return type_name(reading == Reading::register_left ? 0 : 1);
      case Reading::key_loop:
        return steer_and_fire(pad);
      case Reading::score_hit:
      case Reading::lose_promotion:
      case Reading::end_of_game:
      case Reading::space_attack:
        return press(pad, SDL_CONTROLLER_BUTTON_START);
      case Reading::ask_restart:
        return press(pad, SDL_CONTROLLER_BUTTON_B);
      case Reading::end_menu:
        // Held together until the game is left.
        leaving_ = true;
        pads_[0].set(SDL_CONTROLLER_BUTTON_BACK, true);
        return press(0, SDL_CONTROLLER_BUTTON_START);
      default:
        return;
    }
  }

  // Takes one step towards the next letter: first down to its row, then right to its column, then
  // A. The chooser's selected cell is read again at each look, so the path is never counted ahead.
  // When all letters are in, Start ends the name.
  void type_name(int side) {
    const std::string name = kNames[static_cast<std::size_t>(side)];
    std::size_t& typed = typed_[static_cast<std::size_t>(side)];
    if (typed == name.size()) return press(side, SDL_CONTROLLER_BUTTON_START);
    const NameChooser& chooser = keys_->chooser();
    const int want = chooser.cell_of(name[typed]);
    const int at = chooser.selected();
    if (want / NameChooser::kColumns != at / NameChooser::kColumns)
      return press(side, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    if (want != at) return press(side, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Counted as the button goes down; the next look only releases it.
    ++typed;
    press(side, SDL_CONTROLLER_BUTTON_A);
  }

  // Turns the sound off once in the whole game, then for each plan moves the ship, turns it and
  // fires, one tap a look.
  void steer_and_fire(int pad) {
    if (!sound_off_) {
      // Silence makes the shots fly at once; Back gives S while the sound is on.
      sound_off_ = true;
      return press(pad, SDL_CONTROLLER_BUTTON_BACK);
    }
    if (!planned_) {
      planned_ = true;
      const Side side = side_of(g_->s.turn).value_or(Side::left);
      const ShipState& ship = g_->s.ship(side);
      // The aim comes from the computer player's own planner, so the shots don't depend on fixed
      // positions in this test.
      const FiringPlan plan = plan_ace_turn(*g_, side, shadow_);
      // One tap for each unit of height: from y 100 to a planned 97, dy is -3 and the plan gets
      // three Ups.
      const int dy = static_cast<int>(plan.y - ship.y);
      plan_.assign(static_cast<std::size_t>(std::abs(dy)),
                   dy < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
      // The factor turns the change of angle into the direction of the arrow for this side: a
      // difference of 5 with a factor of -1 becomes five taps left.
      const int turn = static_cast<int>((plan.angulo - ship.angulo) * right_arrow_turn(side));
      plan_.insert(plan_.end(), static_cast<std::size_t>(std::abs(turn)),
                   turn > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      next_ = 0;
    }
    // Steering comes first; once the list is used up, A fires.
    if (next_ < plan_.size()) return press(pad, plan_[next_++]);
    press(pad, SDL_CONTROLLER_BUTTON_A);
  }

  std::array<test::VirtualPad, 2>& pads_;
  const Game* g_ = nullptr;
  const PadKeys* keys_ = nullptr;
  std::optional<std::pair<int, SDL_GameControllerButton>> held_;
  Reading last_ = Reading::none;
  std::array<std::size_t, 2> typed_{};
  bool sound_off_ = false;
  bool leaving_ = false;
  bool planned_ = false;
  std::vector<SDL_GameControllerButton> plan_;
  std::size_t next_ = 0;
  ShadowBattle shadow_;
};

// What the two runs are compared by: the last picture and the state as JSON text.
struct Outcome {
  Framebuffer screen{};
  std::string state;
};

// Copies the pixels, so the outcome stays valid after the game and its platform are gone.
Outcome outcome_of(const Game& g) {
  std::ostringstream state;
  write_state_json(state, g);
  return {*g.p.screen.source().pixels, state.str()};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PadGame, TwoPadsPlayAWholeGameThatReplaysWithoutThem) {
  // Set before the host is made, since SDL reads its drivers when it starts. The third lets pad
  // events through although the dummy window may not have the focus.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  // The process number keeps test runs side by side from sharing a recording.
  const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + "_pad_game.keys";
  Outcome played;
  {
    // The host comes first because the virtual pads need SDL running; being declared later, they
    // are also taken away before it closes.
    SdlHost window;
    std::array<test::VirtualPad, 2> pads;
    ASSERT_TRUE(pads[0].plugged() && pads[1].plugged()) << SDL_GetError();
    SessionFiles files;
    files.record.emplace(path, true);
    ASSERT_TRUE(files.record->open()) << files.record->error();
    std::ostringstream err;
    Session session(window, std::move(files), err);
    // The players wrap the session's host, so calls go from the platform through the players and
    // the session to the window.
    PadPlayers players(session.host(), pads);
    auto platform = std::make_unique<Platform>(players);
    auto game = std::make_unique<Game>(*platform);
    session.attach(platform->keyboard);
    PadKeys keys(*game);
    platform->keyboard.set_person_keys(&keys);
    // Comes after the game and its keys exist and before the run, or nobody would press anything.
    players.join(*game, keys);
    run_game(*game);
    EXPECT_EQ(err.str(), "");
    played = outcome_of(*game);
    EXPECT_EQ(game->s.ship(Side::left).name, PadPlayers::kNames[0]);
    EXPECT_EQ(game->s.ship(Side::right).name, PadPlayers::kNames[1]);
    EXPECT_GT(std::max(game->s.ship(Side::left).posto, game->s.ship(Side::right).posto), 10)
        << "the game was won";
  }

  // The block above has closed the window, session and recording, so the file is complete when it
  // is read here. This host has no pads; the parsed steps are its whole input.
  auto host = std::make_unique<HeadlessHost>(0.0);
  for (const ScriptStep& step : parse_script(slurp(path))) add_to_script(*host, step);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  // The replay must end because the program ended, not because the script ran out.
  EXPECT_EQ(run_to_end(*game), RunEnd::program);
  const Outcome replayed = outcome_of(*game);
  // EXPECT_TRUE rather than EXPECT_EQ, which would print both whole framebuffers on a mismatch.
  EXPECT_TRUE(replayed.screen == played.screen) << "the last pictures differ";
  EXPECT_EQ(replayed.state, played.state);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vx
