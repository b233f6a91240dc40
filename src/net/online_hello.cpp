/*
 * Sends one hello and polls the link until its first message, a close or the deadline settles the
 * outcome: a welcome gives the seat, everything else nullopt with a line in `error`.
 */
#include "net/online_hello.h"

#include <chrono>

namespace vx {

std::optional<Welcome> say_hello(OnlineTransport& link, const ClientMessage& hello, double seconds,
                                 std::string& error) {
  link.send(write_message(hello));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < give_up) {
    if (std::optional<std::string> line = link.receive()) {
      const std::optional<ServerMessage> m = read_server_message(*line, error);
      if (!m) {
        error = "the server's answer cannot be read: " + error;
        return std::nullopt;
      }
      if (m->kind == ServerMessage::Kind::welcome) return Welcome{m->seat, m->code, m->seat_key};
      if (m->kind == ServerMessage::Kind::refused || m->kind == ServerMessage::Kind::bye) {
        error = "the server refused: " + m->text;
        return std::nullopt;
      }
      error = "the server answered '" + *line + "' before a welcome";
      return std::nullopt;
    }
    // Asked only after receive() came back empty, so a refusal sent just before the close is
    // reported in the server's own words.
    if (link.closed()) {
      const std::string reason = link.close_reason();
      error = reason.empty() ? "the server closed the connection" : reason;
      return std::nullopt;
    }
    // Wakes early for a message or a close; 0.05 bounds how late the deadline is noticed.
    link.wait(0.05);
  }
  error = "no answer from the server in " + std::to_string(static_cast<int>(seconds)) + " seconds";
  return std::nullopt;
}

}  // namespace vx
