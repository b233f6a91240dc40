// An online game's client: the keyboard's source and the clock's hook that answer each read by
// its owner. The seat that owns a read answers it here at once (the person's keys, or this
// machine's computer officer after F10) and its answers go out as tokens; the other seat's
// answers are played from the stream the server relays, waiting for it while it is empty.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "computer/officer.h"
#include "core/game.h"
#include "net/online_host.h"
#include "net/online_transport.h"
#include "net/protocol.h"
#include "net/read_stream.h"
#include "platform/keyboard.h"

namespace vx {

// Who answers a seat's reads on this machine.
enum class SeatPlayer { person, computer, remote };

// What is known of the other seat's player.
enum class PeerState { absent, here, left, dropped, computer };

struct OnlineSetup {
  NetSeat seat = NetSeat::left;  // this machine's seat; a watcher answers nothing
  std::string code;              // the room's, for the title
  // The stream so far comes first (a join, a rejoin, a watch): every read is answered from it,
  // on a jumping clock with nothing shown, until the server says the stream is live.
  bool catching_up = false;
  // The creator's time of day at the start, sent first; nullopt for the other seats.
  std::optional<double> start_of_day;
  // A scripted person's keys are read at its own reads only; the window's person's keys at the
  // other's reads are dropped.
  bool keys_wait_for_own_reads = false;
  bool human_pace = true;  // the computer officer's pace after F10
  // The longest wait for the stream, in real seconds, before the game gives up; 0: no end.
  double give_up_seconds = 0;
  std::string program = "velixor";  // the name stderr's lines start with
};

// Thrown from a read when the online game cannot go on: `why` is one English line. Not a fault
// when the other player left on purpose.
struct OnlineEnded {
  std::string why;  // one line
  bool fault = true;
  bool told = false;  // said on stderr already, when it happened
};

// The key F10 arrives as: an online game never gives it to the game.
inline const Key kHandOverKey = std::string("\0D", 2);
// How long the other seat must have been missing before F10 hands its ship to the computer.
inline constexpr double kHandOverSeconds = 120;
// The longest an empty read waits before it is sent while the seat keeps owning the reads.
inline constexpr double kIdleFlushSeconds = 0.1;

class OnlineClient : public KeySource, public PhaseObserver {
 public:
  // Hooks itself into the game: the keyboard's source, the phase observer, the host's clock.
  OnlineClient(Game& g, OnlineHost& host, OnlineTransport& link, OnlineSetup setup,
               std::ostream& err);
  ~OnlineClient() override;
  OnlineClient(const OnlineClient&) = delete;
  OnlineClient& operator=(const OnlineClient&) = delete;

  Key read(Keyboard& keyboard) override;
  void entering(Game& g, Phase phase) override;
  // A reading of the time of day, by its owner.
  double time_of_day();

  // Sends what is still counting and says the player leaves on purpose (a watcher says
  // nothing).
  void leave();
  // Sends what is still counting.
  void flush();

  // The window title's text in Portuguese, as the players see it: the room and what the game
  // waits for. Told to `on_status` whenever it changes.
  std::function<void(const std::string&)> on_status;

  bool catching_up() const { return catching_up_; }
  PeerState peer(NetSeat seat) const { return peers_[index(seat)]; }
  SeatPlayer player(NetSeat seat) const { return players_[index(seat)]; }
  // Whether the game waits for a seat missing long enough that F10 hands its ship over.
  bool can_hand_over() const;

 private:
  static std::size_t index(NetSeat seat) { return seat == NetSeat::right ? 1 : 0; }
  NetSeat reading_seat() const;
  bool follows(NetSeat seat) const;
  // Takes every message received; a fatal one ends the game.
  // Whether any message came.
  bool take_messages();
  void take(const ServerMessage& m);
  void take_peer(NetSeat seat, const std::string& state);
  void end_catch_up_when_drained();
  OnlineEnded server_gone() const;
  // Waits until the stream holds an answer for `seat`'s read, or this machine answers it.
  bool await_answer(NetSeat seat);
  void drop_person_keys();
  void hand_over(NetSeat seat);
  Key own_key(Keyboard& keyboard, NetSeat seat);
  void note_pending(NetSeat seat, bool was_empty);
  // The next answer in the stream must be for `seat`'s read of this kind, or the games differ.
  void check_next(NetSeat seat, ReadStream::Next kind);
  void tell(const std::string& line);
  void send_tokens(NetSeat seat);
  void flush_all_but(std::optional<NetSeat> seat);
  void send(const ClientMessage& m);
  void tell_status();
  std::string waiting_text(NetSeat seat) const;

  Game& g_;
  OnlineHost& host_;
  OnlineTransport& link_;
  OnlineSetup setup_;
  std::ostream& err_;
  ReadStream stream_;
  std::array<AnswerWriter, 2> writers_;
  std::array<double, 2> last_sent_{};
  std::array<SeatPlayer, 2> players_{SeatPlayer::remote, SeatPlayer::remote};
  std::array<PeerState, 2> peers_{PeerState::absent, PeerState::absent};
  std::array<double, 2> dropped_at_{};
  // A player back after F10 takes the ship again at the next turn start.
  std::array<bool, 2> back_at_turn_start_{};
  std::unique_ptr<ComputerOfficer> officer_;
  bool catching_up_ = false;
  bool live_ = false;
  bool left_ = false;
  std::uint64_t turn_starts_ = 0;
  std::string status_;
  std::optional<NetSeat> waiting_for_;
  std::string gone_;  // why the server is gone; empty while it is there
};

}  // namespace vx
