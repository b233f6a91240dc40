// velixor-server's figures for monitoring: what it counts while it serves, as a page in
// Prometheus's text format, and the small HTTP listener that answers /metrics and /healthz on an
// address of its own, never on the game's port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace boost::asio {
class io_context;
}

namespace vx {

struct ServerCounts {
  // Now.
  std::size_t rooms = 0, seats = 0, watchers = 0, connections = 0;
  // Since the server started.
  std::uint64_t messages_in = 0, messages_out = 0, bytes_in = 0, bytes_out = 0;
  std::uint64_t refused_tokens = 0, desyncs = 0, dropped_connections = 0;
};

// Every figure with its HELP and TYPE lines.
std::string metrics_page(const ServerCounts& counts);

// ADDR:PORT, [V6ADDR]:PORT, or "off" (then an empty address). nullopt, with `error` in one line,
// for anything else; the address itself is checked when listening.
struct ListenAddress {
  std::string address;
  int port = 0;
};
std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error);

// Answers GET /healthz ("ok") and GET /metrics (the page `page` returns when asked) on the
// io_context's thread; anything else is 404. One request per connection.
class MetricsListener {
 public:
  MetricsListener(boost::asio::io_context& io, std::function<std::string()> page);
  ~MetricsListener();
  MetricsListener(const MetricsListener&) = delete;
  MetricsListener& operator=(const MetricsListener&) = delete;
  // False, with one line on err, when the address cannot be had.
  bool listen(const ListenAddress& where, std::ostream& err);
  // "http://ADDR:PORT/metrics", the port as bound.
  std::string url() const;
  void close();

 private:
  struct Acceptor;
  std::shared_ptr<Acceptor> acceptor_;
};

}  // namespace vx
