/*
 * Keeps the state of one game room and turns each call into messages appended to an outbox, so
 * nothing here sends or closes by itself. A token is checked against the seat it answers for, then
 * played by the referee; what was played is appended to the stream and relayed. Newcomers read
 * that stream from its start through catch_up while relayed tokens pass them by. The seats'
 * digests wait until the referee's game reaches their turn, and a mismatch ends the room. Ending
 * forgets the connections, so the last lines must be queued first.
 */
#include "net/room.h"

#include <algorithm>
#include <utility>

namespace vx {
namespace {

constexpr std::array<NetSeat, 2> kSeats = {NetSeat::left, NetSeat::right};

NetSeat other(NetSeat s) {
  return s == NetSeat::left ? NetSeat::right : NetSeat::left;
}

std::string server_line(ServerMessage::Kind kind, NetSeat seat = NetSeat::left,
                        std::string_view text = {}, std::uint64_t turn = 0) {
  ServerMessage m;
  m.kind = kind;
  m.seat = seat;
  m.text = text;
  m.turn = turn;
  return write_message(m);
}

std::string welcome_line(NetSeat seat, const std::string& code, const std::string& key) {
  ServerMessage m;
  m.kind = ServerMessage::Kind::welcome;
  m.seat = seat;
  m.code = code;
  m.seat_key = key;
  return write_message(m);
}

std::string peer_line(NetSeat s, std::string_view state) {
  return server_line(ServerMessage::Kind::peer, s, state);
}

std::string refused_line(std::string_view why) {
  return reason_message(ServerMessage::Kind::refused, why);
}

}  // namespace

Room::Room(std::string code, std::array<std::string, 2> seat_keys) : code_(std::move(code)) {
  for (std::size_t i = 0; i < seats_.size(); ++i) seats_[i].key = std::move(seat_keys[i]);
}

// An empty optional equals no connection number, so a seat without a connection is never found.
std::optional<NetSeat> Room::seat_of(Connection c) const {
  for (NetSeat s : kSeats)
    if (seats_[s == NetSeat::right ? 1 : 0].connection == c) return s;
  return std::nullopt;
}

bool Room::has(Connection c) const {
  return seat_of(c) || std::ranges::find(watchers_, c) != watchers_.end();
}

// Counts players, not who answers: a returned player counts while the other one still plays the
// seat.
std::size_t Room::seats_here() const {
  return static_cast<std::size_t>(std::ranges::count_if(
      seats_, [](const SeatState& s) { return s.presence == Presence::here; }));
}

std::vector<Connection> Room::connections() const {
  std::vector<Connection> all = watchers_;
  for (const SeatState& s : seats_)
    if (s.connection) all.push_back(*s.connection);
  return all;
}

// Someone catching up will meet the token at its own place in stream_; sending it here too would
// give it twice and out of order. Other lines go out at once, even amid a catch-up. An `except` of
// 0 leaves nobody out, as connections are numbered from 1.
void Room::tell_others(Connection except, const std::string& text, bool is_token, Outbox& out) {
  for (Connection c : connections())
    if (c != except && !(is_token && catching_up(c))) out.push_back({c, text});
}

void Room::take_seat(Connection c, NetSeat s, Outbox& out) {
  SeatState& mine = seat(s);
  if (mine.connection && *mine.connection != c) {
    // The same player from a new connection (a page reloaded before the old one was noticed
    // gone): the old one is let go.
    out.push_back({*mine.connection,
                   reason_message(ServerMessage::Kind::bye,
                                  "the seat was taken back from another connection"),
                   true});
    // Its place in connections() goes when the seat's connection is overwritten below; the
    // catch-up entry has to be erased apart.
    catch_up_.erase(*mine.connection);
  }
  mine.connection = c;
  mine.presence = Presence::here;
  // If the other player is answering for this seat, that goes on until the next turn start;
  // token() refuses this connection's tokens for the seat meanwhile.
  mine.coming_back = mine.computer;
  out.push_back({c, welcome_line(s, code_, mine.key)});
  // A returning player too is sent the stream from its first token.
  catch_up_[c] = 0;
  const SeatState& theirs = seat(other(s));
  if (theirs.presence == Presence::dropped || theirs.presence == Presence::left)
    out.push_back({c, peer_line(other(s), theirs.computer                     ? "computer"
                                          : theirs.presence == Presence::left ? "left"
                                                                              : "dropped")});
  if (mine.computer) out.push_back({c, peer_line(s, "computer")});
  tell_others(c, peer_line(s, "here"), false, out);
}

void Room::create(Connection c, Outbox& out) {
  take_seat(c, NetSeat::left, out);
  catch_up_.erase(c);  // nothing to catch up with, and its own game starts the stream
}

void Room::join(Connection c, std::string_view key, Outbox& out) {
  if (over_) return out.push_back({c, refused_line("the room's game is over"), true});
  if (key.empty()) {
    // Only a seat never taken is free: one that was dropped or left needs its key.
    if (seat(NetSeat::right).presence != Presence::empty)
      return out.push_back({c, refused_line("the room's two seats are taken"), true});
    return take_seat(c, NetSeat::right, out);
  }
  for (NetSeat s : kSeats)
    if (seat(s).key == key) return take_seat(c, s, out);
  out.push_back({c, refused_line("the seat's key is not this room's"), true});
}

void Room::watch(Connection c, Outbox& out) {
  if (over_) return out.push_back({c, refused_line("the room's game is over"), true});
  if (watchers_.size() >= kMaxWatchers)
    return out.push_back(
        {c, refused_line("the room has its " + std::to_string(kMaxWatchers) + " watchers"), true});
  watchers_.push_back(c);
  out.push_back({c, welcome_line(NetSeat::watcher, code_, "none")});
  catch_up_[c] = 0;
  // A seat that is here under its own player, or not yet taken, gets no line.
  for (NetSeat s : kSeats) {
    const SeatState& st = seat(s);
    if (st.presence == Presence::dropped || st.presence == Presence::left || st.computer)
      out.push_back({c, peer_line(s, st.computer                     ? "computer"
                                     : st.presence == Presence::left ? "left"
                                                                     : "dropped")});
  }
}

// Continues where the last call stopped. With 250 tokens waiting and `most` 100, three calls send
// 100, 100 and 50, the third adding live. An empty stream gives live at once. As live comes only
// when the whole stream has been queued, the tokens relayed from then on follow without a gap.
void Room::catch_up(Connection c, std::size_t most, Outbox& out) {
  const auto at = catch_up_.find(c);
  if (at == catch_up_.end()) return;
  std::size_t& next = at->second;
  for (std::size_t sent = 0; sent < most && next < stream_.size(); ++sent, ++next)
    out.push_back({c, stream_[next]});
  if (next == stream_.size()) {
    out.push_back({c, server_line(ServerMessage::Kind::live)});
    catch_up_.erase(at);
  }
}

void Room::message(Connection c, const ClientMessage& m, double now, Outbox& out) {
  const std::optional<NetSeat> from = seat_of(c);
  if (!from) {
    // A watcher sends nothing; one that does is let go.
    std::erase(watchers_, c);
    catch_up_.erase(c);
    return out.push_back({c, refused_line("a watcher sends nothing"), true});
  }
  if (over_) return out.push_back({c, refused_line("the room's game is over")});
  switch (m.kind) {
    case ClientMessage::Kind::token:
      // The seat named in the message, not the sender's: a player may be answering for the missing
      // one.
      return token(c, m.seat, m.token, out);
    case ClientMessage::Kind::digest:
      return digest(*from, m.turn, m.digest, out);
    case ClientMessage::Kind::computer:
      return computer(c, m.seat, now, out);
    case ClientMessage::Kind::leave:
      // This clears the seat's connection, so the leaver is not told of its own leaving and gets
      // just the close below.
      seat_gone(*from, true, now, out);
      return out.push_back({c, {}, true});
    case ClientMessage::Kind::hello:
      break;
  }
  out.push_back({c, refused_line("this connection has a seat already")});
}

void Room::token(Connection c, NetSeat for_seat, const std::string& text, Outbox& out) {
  const SeatState& st = seat(for_seat);
  // A seat has one answerer at a time: its own connection, or the other player's while `computer`
  // is set, which covers the wait of a returned player.
  const bool own = st.connection == c && !st.coming_back && !st.computer;
  const bool for_missing = st.computer && seat(other(for_seat)).connection == c;
  if (!own && !for_missing) {
    ++refused_tokens_;
    return out.push_back({c, refused_line("this connection does not answer for the " +
                                          std::string(seat_word(for_seat)) + " seat")});
  }
  // A token may be played in part and refused for the rest, so both results are handled. An idle:5
  // cut after 3 reads enters the stream as idle:3, and the sender is told why the rest was
  // dropped.
  const Taken taken = referee_.take(for_seat, text);
  for (const std::string& played : taken.played) {
    ClientMessage m;
    m.kind = ClientMessage::Kind::token;
    m.seat = for_seat;
    m.token = played;
    stream_.push_back(write_message(m));
    tell_others(c, stream_.back(), true, out);
  }
  if (!taken.refused.empty()) {
    ++refused_tokens_;
    out.push_back({c, refused_line(taken.refused)});
  }
  // One token can carry the game over a turn start or to its end. Digests are compared before the
  // room ends, as ending drops the connections a desync would be told to.
  hand_back_at_turn_start(out);
  check_digests(out);
  if (!over_ && referee_.ended()) end("the game has ended", out);
}

// Acts only when the referee has counted new turn starts since the last time, so a seat changes
// hands after the token that crossed one, not in the middle of it.
void Room::hand_back_at_turn_start(Outbox& out) {
  const std::uint64_t turns = referee_.turn_starts();
  if (turns == turn_starts_) return;
  turn_starts_ = turns;
  for (NetSeat s : kSeats) {
    SeatState& st = seat(s);
    if (!st.coming_back) continue;
    st.coming_back = st.computer = false;
    tell_others(0, peer_line(s, "here"), false, out);
  }
}

void Room::digest(NetSeat from, std::uint64_t turn, std::uint64_t value, Outbox& out) {
  auto& pending = seat(from).pending_digests;
  // A full map still accepts a new value for a turn it already holds.
  if (pending.size() >= kMaxPendingDigests && !pending.contains(turn))
    return out.push_back(
        {*seat(from).connection, refused_line("too many digests ahead of the game")});
  pending[turn] = value;
  check_digests(out);
}

void Room::check_digests(Outbox& out) {
  for (NetSeat s : kSeats) {
    auto& pending = seat(s).pending_digests;
    // The map runs from the lowest turn up, so the first one the game has not reached ends the
    // search. Matching digests are erased, which makes room under the limit.
    for (auto it = pending.begin(); it != pending.end() && !over_;) {
      const std::optional<std::uint64_t> ours = referee_.turn_digest(it->first);
      if (!ours) break;  // the game has not come this far yet
      if (*ours != it->second) {
        const std::string line =
            server_line(ServerMessage::Kind::desync, NetSeat::left, {}, it->first);
        // Queued ahead of end(), which empties the list of connections.
        tell_others(0, line, false, out);
        desynced_ = true;
        end("the game stopped: the " + std::string(seat_word(s)) +
                " seat's game is not the referee's",
            out);
        return;
      }
      it = pending.erase(it);
    }
  }
}

void Room::computer(Connection c, NetSeat missing, double now, Outbox& out) {
  SeatState& st = seat(missing);
  if (st.connection == c) return out.push_back({c, refused_line("a seat of one's own is here")});
  if (st.computer) return;
  if (st.presence == Presence::here || st.presence == Presence::empty)
    return out.push_back(
        {c, refused_line("the " + std::string(seat_word(missing)) + " seat is not missing")});
  // Gone at 100 and asked for at 130.5, the seat has 89.5 s left and the reply says 90. A seat
  // left on purpose has no such wait.
  const double left_for = kRejoinSeconds - (now - st.gone_since);
  if (st.presence == Presence::dropped && left_for > 0)
    return out.push_back(
        {c, refused_line("the " + std::string(seat_word(missing)) + " seat may still rejoin for " +
                         std::to_string(static_cast<int>(left_for) + 1) + " s")});
  st.computer = true;
  tell_others(0, peer_line(missing, "computer"), false, out);
}

// The seat must have a connection, as it has when seat_of() named it. `computer` is kept: when a
// player returns and goes again before the next turn start, the other one still answers.
void Room::seat_gone(NetSeat s, bool on_purpose, double now, Outbox& out) {
  SeatState& st = seat(s);
  catch_up_.erase(*st.connection);
  st.connection.reset();
  st.presence = on_purpose ? Presence::left : Presence::dropped;
  st.gone_since = now;
  st.coming_back = false;
  tell_others(0, peer_line(s, on_purpose ? "left" : "dropped"), false, out);
}

void Room::dropped(Connection c, double now, Outbox& out) {
  if (const std::optional<NetSeat> s = seat_of(c)) return seat_gone(*s, false, now, out);
  std::erase(watchers_, c);
  catch_up_.erase(c);
}

void Room::end(std::string_view reason, Outbox& out) {
  over_ = true;
  close_all(reason, out);
}

void Room::close_all(std::string_view reason, Outbox& out) {
  const std::string bye = reason_message(ServerMessage::Kind::bye, reason);
  // The list has to be read before the connections are forgotten below.
  for (Connection c : connections()) out.push_back({c, bye, true});
  for (SeatState& st : seats_) st.connection.reset();
  watchers_.clear();
  catch_up_.clear();
  over_ = true;
}

// Neither watchers nor a seat left on purpose keep a room alive. A seat dropped at 50 does until
// just before 170.
bool Room::over(double now) const {
  if (over_) return true;
  for (const SeatState& st : seats_)
    if (st.presence == Presence::here ||
        (st.presence == Presence::dropped && now - st.gone_since < kRejoinSeconds))
      return false;
  return true;
}

}  // namespace vx
