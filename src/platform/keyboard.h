// Keys read without waiting, and the line editor for the players' names.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"
#include "platform/screen.h"

namespace vx {

inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kBackspace = 8;

class Keyboard {
 public:
  explicit Keyboard(Host& host) : host_(host) {}

  // "" when no key is waiting (the host is then given an idle moment), else the key: one
  // character, or a zero character and the scan-code character for an extended key.
  Key poll_key();
  // The key's last character, 0 for no key: how the game judges what was pressed.
  char poll_last();

  // The line typed at the screen's cursor, echoed in the text colour with a visible cursor, up
  // to Enter. Backspace edits; at most max_chars characters are kept and echoed, and nothing is
  // written past column 80.
  std::string read_line(Screen& screen, std::size_t max_chars);

  KeyQueue& queue() { return queue_; }

 private:
  Host& host_;
  KeyQueue queue_;
};

}  // namespace vx
