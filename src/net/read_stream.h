// The answers to an online game's reads, in the game's order, each from the seat that gave it:
// filled from the network, taken one read at a time by whoever plays the game from it (the
// referee, the client that follows the other side).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "net/protocol.h"
#include "script/key_script.h"

namespace vx {

class ReadStream {
 public:
  // What the game may take next.
  enum class Next { nothing, key, time };

  // Adds a seat's token. A token that answers no read (a recording's header, a stamp, a start
  // after the first answer) or breaks the key-script grammar is refused: false, with `why` in
  // one English line. A start: before any answer gives the start of day.
  bool add(NetSeat from, std::string_view token, std::string& why);

  Next next() const;
  // The seat whose answer is next; nullopt when nothing waits.
  std::optional<NetSeat> next_seat() const;
  // The next answer, for a read of the keys: a key, or "" for an empty read. Only when next()
  // is key.
  Key take_key();
  // The next answer, for a reading of the time of day. Only when next() is time.
  double take_time();
  // Drops what is left of the next token (a token refused part way).
  void drop_token();

  std::optional<double> start_of_day() const { return start_; }
  // Answers taken so far: key reads and time readings.
  std::uint64_t taken() const { return taken_; }
  // Tokens waiting, the one being taken included.
  std::size_t waiting() const { return tokens_.size(); }

 private:
  struct Entry {
    NetSeat from;
    ScriptStep step;
    std::uint64_t used = 0;  // reads already taken from it
  };
  void used_one();

  std::deque<Entry> tokens_;
  std::optional<double> start_;
  bool answered_ = false;  // an answer has been added: no start: from here on
  std::uint64_t taken_ = 0;
};

// The answers a seat gives to its own reads, as tokens: a run of empty reads is one idle:N, a
// key is its token, a time reading is a time: token.
class AnswerWriter {
 public:
  // Each returns the answer as the token gives it back, which the seat's own game must then be
  // given, so that every game plays the very same answer: a key no token can name becomes an
  // empty read; a time of day is cut to the token's microseconds.
  Key key(const Key& key);  // "" is an empty read
  double time(double seconds);
  // The tokens for the answers since the last take, the empty reads still counting included.
  std::deque<std::string> take();
  // Whether empty reads are counting, not yet a token.
  bool has_empty_reads() const { return empty_reads_ > 0; }
  bool empty() const { return ready_.empty() && empty_reads_ == 0; }

 private:
  void end_empty_reads();
  std::deque<std::string> ready_;
  std::uint64_t empty_reads_ = 0;
};

}  // namespace vx
