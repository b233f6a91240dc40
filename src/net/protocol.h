// What an online game's client and its referee server say to each other: one line of text per
// WebSocket message, a verb and its words. A key-script token, the one word that may hold a space
// (a quoted text), is always a message's last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The longest message either side accepts, in bytes; a longer one ends the connection.
inline constexpr std::size_t kMaxMessageBytes = 4096;

// The port velixor-server listens on unless told otherwise.
inline constexpr int kDefaultServerPort = 8650;

// A seat as the wire names it: "left", "right", "watcher".
enum class NetSeat { left, right, watcher };
std::string_view seat_word(NetSeat seat);
std::optional<NetSeat> seat_from_word(std::string_view word);

// What a client asks for in its first message.
enum class Hello { create, join, watch };

// A room's code: letters and digits a person can read out, at least 30 bits of a cryptographic
// generator, optionally after an instance's name and a dash.
bool is_room_code(std::string_view code);
// The name of one server of several, which begins each of its rooms' codes: 1 to 32 letters and
// digits.
bool is_instance_name(std::string_view name);

// Client to server.
struct ClientMessage {
  enum class Kind {
    hello,     // hello VERSION create | hello VERSION join CODE [KEY] | hello VERSION watch CODE
    token,     // tok SEAT TOKEN: the answer to a read SEAT owns (left or right)
    digest,    // digest N HEX: the game's digest at its N-th turn start, from 1
    computer,  // computer SEAT: the missing SEAT is played by the computer from here
    leave,     // leave: the player ends on purpose
  };
  Kind kind = Kind::leave;
  std::string version;  // hello
  Hello hello = Hello::create;
  std::string code;              // hello join/watch
  std::string seat_key;          // hello join: the key the seat was given, to take it back
  NetSeat seat = NetSeat::left;  // token, computer
  std::string token;             // token
  std::uint64_t turn = 0;        // digest
  std::uint64_t digest = 0;      // digest
};

// Server to client.
struct ServerMessage {
  enum class Kind {
    welcome,  // welcome SEAT CODE KEY: the seat taken, the room's code, the key to take it back
    refused,  // refused REASON: the connection is not taken, or a message was refused; English
    token,    // tok SEAT TOKEN: a read's answer from SEAT, in the game's order
    live,     // live: the stream so far has been sent; what follows comes as it is played
    peer,     // peer SEAT STATE: STATE is here, left (on purpose), dropped or computer
    desync,   // desync N: the digests of turn start N differ; the game stops
    bye,      // bye REASON: the server is going away
  };
  Kind kind = Kind::refused;
  NetSeat seat = NetSeat::left;
  std::string code, seat_key;
  std::string text;   // refused, bye: the reason; peer: the state
  std::string token;  // token
  std::uint64_t turn = 0;
};

// Each reader returns nullopt, with `error` saying why in one English line, for a message that
// is too long, has an unknown verb, a missing or extra word, or a word of the wrong form. A token
// is checked only for its form here (no control bytes, within the size); its meaning is the
// key-script grammar's to judge.
std::optional<ClientMessage> read_client_message(std::string_view text, std::string& error);
std::optional<ServerMessage> read_server_message(std::string_view text, std::string& error);

std::string write_message(const ClientMessage& m);
std::string write_message(const ServerMessage& m);
// "refused REASON" or "bye REASON".
std::string reason_message(ServerMessage::Kind kind, std::string_view reason);

// The digest as the wire writes it: 16 lower-case hex digits.
std::string digest_hex(std::uint64_t digest);

}  // namespace vx
