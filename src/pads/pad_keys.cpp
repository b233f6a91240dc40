/*
 * Each next_key call drains the host's pad events into per-pad button state and a short queue,
 * then gives at most one key. Characters of a default name go first, then the Escape of Back and
 * Start, then queued presses, then repeats of held buttons. Whether a pad may answer is judged by
 * the read waiting now, not the one waiting when the button went down. The chooser is brought up
 * to date last, so the overlay shows a move made in the same call.
 */
#include "pads/pad_keys.h"

#include <algorithm>
#include <utility>

#include "pads/pad_map.h"

namespace vx {
namespace {

bool is_name(Reading reading) {
  return reading == Reading::register_left || reading == Reading::register_right;
}

bool is_direction(PadButton b) {
  return b == PadButton::up || b == PadButton::down || b == PadButton::left ||
         b == PadButton::right;
}

}  // namespace

PadKeys::PadKeys(const Game& g, PadSetup setup) : g_(g), setup_(std::move(setup)) {
  g_.p.host.set_overlay(&overlay_);
}

PadKeys::~PadKeys() {
  // The host was given the address of a member, so it must let go before that member is destroyed.
  g_.p.host.set_overlay(nullptr);
}

void PadKeys::take_events(double now) {
  events_.clear();
  g_.p.host.poll_pads(events_);
  for (const PadEvent& e : events_) {
    // Both array indexes below rely on this check; a negative pad has to be caught before the cast
    // to an unsigned index.
    if (e.pad < 0 || e.pad >= kPads || button_index(e.button) >= kPadButtons) continue;
    Pad& pad = pads_[static_cast<std::size_t>(e.pad)];
    Held& held = pad.buttons[button_index(e.button)];
    switch (e.kind) {
      case PadEvent::Kind::attached:
        pad = Pad{};
        pad.attached = true;
        break;
      case PadEvent::Kind::detached:
        // Its presses not yet read go with it.
        pad = Pad{};
        std::erase_if(waiting_, [&](const Press& p) { return p.pad == e.pad; });
        break;
      case PadEvent::Kind::pressed:
        // The hold is recorded even when the queue is full, so a press lost there can still repeat
        // or count towards leaving. Pressed at 10.0, a button first repeats at 10.4.
        held = {true, now, now + kRepeatDelay};
        if (waiting_.size() < kWaitingPresses) waiting_.push_back({e.pad, e.button});
        break;
      case PadEvent::Kind::released:
        held.down = false;
        // Letting go of either button arms the Escape again for the next hold.
        if (e.button == PadButton::back || e.button == PadButton::start) pad.left_game = false;
        break;
    }
  }
}

bool PadKeys::answers(int pad) const {
  if (!pads_[static_cast<std::size_t>(pad)].attached) return false;
  if (setup_.shared) return true;
  const int attached = static_cast<int>(
      std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.attached; }));
  return pad_answers(pad, attached, owner(g_.waiting_in, g_.s));
}

std::optional<Key> PadKeys::apply(int pad, PadButton button) {
  const Reading reading = g_.waiting_in;
  if (!is_name(reading))
    return key_for_button(reading, button, g_.s.sound_flag,
                          setup_.layouts[static_cast<std::size_t>(pad)]);
  if (is_direction(button)) {
    chooser_.move(button);
    return std::nullopt;
  }
  switch (button) {
    case PadButton::a:
      return chooser_.chosen();
    case PadButton::b:
      return Key(1, kBackspace);
    case PadButton::start:
      return Key(1, kEnter);
    default:
      return std::nullopt;
  }
}

std::optional<Key> PadKeys::leave_key(double now) {
  for (int i = 0; i < kPads; ++i) {
    Pad& pad = pads_[static_cast<std::size_t>(i)];
    const Held& back = pad.buttons[button_index(PadButton::back)];
    const Held& start = pad.buttons[button_index(PadButton::start)];
    if (!back.down || !start.down || pad.left_game || !answers(i)) continue;
    // The hold counts from the later press: Back at 3.0 and Start at 3.5 give Escape from 4.5 on.
    if (now - std::max(back.since, start.since) < kLeaveHold) continue;
    pad.left_game = true;
    return Key(1, kEscape);
  }
  return std::nullopt;
}

std::optional<Key> PadKeys::repeat_key(double now) {
  for (int i = 0; i < kPads; ++i) {
    if (!answers(i)) continue;
    for (std::size_t b = 0; b < kPadButtons; ++b) {
      Held& held = pads_[static_cast<std::size_t>(i)].buttons[b];
      const auto button = static_cast<PadButton>(b);
      if (!held.down || !repeats(button) || held.next_repeat > now) continue;
      // After a long spell without reads the repeats start again from now: none pile up.
      held.next_repeat += kRepeatInterval;
      // Due at 10.40 and read at 10.42, the next repeat is 10.45, which keeps the beat; read at
      // 11.00, it becomes 11.05.
      if (held.next_repeat <= now) held.next_repeat = now + kRepeatInterval;
      if (std::optional<Key> key = apply(i, button)) return key;
    }
  }
  return std::nullopt;
}

void PadKeys::type_default_name(Reading reading) {
  if (!is_name(reading)) return;
  const int pad = reading == Reading::register_left ? 0 : 1;
  if (!answers(pad)) return;
  const std::string& name = setup_.names[static_cast<std::size_t>(pad)];
  typing_.assign(name.begin(), name.end());
}

void PadKeys::show_chooser() {
  const Reading reading = g_.waiting_in;
  bool shown = false;
  if (is_name(reading)) {
    for (int i = 0; i < kPads; ++i) shown = shown || answers(i);
  }
  const Side side = reading == Reading::register_left ? Side::left : Side::right;
  // Polls come far more often than changes, so it draws only when hidden or when the side or cell
  // differs from the last drawing.
  if (shown && (!overlay_.shown || side != drawn_side_ || chooser_.selected() != drawn_cell_)) {
    chooser_.draw(overlay_, side);
    drawn_side_ = side;
    drawn_cell_ = chooser_.selected();
  } else if (!shown && overlay_.shown) {
    overlay_.shown = false;
    ++overlay_.generation;
  }
}

std::optional<Key> PadKeys::next_key() {
  const double now = g_.p.host.now();
  take_events(now);
  const Reading reading = g_.waiting_in;
  if (reading != last_reading_) {
    // Characters left from a default name must not spill into the next read.
    typing_.clear();
    if (is_name(reading)) chooser_.reset();
    type_default_name(reading);
    last_reading_ = reading;
  }
  std::optional<Key> key;
  if (!typing_.empty()) {
    // One character goes out per call; presses stay queued until the name is used up.
    key = Key(1, typing_.front());
    typing_.pop_front();
  } else {
    key = pressed_key(now);
  }
  show_chooser();
  return key;
}

std::optional<Key> PadKeys::pressed_key(double now) {
  if (std::optional<Key> key = leave_key(now)) return key;
  // Presses that give no key are passed over here, so one call goes on to the first that does.
  while (!waiting_.empty()) {
    const Press press = waiting_.front();
    waiting_.pop_front();
    if (!answers(press.pad)) continue;  // the other side's read: dropped
    if (std::optional<Key> key = apply(press.pad, press.button)) return key;
  }
  return repeat_key(now);
}

}  // namespace vx
