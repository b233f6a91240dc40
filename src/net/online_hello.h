// The first words of an online game: the client says what it wants (a new room, a seat in one,
// a place to watch) and the server gives it a seat or refuses it.
#pragma once

#include <optional>
#include <string>

#include "net/online_transport.h"
#include "net/protocol.h"

namespace vx {

struct Welcome {
  NetSeat seat = NetSeat::left;
  std::string code;
  std::string seat_key;  // to take the seat back after a drop
};

// Sends `hello` and waits up to `seconds` for the server's answer. nullopt, with `error` in one
// English line, when the server refuses (its own line: a version refusal names both versions),
// the connection ends, or no answer comes.
std::optional<Welcome> say_hello(OnlineTransport& link, const ClientMessage& hello, double seconds,
                                 std::string& error);

}  // namespace vx
