// Which key of the game a pad's button gives at each reading, and whose reads a pad answers.
#pragma once

#include <optional>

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

// What the button gives at the reading, as the keyboard's key would be read, or nothing. The
// names' reads are the letter chooser's, which gives their keys (see NameChooser).
std::optional<Key> key_for_button(Reading reading, PadButton button, int sound_flag);

// Whether the pad answers a read of the seat. With one pad attached (of pads 0 and 1) it answers
// every read, as the keyboard does; with two, pad 0 answers the left side's reads and pad 1 the
// right side's, and both the creator's. Pads numbered 2 and up answer nothing.
bool pad_answers(int pad, int pads_attached, Seat seat);

}  // namespace vx
