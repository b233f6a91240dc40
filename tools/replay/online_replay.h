// velixor-replay as an online seat: its key script answers the reads its seat owns, the other
// seat's come from the server's stream; for tests through the server and for load.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "script/run.h"

namespace vx {

struct OnlineReplayChoice {
  enum class Kind { none, create, join, watch };
  Kind kind = Kind::none;
  std::string room;     // join, watch: the code, or ws://HOST:PORT/CODE
  std::string server;   // empty: ws://127.0.0.1:8650
  std::string ca;       // a certificate to trust beside the system's
  double timeout = 60;  // the longest wait for the server, in seconds
};

// The connection could not be made or the server refused it; what() is one line.
struct OnlineRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OnlineReplay {
 public:
  // Connects and is given a seat; prints "sala: CODE" on out when it created the room. Throws
  // OnlineRefused.
  OnlineReplay(const OnlineReplayChoice& choice, HeadlessHost& host, double start_of_day,
               std::ostream& out, std::ostream& err);
  ~OnlineReplay();
  OnlineReplay(const OnlineReplay&) = delete;
  OnlineReplay& operator=(const OnlineReplay&) = delete;

  // The host the game is built on.
  Host& host();
  // Plays the game to the end of the script (then leaves) or of the online game; `fault` says
  // whether the online game ended by a fault (told on err).
  RunEnd run(Game& g, bool& fault);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vx
