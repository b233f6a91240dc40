// Silences the process's standard error while SDL opens the display and the sound card: SDL,
// ALSA and PulseAudio write their own chatter there, and a player should see our one line about
// the outcome, not theirs.
#pragma once

namespace vx {

class QuietStderr {
 public:
  QuietStderr();   // from here on, what is written to file descriptor 2 goes nowhere
  ~QuietStderr();  // and from here it goes where it went before
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vx
