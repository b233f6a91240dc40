// A key script played into the game in the window: its keys at their recorded moments, its
// pinned clock readings; then the player's keyboard again.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "platform/keyboard.h"
#include "script/key_script.h"
#include "script/script_stream.h"

namespace vx {

// A script checked for --play, or the one line that says what is wrong with the file.
struct PlayFile {
  std::string path;
  ReadableKeyFiles files;  // the file, or its copy when it can be read only once
  std::string error;       // "FILE:LINE: ..." naming the token, or why the file cannot be read
  std::string warnings;    // told when the playback starts
};

// Checks the whole file, so a bad one is told before any window opens; it is played as it is
// read again (a pipe from a copy made as it is checked). A recording whose last line is unfinished
// plays up to its last whole line, with a warning.
PlayFile read_play_file(const std::string& path);

class Playback : public KeySource {
 public:
  // Keys are given no earlier than their stamps on the host's clock. The hand-over to the
  // player is told on err.
  Playback(PlayFile file, Host& host, std::ostream& err);

  // The script's next read; the player's keys meanwhile are dropped (the host still acts on
  // the window's close and Alt+Enter). Once the script is used up, the player's keyboard.
  Key read(Keyboard& keyboard) override;
  // The value the script pins for this reading of the time of day, if it does.
  std::optional<double> pinned_time();
  bool ended() const { return !step_; }

 private:
  // Moves past the steps that are not reads, taking in their pins and stamps.
  void take_reached();
  void step_done();

  std::string path_;
  ReadableKeyFiles files_;
  ScriptStream script_;
  Host& host_;
  std::ostream& err_;
  std::optional<ScriptStep> step_;  // the step being read
  std::uint64_t used_ = 0;          // reads already taken from it
  std::deque<double> pinned_;       // pins reached and not yet read
  std::optional<double> due_;       // the stamp of the next key
  bool told_end_ = false;
};

}  // namespace vx
