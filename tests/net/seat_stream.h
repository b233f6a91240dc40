// The pinned whole game as a room's stream: the recording played on the headless host, each read
// and clock reading tagged with the seat that owns it, as the two clients would send them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace vx {

struct SeatToken {
  NetSeat seat;
  std::string token;
};

struct Replayed {
  std::vector<SeatToken> stream;  // start: first
  std::vector<std::uint64_t> turn_digests;
  std::uint64_t end_digest = 0;  // waiting at the end menu
};

const Replayed& whole_game();

}  // namespace vx
