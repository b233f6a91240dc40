// Which key of the game a pad's button gives at each reading, and whose reads a pad answers.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/actions.h"
#include "core/reading.h"
#include "host/host.h"
#include "host/pad_input.h"

namespace vx {

// How long a held button waits before it repeats, and then how often, in seconds of the host's
// clock: a PC's held key at a brisk setting.
inline constexpr double kRepeatDelay = 0.4;
inline constexpr double kRepeatInterval = 0.05;  // 20 a second
// Back and Start held together this long leave the game: no single button gives Escape, which
// ends a battle without a question.
inline constexpr double kLeaveHold = 1.0;

// Back and Start act once per press: Back switches the sound, and Start is half of the way out.
bool repeats(PadButton button);

// The battle's action of each button, by button: the part of the mapping a player may change.
// A button with none keeps what it does of its own: Back switches the sound (off when it is on,
// on when it is off) and Start is the space bar.
using PadLayout = std::array<std::optional<Action>, kPadButtons>;
inline constexpr PadLayout kDefaultPadLayout = {
    Action::fire,        // a
    std::nullopt,        // b
    Action::shield,      // x
    Action::restart,     // y
    std::nullopt,        // back
    std::nullopt,        // start
    Action::move_left,   // left shoulder
    Action::move_right,  // right shoulder
    Action::up,         Action::down, Action::turn_left, Action::turn_right,
};

// The buttons by the names the settings give them, in PadButton's order.
inline constexpr std::array<std::string_view, kPadButtons> kPadButtonNames = {
    "a",  "b",    "x",    "y",    "back", "start", "left_shoulder", "right_shoulder",
    "up", "down", "left", "right"};

// What the button gives at the reading, as the keyboard's key would be read, or nothing. The
// names' reads are the letter chooser's, which gives their keys (see NameChooser).
std::optional<Key> key_for_button(Reading reading, PadButton button, int sound_flag,
                                  const PadLayout& layout = kDefaultPadLayout);

// Whether the pad answers a read of the seat. With one pad attached (of pads 0 and 1) it answers
// every read, as the keyboard does; with two, pad 0 answers the left side's reads and pad 1 the
// right side's, and both the creator's. Pads numbered 2 and up answer nothing.
bool pad_answers(int pad, int pads_attached, Seat seat);

}  // namespace vx
