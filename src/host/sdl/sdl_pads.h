// The gamepads, through SDL's game controller API: plugged in and out while the game runs, each
// reported by its number with its buttons, the d-pad and the left stick as presses and releases.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/pad_input.h"

namespace vx {

// The left stick's dead zone, on SDL's axis scale (-32768 .. 32767): a direction is pressed
// once the stick is pushed past half its travel, and released once it is back within 40 % of
// it. The gap between the two keeps a stick held near the edge from chattering.
inline constexpr int kStickPress = 16384;
inline constexpr int kStickRelease = 13107;

// The direction an axis holds (-1, 0 or +1), from its value and the direction it held before.
int stick_direction(int value, int held);

class SdlPads {
 public:
  // Opens SDL's game controller subsystem; the pads already plugged in arrive as events.
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Takes a controller event; false for every other event.
  bool handle(const SDL_Event& event);
  // Moves out what happened since the last call.
  void take(std::vector<PadEvent>& events);
  // Whether any button or direction of any pad is held down.
  bool any_held() const;

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;  // null: the number is free
    SDL_JoystickID id = -1;
    std::uint16_t buttons = 0;  // held, by PadButton, as the buttons and the d-pad say
    std::uint16_t stick = 0;    // held directions, as the left stick says
    int stick_x = 0;
    int stick_y = 0;
  };
  Pad* pad_of(SDL_JoystickID id);
  void attach(int device_index);
  void detach(SDL_JoystickID id);
  // Reports the change of a pad's held buttons, from either source.
  void update(int number, std::uint16_t buttons, std::uint16_t stick);
  void push(const PadEvent& event);

  bool open_ = false;
  std::vector<Pad> pads_;  // by number
  std::vector<PadEvent> events_;
};

}  // namespace vx
