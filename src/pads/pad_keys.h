// The pads as the person's keys: a key source above the rules that turns each pad's buttons into
// the keys the keyboard would give at the read the game is waiting in, for the pad whose read it
// is. The keyboard asks it whenever its own queue is empty, so a computer officer, a recording
// and the rules take the pads' keys as they take the keyboard's.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "host/pad_input.h"
#include "pads/name_chooser.h"
#include "pads/pad_map.h"
#include "platform/keyboard.h"

namespace vx {

struct PadSetup {
  // Every pad answers every read, as one pad does: the person who plays against the computer
  // answers the reads the computer leaves to the person, whichever side's they are.
  bool shared = false;
  // Each pad's buttons in a battle, by pad number.
  std::array<PadLayout, 2> layouts{kDefaultPadLayout, kDefaultPadLayout};
  // Each pad's default name, as typed (code page 437): pad 1's starts the first name and pad 2's
  // the second, while that pad is attached; the player may still edit it or type on.
  std::array<std::string, 2> names;
};

class PadKeys : public PersonKeys {
 public:
  // Lays its letter chooser over the host's picture while a name is typed with a pad.
  explicit PadKeys(const Game& g, PadSetup setup = {});
  ~PadKeys() override;
  PadKeys(const PadKeys&) = delete;
  PadKeys& operator=(const PadKeys&) = delete;

  std::optional<Key> next_key() override;

  const NameChooser& chooser() const { return chooser_; }
  const Overlay& overlay() const { return overlay_; }

  // Presses waiting to be read, as a PC's keyboard buffer holds keys.
  static constexpr std::size_t kWaitingPresses = 15;
  // The pads told apart; one numbered higher plays nothing.
  static constexpr int kPads = 2;

 private:
  struct Held {
    bool down = false;
    double since = 0;
    double next_repeat = 0;
  };
  struct Pad {
    bool attached = false;
    std::array<Held, kPadButtons> buttons{};
    bool left_game = false;  // Back and Start have given their Escape for this hold
  };
  struct Press {
    int pad;
    PadButton button;
  };

  void take_events(double now);
  bool answers(int pad) const;
  // The key the press gives at the read, or nothing (a move of the chooser gives nothing).
  std::optional<Key> apply(int pad, PadButton button);
  std::optional<Key> leave_key(double now);
  std::optional<Key> repeat_key(double now);
  // The key of this read: Back and Start's Escape, a waiting press, or a repeat.
  std::optional<Key> pressed_key(double now);
  // A pad's default name, typed at the start of the name it owns.
  void type_default_name(Reading reading);
  // Shows the chooser, as it now stands, while a pad may type the name being read; else hides it.
  void show_chooser();

  const Game& g_;
  PadSetup setup_;
  std::array<Pad, kPads> pads_{};
  std::deque<Press> waiting_;
  std::deque<char> typing_;  // a default name's characters not yet given
  std::vector<PadEvent> events_;
  NameChooser chooser_;
  Overlay overlay_;
  Side drawn_side_ = Side::left;
  int drawn_cell_ = -1;
  Reading last_reading_ = Reading::none;
};

}  // namespace vx
