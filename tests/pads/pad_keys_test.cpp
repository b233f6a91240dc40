// The pads' keys: the table of what each button gives at each reading, the repeats of a held
// button on the host's clock, the way out by Back and Start, two pads at each other's reads,
// and the letter chooser for names.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "pads/pad_keys.h"
#include "pads/pad_map.h"
#include "platform/platform.h"

namespace vx {
namespace {

// The headless host with pads: the test says what they did.
class PadHost : public HeadlessHost {
 public:
  void poll_pads(std::vector<PadEvent>& events) override {
    events.insert(events.end(), pending.begin(), pending.end());
    pending.clear();
  }
  void set_overlay(const Overlay* o) override { overlay = o; }
  std::vector<PadEvent> pending;
  const Overlay* overlay = nullptr;
};

using K = PadEvent::Kind;
using B = PadButton;

class PadKeysTest : public ::testing::Test {
 protected:
  PadKeysTest()
      : host_(std::make_unique<PadHost>()),
        platform_(std::make_unique<Platform>(*host_)),
        game_(std::make_unique<Game>(*platform_)) {
    game_->s.turn = Turn::left;
    game_->s.sound_flag = 1;
    game_->waiting_in = Reading::key_loop;
  }

  PadKeys& pads() {
    if (!pads_) pads_ = std::make_unique<PadKeys>(*game_, setup_);
    return *pads_;
  }
  void event(K kind, int pad, B button = B::a) { host_->pending.push_back({kind, pad, button}); }
  void press(int pad, B button) { event(K::pressed, pad, button); }
  void release(int pad, B button) { event(K::released, pad, button); }
  void tap(int pad, B button) {
    press(pad, button);
    release(pad, button);
  }
  std::optional<Key> read() { return pads().next_key(); }
  void at(double t) { host_->wait_until(t); }
  double now() { return host_->now(); }

