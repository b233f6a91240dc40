// A game's answers as a room's stream would carry them: each read's answer tagged with the seat
// that owns it, and the digest at every turn start. For tests through the server and for load:
// the lines are what the two seats send (`tok SEAT TOKEN`, `digest N HEX`).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "core/game.h"
#include "host/forwarding_host.h"
#include "net/protocol.h"
#include "net/read_stream.h"
#include "platform/keyboard.h"

namespace vx {

class SeatStreamWriter : public KeyObserver, public PhaseObserver {
 public:
  // `next` is told of every key read after this one (a recording); it may be null.
  SeatStreamWriter(std::ostream& out, double start_of_day, KeyObserver* next);
  ~SeatStreamWriter() override;
  SeatStreamWriter(const SeatStreamWriter&) = delete;
  SeatStreamWriter& operator=(const SeatStreamWriter&) = delete;

  // The game whose reads are tagged, once it is made.
  void watch(Game& g);
  void key_read(const Key& key) override;
  // The reading as the stream's token gives it back, which the game is then given.
  double time_read(double seconds);
  void entering(Game& g, Phase phase) override;

 private:
  NetSeat reading_seat() const;
  // The answers so far go out under their seat when the next belongs to another.
  void answered_by(NetSeat seat);
  void flush();

  std::ostream& out_;
  KeyObserver* next_;
  const Game* game_ = nullptr;
  AnswerWriter answers_;
  NetSeat seat_ = NetSeat::left;
  std::uint64_t turn_starts_ = 0;
};

// The clock of a game whose stream is written: every reading of the time of day is an answer.
class SeatStreamClock : public ForwardingHost {
 public:
  SeatStreamClock(Host& inner, SeatStreamWriter* writer) : ForwardingHost(inner), writer_(writer) {}
  double time_of_day() override;

 private:
  SeatStreamWriter* writer_;
};

}  // namespace vx
