// A room's own game, played on the headless host from the room's stream: it knows whose read is
// next, so it takes each token only from the seat that owns the read, and it notes the digest of
// every turn start to check the clients' against.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reading.h"
#include "net/protocol.h"
#include "script/key_script.h"

namespace vx {

// The seat of the stream that answers a read: the creator's reads are the left seat's.
NetSeat net_seat(Seat seat);

// What became of a token: the tokens as they were played (the whole token, or the part of it
// played before it ran into a read it may not answer), to pass on; and why the rest was
// refused, empty when nothing was.
struct Taken {
  std::vector<std::string> played;
  std::string refused;
};

class Fiber;

// The game runs on a stack of its own (a Fiber) on the caller's thread, and waits (without a
// clock of its own: every wait of the headless host is instant) for each answer; take() hands it
// one token and returns once the game waits for its next answer or has ended. A referee is used
// from one thread. It costs its stack (reserved, touched only as deep as the game goes) and one
// game: a screen, the captured images and the state, a few hundred KiB.
class Referee {
 public:
  Referee();
  // Stops the game where it waits and leaves its stack.
  ~Referee();
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;

  // The stream's first token is the left seat's start:HH:MM:SS.ffffff, which starts the game.
  // Every token is checked by the key-script grammar; one the read's owner did not send, a key
  // at a reading of the clock or the reverse, and anything once the game has ended, is refused
  // and changes nothing.
  Taken take(NetSeat from, std::string_view token);
  // Whose answer the game waits for: left before the start; nullopt once it has ended.
  std::optional<NetSeat> owner() const;
  bool ended() const;
  // game_digest at each turn start so far, the first turn start's first; and at the n-th, from 1.
  std::vector<std::uint64_t> turn_digests() const;
  std::optional<std::uint64_t> turn_digest(std::uint64_t n) const;
  std::uint64_t turn_starts() const;
  // The digest of the game where it now waits: for tests that compare it with a replay.
  std::uint64_t digest() const;

 private:
  struct Match;
  enum class Want { nothing, key, time };

  void run();
  // On the game's stack: the answer for the read it makes, waiting for one while none is given.
  ScriptStep answer(Want want);
  bool fits(Want want, NetSeat owner) const;

  std::unique_ptr<Match> match_;
  std::unique_ptr<Fiber> fiber_;
  bool started_ = false, ended_ = false, stopping_ = false;
  Want want_ = Want::nothing;  // what the game waits for; nothing while it runs
  NetSeat want_owner_ = NetSeat::left;
  // The token being played, what is left of it, and how much of it has been played.
  std::optional<ScriptStep> given_;
  NetSeat given_by_ = NetSeat::left;
  std::uint64_t reads_played_ = 0;
  std::vector<std::uint64_t> digests_;
};

}  // namespace vx
