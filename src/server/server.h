// velixor-server's network side: HTTP and WebSocket (Boost.Beast over Asio) on one thread, the
// rooms behind them, the browser build at /.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace vx {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = kDefaultServerPort;  // 0: one the system picks, printed in the listening line
  std::string web_dir;            // empty: / answers a page that says how to get the build
  std::size_t max_rooms = 100;
  std::string log_dir;   // empty: no room's stream is kept
  std::string version;   // the clients' hello must name this one
  std::string instance;  // begins every room's code, NAME-CODE, for a proxy to route by
  // Connections from these addresses start with a PROXY protocol v2 header naming the client.
  std::vector<std::string> proxy_from;
  std::string metrics_bind = "127.0.0.1:9650";  // /metrics and /healthz; "off": none
  bool metrics_bind_given = false;              // else one that cannot be had is only reported
  // For a server on a thread of a program's own (the game's LAN server): told the port once
  // listening, and what stops the server from any other thread; the signals are left alone.
  std::function<void(int port, std::function<void()> stop)> on_listening;
};

// Listens, prints the listening line on out, and serves until SIGTERM or SIGINT, which every
// connection is told of. Returns the exit status; errors go to err, one line each.
int run_server(const ServerOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vx
