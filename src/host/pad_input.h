// What a host reports of its gamepads, and the picture it may lay over the presented image for
// them: the game never reads either; the pads' key source above the rules does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

namespace vx {

// A pad's buttons as a host reports them. The d-pad and the left stick both report the four
// directions; a direction is held while either holds it.
enum class PadButton : std::uint8_t {
  a,  // south
  b,  // east
  x,  // west
  y,  // north
  back,
  start,
  left_shoulder,
  right_shoulder,
  up,
  down,
  left,
  right,
};
inline constexpr std::size_t kPadButtons = 12;

inline constexpr std::size_t button_index(PadButton b) {
  return static_cast<std::size_t>(b);
}

// The buttons a pad holds, one bit each by button_index.
inline constexpr std::uint16_t button_bit(PadButton b) {
  return static_cast<std::uint16_t>(1u << button_index(b));
}

// The directions the stick holds, from each axis's -1, 0 or +1.
inline constexpr std::uint16_t stick_bits(int x, int y) {
  std::uint16_t bits = 0;
  if (x < 0) bits |= button_bit(PadButton::left);
  if (x > 0) bits |= button_bit(PadButton::right);
  if (y < 0) bits |= button_bit(PadButton::up);
  if (y > 0) bits |= button_bit(PadButton::down);
  return bits;
}

// Pads are numbered from 0 in the order they are attached: a new pad takes the lowest number
// no attached pad holds, so a pad unplugged leaves its number to the next one plugged in.
struct PadEvent {
  enum class Kind : std::uint8_t { attached, detached, pressed, released };
  Kind kind = Kind::pressed;
  int pad = 0;
  PadButton button = PadButton::a;  // for a press or a release
  bool operator==(const PadEvent&) const = default;
};

// A picture over the presented image only, in the game's pixels: the framebuffer, the
// pictures written by tools and the recordings never hold it.
struct Overlay {
  static constexpr std::uint8_t kClear = 0xFF;  // the picture under it shows through
  Framebuffer pixels{};                         // colour numbers, or kClear
  bool shown = false;
  std::uint64_t generation = 0;  // changes whenever pixels or shown do
};

}  // namespace vx
