/*
 * Turns SDL's controller events into a queue of numbered pad events. handle() finds the pad by
 * SDL's instance id, works out its new held bits and passes them to update(), which queues only
 * the differences; take() empties the queue into the caller's list. Buttons and stick are kept
 * apart in each pad and joined only for comparison. A pad's number is its index in pads_, so
 * entries are emptied and reused but never erased.
 */
#include "host/sdl/sdl_pads.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vx {
namespace {

// Presses waiting beyond this are dropped, as a full keyboard buffer drops keys; releases and
// pads coming and going are kept up to the hard limit, so a held button is never left behind.
constexpr std::size_t kMostPresses = 64;
constexpr std::size_t kMostEvents = 256;

// Buttons without a PadButton, such as a stick pressed in, give nullopt, and handle() drops them.
std::optional<PadButton> button_of(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::a;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::b;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::x;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::y;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::left_shoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::right_shoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::right;
    default:
      return std::nullopt;
  }
}

}  // namespace

// From rest, 15000 gives 0, being short of 16384; with +1 held the same 15000 keeps +1 until the
// value falls to 13107 or below. A swing straight to -20000 gives -1 at once, since the held side
// no longer matches.
int stick_direction(int value, int held) {
  const int side = value < 0 ? -1 : 1;
  if (held != 0 && side == held && std::abs(value) > kStickRelease) return held;
  return std::abs(value) > kStickPress ? side : 0;
}

SdlPads::SdlPads() {
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The controllers are closed while their subsystem is still up, and it is quit only if the
// constructor's start succeeded.
SdlPads::~SdlPads() {
  for (Pad& pad : pads_)
    if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlPads::Pad* SdlPads::pad_of(SDL_JoystickID id) {
  for (Pad& pad : pads_)
    if (pad.controller != nullptr && pad.id == id) return &pad;
  return nullptr;
}

void SdlPads::attach(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL counts the opens of a controller, so closing here gives back only this extra one and the
  // pad in use stays open.
  if (pad_of(id) != nullptr) {
    // Already attached: SDL reports the pads present at start-up twice on some systems.
    SDL_GameControllerClose(controller);
    return;
  }
  // The lowest free number is taken first: with pads 0 and 1 attached and 0 pulled out, the next
  // pad becomes 0 and pad 1 keeps its number.
  auto free = std::find_if(pads_.begin(), pads_.end(),
                           [](const Pad& pad) { return pad.controller == nullptr; });
  if (free == pads_.end()) free = pads_.insert(pads_.end(), Pad{});
  *free = Pad{controller, id};
  push({PadEvent::Kind::attached, static_cast<int>(free - pads_.begin())});
}

void SdlPads::detach(SDL_JoystickID id) {
  Pad* pad = pad_of(id);
  if (pad == nullptr) return;
  const int number = static_cast<int>(pad - pads_.data());
  SDL_GameControllerClose(pad->controller);
  *pad = Pad{};
  // Buttons held at this moment get no released events; detached is the only report of their end.
  push({PadEvent::Kind::detached, number});
}

void SdlPads::update(int number, std::uint16_t buttons, std::uint16_t stick) {
  Pad& pad = pads_[static_cast<std::size_t>(number)];
  // The d-pad and the stick share direction bits, so with both held to the right, letting go of
  // one changes nothing here and no release is sent until the other follows.
  const std::uint16_t before = pad.buttons | pad.stick;
  const std::uint16_t after = buttons | stick;
  pad.buttons = buttons;
  pad.stick = stick;
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    const std::uint16_t b = static_cast<std::uint16_t>(1u << i);
    if ((before & b) == (after & b)) continue;
    const auto kind = (after & b) != 0 ? PadEvent::Kind::pressed : PadEvent::Kind::released;
    push({kind, number, static_cast<PadButton>(i)});
  }
}

void SdlPads::push(const PadEvent& event) {
  // Both limits are measured against the whole queue, so 64 waiting events of whatever kind
  // already stop a new press.
  const std::size_t limit = event.kind == PadEvent::Kind::pressed ? kMostPresses : kMostEvents;
  if (events_.size() < limit) events_.push_back(event);
}

bool SdlPads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index; in the other controller events it is the
      // instance id.
      attach(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      detach(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = pad_of(event.cbutton.which);
      const std::optional<PadButton> button = button_of(event.cbutton.button);
      // Still true: the event was a controller's, even if nothing comes of it.
      if (pad == nullptr || !button) return true;
      const std::uint16_t buttons = event.type == SDL_CONTROLLERBUTTONDOWN
                                        ? pad->buttons | button_bit(*button)
                                        : pad->buttons & ~button_bit(*button);
      update(static_cast<int>(pad - pads_.data()), buttons, pad->stick);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = pad_of(event.caxis.which);
      if (pad == nullptr) return true;
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        pad->stick_x = stick_direction(event.caxis.value, pad->stick_x);
      else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        pad->stick_y = stick_direction(event.caxis.value, pad->stick_y);
      else
        return true;
      update(static_cast<int>(pad - pads_.data()), pad->buttons,
             stick_bits(pad->stick_x, pad->stick_y));
      return true;
    }
    default:
      return false;
  }
}

void SdlPads::take(std::vector<PadEvent>& events) {
  // Appended, so events already in the caller's list stay ahead of these.
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
}

bool SdlPads::any_held() const {
  // Free entries count as not held, because detach() resets the whole entry.
  return std::any_of(pads_.begin(), pads_.end(),
                     [](const Pad& pad) { return (pad.buttons | pad.stick) != 0; });
}

}  // namespace vx
