/*
 * Answers the game's key and clock reads in an online game, from this machine or from tokens the
 * server relays. The constructor registers the client as the keyboard's source and the phase
 * observer. A read first takes in the link's messages, finds whose read it is and sends what the
 * other seat has pending; then await_answer() decides between the stream and a local answer, which
 * goes through that seat's writer to the server. Waiting happens inside the read itself, so the
 * game stands still meanwhile, and an ending reaches run_game's caller as a thrown OnlineEnded.
 */
#include "net/online_client.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "computer/aim.h"
#include "core/digest.h"
#include "core/reading.h"

namespace vx {
namespace {

// Both tables are indexed by index(seat): the English words go to the error stream, the Portuguese
// ones into the window title.
constexpr std::array<std::string_view, 2> kSideWord = {"left", "right"};
constexpr std::array<std::string_view, 2> kSidePalavra = {"esquerda", "direita"};

double real_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string minutes_text(double seconds) {
  // Negative times count as zero and fractions are cut: 125.9 gives 125, shown as 2:05.
  const auto whole = static_cast<long long>(seconds < 0 ? 0 : seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

ClientMessage message(ClientMessage::Kind kind, NetSeat seat = NetSeat::left) {
  ClientMessage m;
  m.kind = kind;
  m.seat = seat;
  return m;
}

ClientMessage token_message(NetSeat seat, std::string token) {
  ClientMessage m = message(ClientMessage::Kind::token, seat);
  m.token = std::move(token);
  return m;
}

}  // namespace

OnlineClient::OnlineClient(Game& g, OnlineHost& host, OnlineTransport& link, OnlineSetup setup,
                           std::ostream& err)
    : g_(g), host_(host), link_(link), setup_(std::move(setup)), err_(err) {
  // A watcher owns neither seat, so no entry becomes a person's.
  if (setup_.seat != NetSeat::watcher) players_[index(setup_.seat)] = SeatPlayer::person;
  catching_up_ = setup_.catching_up;
  // A game joined or watched has begun: the server tells who is missing, and whoever it does
  // not name is there. Only the creator's new room waits for a player still to come.
  if (catching_up_) peers_ = {PeerState::here, PeerState::here};
  host_.set_catching_up(catching_up_);
  host_.set_client(this);
  g_.p.keyboard.set_source(this);
  g_.phase_observer = this;
  if (setup_.start_of_day && setup_.seat != NetSeat::watcher) {
    // The result is dereferenced unchecked: parse_time_of_day must accept whatever
    // time_of_day_text writes.
    const double start = *parse_time_of_day(time_of_day_text(*setup_.start_of_day));
    send(token_message(setup_.seat, "start:" + time_of_day_text(start)));
  }
}

OnlineClient::~OnlineClient() {
  host_.set_client(nullptr);
  host_.set_catching_up(false);
  // Cleared only while it is still this client, so an observer installed later stays in place.
  if (g_.phase_observer == this) g_.phase_observer = nullptr;
  g_.p.keyboard.set_source(nullptr);
}

NetSeat OnlineClient::reading_seat() const {
  // Any owner other than the right seat counts as left, so each read belongs to one of the two
  // seats.
  return owner(g_.waiting_in, g_.s) == Seat::right ? NetSeat::right : NetSeat::left;
}

bool OnlineClient::follows(NetSeat seat) const {
  // During catch-up even this player's own seat is followed: its earlier answers come back through
  // the stream.
  return catching_up_ || players_[index(seat)] == SeatPlayer::remote;
}

void OnlineClient::tell(const std::string& line) {
  err_ << setup_.program << ": " << line << "\n";
  err_.flush();
}

void OnlineClient::send(const ClientMessage& m) {
  // A watcher's messages stop here, so callers such as entering() need not check for one.
  if (setup_.seat != NetSeat::watcher) link_.send(write_message(m));
}

void OnlineClient::send_tokens(NetSeat seat) {
  for (std::string& token : writers_[index(seat)].take())
    send(token_message(seat, std::move(token)));
}

void OnlineClient::flush_all_but(std::optional<NetSeat> seat) {
  // An empty optional differs from both seats, so flush() sends everything. The seat about to read
  // is left out because its own read decides when its batch goes; the other's must go now, or the
  // remote machine could wait for keys held here while this one waits for it.
  for (NetSeat s : {NetSeat::left, NetSeat::right})
    if (s != seat && !writers_[index(s)].empty()) send_tokens(s);
}

void OnlineClient::flush() {
  flush_all_but(std::nullopt);
}

void OnlineClient::leave() {
  // A second call does nothing. The pending tokens go before the leave message, so the last keys
  // are still relayed.
  if (left_ || setup_.seat == NetSeat::watcher) return;
  left_ = true;
  flush();
  send(message(ClientMessage::Kind::leave));
}

bool OnlineClient::take_messages() {
  bool any = false;
  while (std::optional<std::string> line = link_.receive()) {
    any = true;
    std::string error;
    const std::optional<ServerMessage> m = read_server_message(*line, error);
    if (!m) throw OnlineEnded{"the server sent a message this game cannot read: " + error};
    take(*m);
  }
  // The end is only noted here, after the inbox is drained, and an earlier reason is kept.
  // await_answer() throws it once the stream has nothing left to play.
  if (gone_.empty() && link_.closed()) {
    const std::string reason = link_.close_reason();
    gone_ = "the connection to the server has ended" + (reason.empty() ? "" : ": " + reason);
  }
  return any;
}

void OnlineClient::take(const ServerMessage& m) {
  switch (m.kind) {
    case ServerMessage::Kind::token: {
      std::string why;
      if (m.seat == NetSeat::watcher || !stream_.add(m.seat, m.token, why))
        throw OnlineEnded{"the server relayed a token this game cannot play: " + why};
      return;
    }
    case ServerMessage::Kind::live:
      // Catch-up does not end yet: tokens received earlier may still be waiting in the stream.
      live_ = true;
      return;
    case ServerMessage::Kind::peer:
      return take_peer(m.seat, m.text);
    case ServerMessage::Kind::desync:
      throw OnlineEnded{"this game and the other player's differ at turn start " +
                        std::to_string(m.turn) + "; the game stops here"};
    case ServerMessage::Kind::bye:
      // What the server relayed before it went is played first: a room closed after both
      // players left ends a watcher where the game ended.
      if (gone_.empty()) gone_ = "the server has gone away: " + m.text;
      return;
    case ServerMessage::Kind::refused:
      throw OnlineEnded{"the server refused this game's message: " + m.text};
    case ServerMessage::Kind::welcome:
      return;
  }
}

void OnlineClient::take_peer(NetSeat seat, const std::string& state) {
  if (seat == NetSeat::watcher) return;
  const std::size_t i = index(seat);
  const std::string who = "the " + std::string(kSideWord[i]) + " player";
  const bool own = seat == setup_.seat;
  if (state == "here") {
    if (peers_[i] == PeerState::dropped) tell(who + " is back");
    // The message can arrive in the middle of a turn, so the seat is only marked; entering() gives
    // it back to its player at the next turn start. The second case is this player's own ship,
    // which the other machine's computer has been playing.
    if (players_[i] == SeatPlayer::computer || (own && players_[i] == SeatPlayer::remote))
      back_at_turn_start_[i] = true;
    peers_[i] = PeerState::here;
  } else if (state == "left") {
    if (!own) tell(who + " has left the game");
    peers_[i] = PeerState::left;
  } else if (state == "dropped") {
    if (!own && peers_[i] != PeerState::dropped)
      tell(who +
           "'s connection has dropped; the game waits for them (after two minutes, F10 "
           "hands their ship to the computer)");
    peers_[i] = PeerState::dropped;
    // Each dropped message restarts the count that can_hand_over() measures.
    dropped_at_[i] = host_.now();
  } else if (state == "computer") {
    peers_[i] = PeerState::computer;
    // This seat's own ship, played by the other machine's computer: its answers are followed.
    if (own) players_[i] = SeatPlayer::remote;
  }
  tell_status();
}

OnlineEnded OnlineClient::server_gone() const {
  // A LAN game's server ends with its creator's game: after the other player has left, its
  // going is the game's end, not a fault.
  bool other_left = false;
  for (NetSeat seat : {NetSeat::left, NetSeat::right})
    other_left = other_left || (seat != setup_.seat && peers_[index(seat)] == PeerState::left);
  // The flag marks a fault, which main turns into exit status 1; with the other player gone the
  // status is 0. For a watcher, either player's leaving counts.
  return OnlineEnded{gone_, !other_left};
}

void OnlineClient::end_catch_up_when_drained() {
  // Both conditions are needed: live_ alone could leave replayed tokens unplayed, and an empty
  // stream alone may only mean that more are on their way.
  if (!catching_up_ || !live_ || stream_.waiting() > 0) return;
  catching_up_ = false;
  host_.set_catching_up(false);
  tell_status();
}

std::string OnlineClient::waiting_text(NetSeat seat) const {
  const std::size_t i = index(seat);
  const std::string jogador = "o jogador da " + std::string(kSidePalavra[i]);
  switch (peers_[i]) {
    case PeerState::absent:
      return "aguardando " + jogador;
    case PeerState::left:
      return jogador + " saiu";
    case PeerState::dropped: {
      const double missing = host_.now() - dropped_at_[i];
      return jogador + " caiu há " + minutes_text(missing) +
             (missing >= kHandOverSeconds ? "; F10 passa a nave ao computador" : "");
    }
    // A player who is here, or whose ship the computer plays, adds nothing to the title.
    default:
      return {};
  }
}

void OnlineClient::tell_status() {
  std::string text = "VELIXOR — sala " + setup_.code;
  if (setup_.seat == NetSeat::watcher) text += " — assistindo";
  if (catching_up_) {
    text += " — alcançando a partida";
  } else if (waiting_for_) {
    if (const std::string waiting = waiting_text(*waiting_for_); !waiting.empty())
      text += " — " + waiting;
  }
  // The waiting loop calls this on every pass; the window hears of it only when the text changes,
  // about once a second while a dropped player's time is counted.
  if (text == status_) return;
  status_ = text;
  if (on_status) on_status(status_);
}

void OnlineClient::drop_person_keys() {
  // With this setting the keys stay queued for the player's own next read. Otherwise keys pressed
  // during the other side's reads are discarded, except a hand-over key that can act now.
  if (setup_.keys_wait_for_own_reads) return;
  KeyQueue& queue = g_.p.keyboard.queue();
  host_.poll_keys(queue);
  while (std::optional<Key> key = queue.pop()) {
    // After one hand-over the peer's state is no longer dropped, so a second press in the same
    // batch does nothing.
    if (*key == kHandOverKey && can_hand_over()) hand_over(*waiting_for_);
  }
}

bool OnlineClient::can_hand_over() const {
  if (!waiting_for_ || setup_.seat == NetSeat::watcher) return false;
  const std::size_t i = index(*waiting_for_);
  return peers_[i] == PeerState::dropped && host_.now() - dropped_at_[i] >= kHandOverSeconds;
}

void OnlineClient::hand_over(NetSeat seat) {
  const std::size_t i = index(seat);
  send(message(ClientMessage::Kind::computer, seat));
  const int sides = seat == NetSeat::left ? 1 : 2;
  officer_ = std::make_unique<ComputerOfficer>(
      g_, computer_setup(sides, {kOfficer, kOfficer}, setup_.human_pace, host_.own_time_of_day()));
  // From here follows() is false for this seat once catch-up is over, so the waiting loop ends and
  // own_key() takes the officer's keys and sends them as that seat's.
  players_[i] = SeatPlayer::computer;
  peers_[i] = PeerState::computer;
  tell("the computer officer plays the " + std::string(kSideWord[i]) + " ship");
}

// Returns true when the stream holds the answer, false when this machine must produce it. Tokens
// already received are looked at before any ending, so a closed connection stops the game only
// after they are played.
bool OnlineClient::await_answer(NetSeat seat) {
  const double started = real_seconds();
  for (;;) {
    take_messages();
    end_catch_up_when_drained();
    if (!follows(seat)) break;
    if (stream_.next() != ReadStream::Next::nothing) break;
    const PeerState peer = peers_[index(seat)];
    if (!catching_up_ && peer == PeerState::left && seat != setup_.seat)
      throw OnlineEnded{"the " + std::string(kSideWord[index(seat)]) + " player has left the game",
                        false, true};
    if (!gone_.empty()) throw server_gone();
    // Zero or less means waiting without limit. The steady clock is used, so setting the system's
    // time cannot shorten or stretch the wait.
    if (setup_.give_up_seconds > 0 && real_seconds() - started > setup_.give_up_seconds)
      throw OnlineEnded{"no answer from the server for " +
                        std::to_string(static_cast<int>(setup_.give_up_seconds)) + " seconds"};
    waiting_for_ = seat;
    tell_status();
    drop_person_keys();
    // The window's poll above may have taken the wake-up of a message that came meanwhile:
    // look again before resting, or the rest would last until the next key.
    if (take_messages()) continue;
    host_.rest();
    link_.wait(0.001);
  }
  const bool had_waited = waiting_for_.has_value();
  waiting_for_.reset();
  if (had_waited) tell_status();
  // Asked again because a hand-over or the end of catch-up during the wait may have changed who
  // answers.
  return follows(seat);
}

void OnlineClient::check_next(NetSeat seat, ReadStream::Next kind) {
  // Kind and seat must both match; taking a token meant for another read would let the two games
  // drift apart silently.
  if (stream_.next() == kind && stream_.next_seat() == seat) return;
  throw OnlineEnded{"the stream's next answer is not for this game's next read (" +
                    std::string(name(g_.waiting_in)) + "): the games differ"};
}

void OnlineClient::note_pending(NetSeat seat, bool was_empty) {
  const std::size_t i = index(seat);
  // The idle time runs from the first read held in an empty batch, not from the last sending.
  if (was_empty) last_sent_[i] = host_.now();
}

Key OnlineClient::own_key(Keyboard& keyboard, NetSeat seat) {
  // Local reads never wait for the server, so without this check the game would play on alone
  // after the connection ended.
  if (!gone_.empty()) throw server_gone();
  const std::size_t i = index(seat);
  Key key = players_[i] == SeatPlayer::computer && officer_ ? officer_->read(keyboard)
                                                            : keyboard.read_player();
  if (key == kHandOverKey) key.clear();
  const bool was_empty = writers_[i].empty();
  // The game gets the key as the writer returns it, so both machines play the same one. Keys go
  // out at once; empty reads gather until kIdleFlushSeconds have passed.
  key = writers_[i].key(key);
  note_pending(seat, was_empty);
  if (!key.empty() || host_.now() - last_sent_[i] >= kIdleFlushSeconds) send_tokens(seat);
  return key;
}

Key OnlineClient::read(Keyboard& keyboard) {
  take_messages();
  const NetSeat seat = reading_seat();
  flush_all_but(seat);
  if (!await_answer(seat)) return own_key(keyboard, seat);
  check_next(seat, ReadStream::Next::key);
  drop_person_keys();
  Key key = stream_.take_key();
  // The other side's pace: an empty read rests as its own did, unless the stream is behind.
  if (key.empty() && !catching_up_ && stream_.waiting() == 0) host_.idle();
  return key;
}

double OnlineClient::time_of_day() {
  take_messages();
  const NetSeat seat = reading_seat();
  flush_all_but(seat);
  if (await_answer(seat)) {
    check_next(seat, ReadStream::Next::time);
    return stream_.take_time();
  }
  if (!gone_.empty()) throw server_gone();
  // The writer's returned time is used rather than the clock's own, to agree with what the token
  // carries; it is sent at once because the other machine needs it for the same read.
  const double t = writers_[index(seat)].time(host_.own_time_of_day());
  send_tokens(seat);
  return t;
}

void OnlineClient::entering(Game& g, Phase phase) {
  if (phase != Phase::turn_start) return;
  // Counted during catch-up too, so digests carry the same turn numbers on both machines: after
  // seven replayed turn starts, the first digest sent is for turn 8.
  ++turn_starts_;
  flush();
  for (NetSeat seat : {NetSeat::left, NetSeat::right}) {
    const std::size_t i = index(seat);
    if (!back_at_turn_start_[i]) continue;
    back_at_turn_start_[i] = false;
    // The officer's turn ends here: the seat goes back to the person at this machine, or to the
    // relayed stream for the other player.
    players_[i] = seat == setup_.seat ? SeatPlayer::person : SeatPlayer::remote;
  }
  if (catching_up_) return;
  ClientMessage digest = message(ClientMessage::Kind::digest);
  digest.turn = turn_starts_;
  digest.digest = game_digest(g);
  send(digest);
}

}  // namespace vx
