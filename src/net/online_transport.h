// The connection an online client talks through, as the client's game sees it: lines out, lines
// in, and whether it has closed. The window's is a WebSocket on a thread of its own (src/link);
// the tests' is a queue in memory.
#pragma once

#include <optional>
#include <string>

namespace vx {

class OnlineTransport {
 public:
  virtual ~OnlineTransport() = default;
  // Queues one message; never blocks on the network.
  virtual void send(const std::string& line) = 0;
  // The next message received, in order; nullopt when none is waiting.
  virtual std::optional<std::string> receive() = 0;
  // Returns once a message is waiting, the connection has closed, or `seconds` have passed.
  virtual void wait(double seconds) = 0;
  // The connection has ended and every message it received has been taken.
  virtual bool closed() = 0;
  // Why it closed, in one English line; empty while it is open or when it closed cleanly.
  virtual std::string close_reason() = 0;
};

}  // namespace vx
