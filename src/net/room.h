// A room of an online game, apart from the network: its two seats and its watchers, given as
// connection numbers, the stream so far, the referee, and what each message leads to. Every
// call names the moment (seconds on any steady clock) and collects the messages to send; the
// server sends them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol.h"
#include "net/referee.h"

namespace vx {

// Connections are numbered from 1.
using Connection = std::uint64_t;

// One message for one connection; with `close`, the connection ends once it is sent (an empty
// text then sends nothing first).
struct Outgoing {
  Connection to = 0;
  std::string text;
  bool close = false;
  bool operator==(const Outgoing&) const = default;
};
using Outbox = std::vector<Outgoing>;

// How long a dropped seat is kept for its player: until then nobody else may answer for it.
inline constexpr double kRejoinSeconds = 120;
inline constexpr std::size_t kMaxWatchers = 8;
// Digests a seat may send ahead of the referee's game.
inline constexpr std::size_t kMaxPendingDigests = 16;

class Room {
 public:
  // The keys are the seats' secrets (left, right), given in welcome and asked to take one back.
  Room(std::string code, std::array<std::string, 2> seat_keys);

  const std::string& code() const { return code_; }

  // The creator takes the left seat.
  void create(Connection c, Outbox& out);
  // The right seat, when it is free and no key is given; else the seat whose key is given.
  void join(Connection c, std::string_view key, Outbox& out);
  void watch(Connection c, Outbox& out);
  // Any later message of one of the room's connections.
  void message(Connection c, const ClientMessage& m, double now, Outbox& out);
  // The connection went away without a leave.
  void dropped(Connection c, double now, Outbox& out);
  // bye REASON to every connection, each closed after it: the server is going away.
  void close_all(std::string_view reason, Outbox& out);

  // A connection that joined or watches is sent the stream so far before anything live: at
  // most `most` more of its messages, then live. The server asks as its writes drain.
  bool catching_up(Connection c) const { return catch_up_.contains(c); }
  void catch_up(Connection c, std::size_t most, Outbox& out);

  // Whether the room is done with: its game ended or stopped, or no seat here and none dropped
  // within the rejoin window. Its connections have been told.
  bool over(double now) const;
  bool has(Connection c) const;
  // The stream's tokens so far, as the wire writes them ("tok SEAT TOKEN").
  const std::vector<std::string>& stream() const { return stream_; }

  // What the server's figures count.
  std::size_t seats_here() const;
  std::size_t watcher_count() const { return watchers_.size(); }
  std::uint64_t refused_tokens() const { return refused_tokens_; }
  bool desynced() const { return desynced_; }

 private:
  enum class Presence { empty, here, dropped, left };
  struct SeatState {
    std::optional<Connection> connection;
    std::string key;
    Presence presence = Presence::empty;
    double gone_since = 0;
    bool computer = false;     // the other player answers its reads
    bool coming_back = false;  // rejoined while the computer plays it: its own at the next turn
    std::map<std::uint64_t, std::uint64_t> pending_digests;  // turn -> digest, ahead of the game
  };

  std::optional<NetSeat> seat_of(Connection c) const;
  SeatState& seat(NetSeat s) { return seats_[s == NetSeat::right ? 1 : 0]; }
  void take_seat(Connection c, NetSeat s, Outbox& out);
  void token(Connection c, NetSeat from, const std::string& token, Outbox& out);
  void digest(NetSeat from, std::uint64_t turn, std::uint64_t value, Outbox& out);
  void computer(Connection c, NetSeat missing, double now, Outbox& out);
  void seat_gone(NetSeat s, bool on_purpose, double now, Outbox& out);
  void check_digests(Outbox& out);
  void hand_back_at_turn_start(Outbox& out);
  void end(std::string_view reason, Outbox& out);
  // To every connection of the room but `except`; a token skips those still catching up.
  void tell_others(Connection except, const std::string& text, bool is_token, Outbox& out);
  std::vector<Connection> connections() const;

  std::string code_;
  std::array<SeatState, 2> seats_;
  std::vector<Connection> watchers_;
  std::map<Connection, std::size_t> catch_up_;  // the next of the stream's tokens to send
  std::vector<std::string> stream_;
  Referee referee_;
  std::uint64_t turn_starts_ = 0;
  std::uint64_t refused_tokens_ = 0;
  bool over_ = false, desynced_ = false;
};

}  // namespace vx
