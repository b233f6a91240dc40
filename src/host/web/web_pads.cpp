#include "host/web/web_pads.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vx {
namespace {

// Presses waiting beyond this are dropped, as a full keyboard buffer drops keys; releases and
// pads coming and going are kept up to the hard limit, so a held button is never left behind.
constexpr std::size_t kMostPresses = 64;
constexpr std::size_t kMostEvents = 256;

// The standard layout's buttons by index: 0 south, 1 east, 2 west, 3 north, 4 and 5 the
// shoulders, 8 Back (Select), 9 Start, 12 to 15 the d-pad; the triggers, the sticks' presses
// and the home button give nothing.
struct StandardButton {
  int index;
  PadButton button;
};
constexpr std::array<StandardButton, kPadButtons> kStandard{{
    {0, PadButton::a},
    {1, PadButton::b},
    {2, PadButton::x},
    {3, PadButton::y},
    {4, PadButton::left_shoulder},
    {5, PadButton::right_shoulder},
    {8, PadButton::back},
    {9, PadButton::start},
    {12, PadButton::up},
    {13, PadButton::down},
    {14, PadButton::left},
    {15, PadButton::right},
}};

// The direction an axis holds (-1, 0 or +1), from its value and the direction it held before.
int stick_direction(int value, int held) {
  const int side = value < 0 ? -1 : 1;
  if (held != 0 && side == held && std::abs(value) > kStickReleasePerMille) return held;
  return std::abs(value) > kStickPressPerMille ? side : 0;
}

std::uint16_t held_buttons(std::uint32_t standard) {
  std::uint16_t held = 0;
  for (const StandardButton& s : kStandard)
    if ((standard >> s.index & 1u) != 0) held |= button_bit(s.button);
  return held;
}

}  // namespace

WebPads::Pad* WebPads::pad_in(int slot) {
  for (Pad& pad : pads_)
    if (pad.slot == slot) return &pad;
  return nullptr;
}

bool WebPads::read(const std::vector<PadSlot>& slots) {
  const int count = std::min(static_cast<int>(slots.size()), kSlots);
  // A pad gone leaves its number first, so one that came in its place may take it.
  for (Pad& pad : pads_) {
    if (pad.slot < 0 || (pad.slot < count && slots[static_cast<std::size_t>(pad.slot)].present))
      continue;
    pad = Pad{};
    push({PadEvent::Kind::detached, static_cast<int>(&pad - pads_.data())});
  }
  bool pressed = false;
  for (int slot = 0; slot < count; ++slot) {
    const PadSlot& seen = slots[static_cast<std::size_t>(slot)];
    if (!seen.present) continue;
    Pad* pad = pad_in(slot);
    if (pad == nullptr) {
      auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.slot < 0; });
      if (free == pads_.end()) free = pads_.insert(pads_.end(), Pad{});
      free->slot = slot;
      pad = &*free;
      push({PadEvent::Kind::attached, static_cast<int>(pad - pads_.data())});
    }
    pad->stick_x = stick_direction(seen.stick_x, pad->stick_x);
    pad->stick_y = stick_direction(seen.stick_y, pad->stick_y);
    const auto held = static_cast<std::uint16_t>(held_buttons(seen.buttons) |
                                                 stick_bits(pad->stick_x, pad->stick_y));
    pressed = update(static_cast<int>(pad - pads_.data()), held) || pressed;
  }
  return pressed;
}

bool WebPads::update(int number, std::uint16_t held) {
  Pad& pad = pads_[static_cast<std::size_t>(number)];
  const std::uint16_t before = pad.held;
  pad.held = held;
  bool pressed = false;
  for (std::size_t i = 0; i < kPadButtons; ++i) {
    const auto b = static_cast<std::uint16_t>(1u << i);
    if ((before & b) == (held & b)) continue;
    const bool down = (held & b) != 0;
    pressed = pressed || down;
    push({down ? PadEvent::Kind::pressed : PadEvent::Kind::released, number,
          static_cast<PadButton>(i)});
  }
  return pressed;
}

void WebPads::push(const PadEvent& event) {
  const std::size_t limit = event.kind == PadEvent::Kind::pressed ? kMostPresses : kMostEvents;
  if (events_.size() < limit) events_.push_back(event);
}

void WebPads::take(std::vector<PadEvent>& events) {
  events.insert(events.end(), events_.begin(), events_.end());
  events_.clear();
}

bool WebPads::any_held() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.held != 0; });
}

}  // namespace vx
