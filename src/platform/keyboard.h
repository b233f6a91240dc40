// Keys read without waiting, and the line editor for the players' names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/host.h"
#include "platform/screen.h"

namespace vx {

inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kBackspace = 8;

// The scan-code letters extended keys arrive as, after a zero character. A key is judged by its
// last character, so each also counts as that capital letter: the arrows steer as H, P, K and M
// do, Insert asks to restart as R does and Delete silences as S does.
inline constexpr char kUpArrow = 'H';
inline constexpr char kDownArrow = 'P';
inline constexpr char kLeftArrow = 'K';
inline constexpr char kRightArrow = 'M';
inline constexpr char kInsertKey = 'R';
inline constexpr char kDeleteKey = 'S';

class Keyboard;

// Where a read's key comes from when the player's keyboard is not the whole story: a recording
// played back, a computer officer. It may pass the player's key on (read_player), drop it, or
// give a key of its own; "" is an empty read.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual Key read(Keyboard& keyboard) = 0;
};

// Told of every read's outcome, after the key queue's rules and any source: a recording.
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void key_read(const Key& key) = 0;
};

// More of the person's keys, from outside the key queue: the pads'. Asked by read_player when
// the queue has nothing, so that whoever passes the person's keys on passes these too.
class PersonKeys {
 public:
  virtual ~PersonKeys() = default;
  virtual std::optional<Key> next_key() = 0;
};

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

  // What the player's keyboard gives one read: the next queued key, else the person's next key
  // from elsewhere, or "" after an idle moment.
  Key read_player();

  // Either may be null (the default): the player's keys, unobserved.
  void set_source(KeySource* source) { source_ = source; }
  void set_observer(KeyObserver* observer) { observer_ = observer; }
  void set_person_keys(PersonKeys* person) { person_ = person; }

 private:
  Host& host_;
  KeyQueue queue_;
  KeySource* source_ = nullptr;
  KeyObserver* observer_ = nullptr;
  PersonKeys* person_ = nullptr;
};

}  // namespace vx
