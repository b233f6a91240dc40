// The server's reading of what a client says: any bytes, line by line, from one of a room's
// connections (the first byte of a line picks which), read as a message and handed to the room.
// Nothing may crash, hang or leak, and every message the room sends must read back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/protocol.h"
#include "net/room.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto room = std::make_unique<vx::Room>("FUZZROOM", std::array<std::string, 2>{"lk", "rk"});
  vx::Outbox out;
  room->create(1, out);
  room->join(2, "", out);
  double now = 0;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) continue;
    const vx::Connection from = 1 + static_cast<unsigned char>(line[0]) % 4;
    line.remove_prefix(1);
    now += 1;
    std::string error;
    const std::optional<vx::ClientMessage> m = vx::read_client_message(line, error);
    if (!m) continue;
    if (from == 3 && m->kind == vx::ClientMessage::Kind::hello) room->watch(3, out);
    if (from == 4 && m->kind == vx::ClientMessage::Kind::hello) room->join(4, m->seat_key, out);
    if (room->has(from)) room->message(from, *m, now, out);
    room->catch_up(3, 8, out);
    for (const vx::Outgoing& o : out) {
      if (o.text.empty()) continue;
      if (!vx::read_server_message(o.text, error)) __builtin_trap();
    }
    out.clear();
    if (room->over(now)) return 0;
  }
  return 0;
}