  std::unique_ptr<PadHost> host_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Game> game_;
  PadSetup setup_;
  std::unique_ptr<PadKeys> pads_;
};

const Key kUp{'\0', 'H'};
const Key kEnterKey(1, '\r');
const Key kEscapeKey(1, '\x1b');

struct MapCase {
  Reading reading;
  PadButton button;
  int sound_flag;
  std::optional<Key> key;
};

TEST(PadMap, EachReadingsButtons) {
  const std::vector<MapCase> cases = {
      {Reading::title_screen, B::start, 1, " "},
      {Reading::title_screen, B::a, 1, " "},
      {Reading::key_loop, B::up, 1, Key{'\0', 'H'}},
      {Reading::key_loop, B::down, 1, Key{'\0', 'P'}},
      {Reading::key_loop, B::left, 1, Key{'\0', 'K'}},
      {Reading::key_loop, B::right, 1, Key{'\0', 'M'}},
      {Reading::key_loop, B::left_shoulder, 1, ","},
      {Reading::key_loop, B::right_shoulder, 1, "."},
      {Reading::key_loop, B::a, 1, "\r"},
      {Reading::key_loop, B::x, 1, "e"},
      {Reading::key_loop, B::y, 1, "r"},
      {Reading::key_loop, B::start, 1, " "},
      {Reading::key_loop, B::back, 1, "s"},  // the sound is on: off
      {Reading::key_loop, B::back, 0, "a"},  // and back on
      {Reading::key_loop, B::b, 1, std::nullopt},
      {Reading::ask_restart, B::y, 1, "S"},
      {Reading::ask_restart, B::b, 1, "N"},
      {Reading::ask_restart, B::a, 1, std::nullopt},  // a stray fire never ends the game
      {Reading::score_hit, B::start, 1, " "},
      {Reading::lose_promotion, B::start, 1, " "},
      {Reading::end_of_game, B::start, 1, " "},
      {Reading::score_hit, B::y, 1, "r"},
      {Reading::score_hit, B::a, 1, std::nullopt},  // a held fire must not pass the message
      {Reading::space_attack, B::start, 1, " "},
      {Reading::space_attack, B::a, 1, " "},
      {Reading::end_menu, B::y, 1, "r"},
      {Reading::end_menu, B::x, 1, "h"},
      {Reading::end_menu, B::start, 1, std::nullopt},
      {Reading::fire_shot, B::a, 1, "\r"},
      {Reading::battle_start, B::a, 1, "\r"},
      {Reading::raise_shield, B::x, 1, "e"},
      {Reading::turn_dispatch, B::a, 1, std::nullopt},
      {Reading::none, B::start, 1, std::nullopt},
  };
  for (const MapCase& c : cases) {
    EXPECT_EQ(key_for_button(c.reading, c.button, c.sound_flag), c.key)
        << name(c.reading) << " button " << button_index(c.button);
  }
}

TEST(PadMap, NoButtonEndsTheGameWithoutAQuestion) {
  for (int r = 0; r <= static_cast<int>(Reading::end_menu); ++r) {
    for (std::size_t b = 0; b < kPadButtons; ++b) {
      const auto reading = static_cast<Reading>(r);
      const std::optional<Key> key = key_for_button(reading, static_cast<PadButton>(b), 1);
      if (!key) continue;
      EXPECT_NE(*key, kEscapeKey) << name(reading) << " button " << b;
      if (reading == Reading::key_loop) {
        EXPECT_NE(key->back() | 0x20, 'x') << "button " << b;
      }
    }
  }
}

TEST(PadMap, WhosePadAnswersWhichSeat) {
  // One pad plays every read; with two each has its side and both the creator's; a third none.
  EXPECT_TRUE(pad_answers(0, 1, Seat::right));
  EXPECT_TRUE(pad_answers(1, 1, Seat::left));
  EXPECT_TRUE(pad_answers(0, 2, Seat::left));
  EXPECT_FALSE(pad_answers(0, 2, Seat::right));
  EXPECT_TRUE(pad_answers(1, 2, Seat::right));
  EXPECT_FALSE(pad_answers(1, 2, Seat::left));
  EXPECT_TRUE(pad_answers(1, 2, Seat::creator));
  EXPECT_FALSE(pad_answers(2, 2, Seat::creator));
}

TEST_F(PadKeysTest, AHeldButtonRepeatsAfterTheDelayAtTheRateWithoutPilingUp) {
  event(K::attached, 0);
  const double t0 = now();
  press(0, B::up);
  EXPECT_EQ(read(), kUp);
  at(t0 + kRepeatDelay - 0.001);
  EXPECT_EQ(read(), std::nullopt);
  at(t0 + kRepeatDelay);
  EXPECT_EQ(read(), kUp);
  EXPECT_EQ(read(), std::nullopt);  // one repeat per due moment
  at(t0 + kRepeatDelay + kRepeatInterval - 0.001);
  EXPECT_EQ(read(), std::nullopt);
  at(t0 + kRepeatDelay + kRepeatInterval);
  EXPECT_EQ(read(), kUp);
  // The game was busy for two seconds: one repeat, then the rate again from now.
  const double later = now() + 2;
  at(later);
  EXPECT_EQ(read(), kUp);
  EXPECT_EQ(read(), std::nullopt);
  at(later + kRepeatInterval);
  EXPECT_EQ(read(), kUp);
  release(0, B::up);
  at(later + 1);
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(PadKeysTest, BackAndStartDoNotRepeat) {
  event(K::attached, 0);
  press(0, B::back);
  EXPECT_EQ(read(), Key("s"));
  at(now() + 0.9);  // short of leaving: only Back is held
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(PadKeysTest, BackAndStartHeldTogetherLeaveOncePerHold) {
  event(K::attached, 0);
  press(0, B::back);
  EXPECT_EQ(read(), Key("s"));
  const double both = now();
  press(0, B::start);
  EXPECT_EQ(read(), Key(" "));
  at(both + kLeaveHold - 0.01);
  EXPECT_EQ(read(), std::nullopt);
  at(both + kLeaveHold);
  EXPECT_EQ(read(), kEscapeKey);
  at(both + 3);
  EXPECT_EQ(read(), std::nullopt);
  release(0, B::start);
  EXPECT_EQ(read(), std::nullopt);
  press(0, B::start);
  EXPECT_EQ(read(), Key(" "));
  at(now() + kLeaveHold);
  EXPECT_EQ(read(), kEscapeKey);
}

TEST_F(PadKeysTest, TwoPadsEachPlayTheirSideAndBothTheCreatorsReads) {
  event(K::attached, 0);
  event(K::attached, 1);
  tap(1, B::a);  // the right side's pad at the left side's read: dropped
  EXPECT_EQ(read(), std::nullopt);
  tap(0, B::a);
  EXPECT_EQ(read(), kEnterKey);

  game_->s.turn = Turn::right;
  tap(0, B::up);
  tap(1, B::up);
  EXPECT_EQ(read(), kUp);  // pad 1's; pad 0's was dropped on the way
  EXPECT_EQ(read(), std::nullopt);

  // A held button repeats only at its own side's reads.
  press(0, B::down);
  EXPECT_EQ(read(), std::nullopt);
  at(now() + 1);
  EXPECT_EQ(read(), std::nullopt);
  game_->s.turn = Turn::left;
  EXPECT_EQ(read(), Key({'\0', 'P'}));
  release(0, B::down);

  game_->waiting_in = Reading::end_menu;
  tap(1, B::y);
  EXPECT_EQ(read(), Key("r"));
  tap(0, B::x);
  EXPECT_EQ(read(), Key("h"));
}

TEST_F(PadKeysTest, APadLeftAloneOrUnpluggedPlaysAsItMay) {
  event(K::attached, 0);
  event(K::attached, 1);
  event(K::detached, 0);
  // Pad 1 is now the only pad: it plays the left side's read too.
  tap(1, B::a);
  EXPECT_EQ(read(), kEnterKey);
  // A press not yet read goes with its pad.
  tap(1, B::a);
  event(K::detached, 1);
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(PadKeysTest, AgainstTheComputerEveryPadIsThePersons) {
  setup_.shared = true;
  event(K::attached, 0);
  event(K::attached, 1);
  game_->s.turn = Turn::right;
  game_->waiting_in = Reading::score_hit;
  tap(0, B::start);
  EXPECT_EQ(read(), Key(" "));
}

TEST_F(PadKeysTest, APadsDefaultNameStartsItsOwnName) {
  setup_.names = {"ANA", "BETO"};
  event(K::attached, 0);
  game_->waiting_in = Reading::register_left;
  std::string typed;
  for (int i = 0; i < 4; ++i) typed += read().value_or("");
  EXPECT_EQ(typed, "ANA");  // then the pad types on, or Start ends it
  tap(0, B::start);
  EXPECT_EQ(read(), kEnterKey);
  // Pad 2 is not attached: the second name is the player's to type.
  game_->waiting_in = Reading::register_right;
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(PadKeysTest, EachPadHasItsOwnButtons) {
  setup_.layouts[1][button_index(B::b)] = Action::fire;
  setup_.layouts[1][button_index(B::a)] = std::nullopt;
  event(K::attached, 0);
  event(K::attached, 1);
  tap(0, B::a);
  EXPECT_EQ(read(), kEnterKey);
  game_->s.turn = Turn::right;
  tap(1, B::a);
  tap(1, B::b);
  EXPECT_EQ(read(), kEnterKey);
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(PadKeysTest, TheChooserTypesANameOverThePictureOnly) {
  event(K::attached, 0);
  event(K::attached, 1);
  game_->waiting_in = Reading::register_left;
  const Framebuffer before = host_->framebuffer();
  EXPECT_EQ(read(), std::nullopt);
  ASSERT_NE(host_->overlay, nullptr);
  EXPECT_TRUE(host_->overlay->shown);
  const NameChooser& chooser = pads().chooser();

  // "BÇ", one taken back, then the end of the name.
  tap(0, B::right);
  tap(0, B::a);
  EXPECT_EQ(read(), Key("B"));
  for (int i = 0; i < 3; ++i) tap(0, B::down);
  tap(0, B::a);
  EXPECT_EQ(read(), Key(1, '\x80'));
  tap(0, B::left);
  tap(0, B::left);  // round to the row's end: Backspace
  tap(0, B::a);
  EXPECT_EQ(read(), Key(1, '\b'));
  EXPECT_EQ(chooser.selected(), chooser.cell_of('\b'));
  tap(1, B::a);  // the right side's pad cannot type the left side's name
  tap(0, B::b);
  EXPECT_EQ(read(), Key(1, '\b'));
  tap(0, B::start);
  EXPECT_EQ(read(), kEnterKey);
  EXPECT_EQ(host_->framebuffer(), before);

  // The right side's name starts again at A, drawn under its name; a battle hides it.
  game_->waiting_in = Reading::register_right;
  const std::uint64_t generation = host_->overlay->generation;
  tap(1, B::a);
  EXPECT_EQ(read(), Key("A"));
  EXPECT_NE(host_->overlay->generation, generation);
  game_->waiting_in = Reading::key_loop;
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_FALSE(host_->overlay->shown);
}

TEST(NameChooser, HoldsEveryCharacterANameCanShow) {
  const NameChooser chooser;
  const std::string& cells = chooser.cells();
  for (char c : std::string("AZ09 \b")) EXPECT_NE(chooser.cell_of(c), -1) << int(c);
  // Ç É Ä Å Æ Ö Ü Ñ, in code page 437.
  for (unsigned char c : {0x80, 0x90, 0x8E, 0x8F, 0x92, 0x99, 0x9A, 0xA5})
    EXPECT_NE(cells.find(static_cast<char>(c)), std::string::npos) << int(c);
  EXPECT_EQ(cells.size(), 26u + 10u + 1u + 8u + 1u);
}

TEST(NameChooser, DrawsTheChosenCellInverted) {
  NameChooser chooser;
  Overlay overlay;
  chooser.draw(overlay, Side::right);
  EXPECT_TRUE(overlay.shown);
  // The right side's chooser stays on the right half, in its colour (9), with clear around it.
  int coloured = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t p = overlay.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
      if (p == Overlay::kClear) continue;
      EXPECT_GE(x, kScreenWidth / 2 - 8);
      if (p == 9) ++coloured;
    }
  EXPECT_GT(coloured, 0);
  EXPECT_EQ(overlay.pixels[0], Overlay::kClear);
}

}  // namespace
}  // namespace vx
