// A pad for the SDL host's tests: one of SDL's virtual joysticks, seen as a game controller,
// with its buttons set as a player would press them.
#pragma once

#include <SDL.h>

namespace vx::test {

// Attaches and opens the device on construction and detaches it on destruction or an earlier
// unplug(), so SDL's joystick subsystem must be running throughout. If attaching or opening fails,
// plugged() is false and the setters do nothing.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per control, lowest first: six axes would give (1 << 6) - 1 = 0x3F.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool plugged() const { return joystick_ != nullptr; }
  // SDL applies the new state at its next joystick update, not at once.
  void set(SDL_GameControllerButton button, bool down) {
    if (joystick_ != nullptr) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void set_axis(SDL_GameControllerAxis axis, int value) {
    if (joystick_ != nullptr)
      SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  void unplug() {
    if (joystick_ == nullptr) return;
    // Read before closing, while the handle is still valid; device indexes can shift as pads come
    // and go, but this id stays.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickDetachVirtual(i);
        return;
      }
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace vx::test
