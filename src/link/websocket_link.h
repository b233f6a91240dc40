// The desktop's connection to an online game's server: a WebSocket (Boost.Beast over Asio, TLS
// by OpenSSL for wss://) on a thread of its own, so the game's thread never waits on the network.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "link/server_address.h"
#include "net/online_transport.h"

namespace vx {

class WebSocketLink : public OnlineTransport {
 public:
  // Starts connecting at once; a failure shows as closed() with its reason. `ca_file`, when not
  // empty, is trusted beside the system's certificates for wss://.
  WebSocketLink(const ServerAddress& address, const std::string& ca_file);
  // Closes the connection cleanly, within a second at most.
  ~WebSocketLink() override;
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  void send(const std::string& line) override;
  std::optional<std::string> receive() override;
  void wait(double seconds) override;
  bool closed() override;
  std::string close_reason() override;
  // Called on the network thread whenever a message arrives or the connection ends, so that a
  // host sleeping until its next event (the window's idle) can be woken; null: none. Once set
  // to null it is never called again.
  void on_arrival(std::function<void()> wake);

  // What the network thread shares with the game's thread.
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> inbox;
    bool ended = false;
    std::string reason;
    std::function<void()> wake;
  };
  class Connection;

 private:
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Connection> connection_;
  std::thread thread_;
};

}  // namespace vx
