// The browser's gamepads, read from the Gamepad API a frame at a time and reported as the SDL
// host reports its pads: numbered by the order they came in (the lowest free number), each
// change of a button, the d-pad or the left stick a press or a release.
#pragma once

#include <cstdint>
#include <vector>

#include "host/pad_input.h"

namespace vx {

// One slot of the browser's list of gamepads as the page reads it.
struct PadSlot {
  bool present = false;
  std::uint32_t buttons = 0;  // bit i: the button at index i of the standard layout is pressed
  int stick_x = 0;            // the left stick, in thousandths of its travel (-1000 .. 1000)
  int stick_y = 0;
};

// The left stick's dead zone, as on the desktop: a direction is pressed once the stick is
// pushed past half its travel, and released once it is back within 40 % of it.
inline constexpr int kStickPressPerMille = 500;
inline constexpr int kStickReleasePerMille = 400;

class WebPads {
 public:
  // The slots the page reads at most.
  static constexpr int kSlots = 8;

  // Takes the slots as they are now and notes what changed since the last reading; true when
  // a button went down (a gesture, for the page's sound).
  bool read(const std::vector<PadSlot>& slots);
  // Moves out what happened since the last call.
  void take(std::vector<PadEvent>& events);
  // A button or the stick is held: its repeats are due on time.
  bool any_held() const;

 private:
  struct Pad {
    int slot = -1;           // -1: the number is free
    std::uint16_t held = 0;  // by PadButton
    int stick_x = 0;         // -1, 0 or +1
    int stick_y = 0;
  };
  Pad* pad_in(int slot);
  // Reports the change of a pad's held buttons; true when one went down.
  bool update(int number, std::uint16_t held);
  void push(const PadEvent& event);

  std::vector<Pad> pads_;  // by number
  std::vector<PadEvent> events_;
};

}  // namespace vx
