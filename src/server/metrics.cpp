/*
 * Turns a ServerCounts into Prometheus text and answers HTTP requests for it. parse_listen_address
 * reads the setting, listen binds it and starts the accept loop, and each accepted socket gets a
 * MetricsSession that its own pending handlers keep alive: one read, one write, done. The page is
 * built anew for each /metrics request by a function that the Acceptor holds and the sessions only
 * refer to. Closing the acceptor ends the loop but not a session already under way.
 */
#include "server/metrics.h"

#include <charconv>
#include <chrono>
#include <sstream>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace vx {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Figure {
  std::string_view name, type, help;
  std::uint64_t value;
};

// One request, then the connection ends.
class MetricsSession : public std::enable_shared_from_this<MetricsSession> {
 public:
  MetricsSession(tcp::socket socket, const std::function<std::string()>& page)
      : stream_(std::move(socket)), page_(page) {}

  // The deadline is set once, so the five seconds cover both the request and the answer. A read
  // that fails, by a long header, a body or the time running out, gets no answer: the handler lets
  // go of the last reference and the socket closes.
  void start() {
    parser_.header_limit(4096);
    parser_.body_limit(0);
    stream_.expires_after(std::chrono::seconds(5));
    http::async_read(stream_, buffer_, parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->answer(self->parser_.get());
                     });
  }

 private:
  void answer(const http::request<http::empty_body>& request) {
    response_.version(request.version());
    response_.set(http::field::server, "velixor-server");
    response_.keep_alive(false);
    const std::string_view target(request.target().data(), request.target().size());
    const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
    if (get && target == "/metrics") {
      response_.result(http::status::ok);
      response_.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
      response_.body() = page_();
    } else if (get && target == "/healthz") {
      response_.result(http::status::ok);
      response_.set(http::field::content_type, "text/plain; charset=utf-8");
      response_.body() = "ok\n";
    } else {
      response_.result(http::status::not_found);
      response_.set(http::field::content_type, "text/plain; charset=utf-8");
      response_.body() = "not found\n";
    }
    // HEAD takes the same path as GET, the page included, and loses the body only here, before
    // prepare_payload works out the length from what is left.
    if (request.method() == http::verb::head) response_.body().clear();
    response_.prepare_payload();
    http::async_write(stream_, response_,
                      [self = shared_from_this()](beast::error_code, std::size_t) {
                        beast::error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  beast::tcp_stream stream_;
  // Refers to the function inside the Acceptor, which must still exist when a request is answered.
  const std::function<std::string()>& page_;
  beast::flat_buffer buffer_;
  http::request_parser<http::empty_body> parser_;
  http::response<http::string_body> response_;
};

}  // namespace

std::string metrics_page(const ServerCounts& c) {
  const Figure figures[] = {
      {"velixor_rooms", "gauge", "Rooms open now.", c.rooms},
      {"velixor_seats", "gauge", "Seats whose player is connected now.", c.seats},
      {"velixor_watchers", "gauge", "Watchers connected now.", c.watchers},
      {"velixor_connections", "gauge", "WebSocket connections open now.", c.connections},
      {"velixor_messages_received_total", "counter", "Messages received from clients.",
       c.messages_in},
      {"velixor_messages_sent_total", "counter", "Messages queued for clients.", c.messages_out},
      {"velixor_received_bytes_total", "counter", "Bytes of the messages received.", c.bytes_in},
      {"velixor_sent_bytes_total", "counter", "Bytes of the messages queued.", c.bytes_out},
      {"velixor_refused_tokens_total", "counter",
       "Tokens the referee refused: out of turn or not a read's answer.", c.refused_tokens},
      {"velixor_desyncs_total", "counter", "Rooms stopped because a seat's digest differed.",
       c.desyncs},
      {"velixor_dropped_connections_total", "counter",
       "WebSocket connections that ended without a close: lost, timed out or let go.",
       c.dropped_connections},
  };
  // Each figure becomes three lines. With three rooms open the first is "# HELP velixor_rooms
  // Rooms open now.", then "# TYPE velixor_rooms gauge", then "velixor_rooms 3".
  std::ostringstream page;
  for (const Figure& f : figures)
    page << "# HELP " << f.name << " " << f.help << "\n# TYPE " << f.name << " " << f.type << "\n"
         << f.name << " " << f.value << "\n";
  return std::move(page).str();
}

std::optional<ListenAddress> parse_listen_address(std::string_view text, std::string& error) {
  if (text == "off") return ListenAddress{};
  // The last colon splits the text, since an IPv6 address has colons of its own: "[::]:80" gives
  // "[::]" and "80", and the brackets then come off. A bare "::" leaves an empty port and is
  // refused below.
  const std::size_t colon = text.rfind(':');
  std::string_view host = colon == std::string_view::npos ? "" : text.substr(0, colon);
  if (host.starts_with('[') && host.ends_with(']')) host = host.substr(1, host.size() - 2);
  const std::string_view port = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  int n = 0;
  // from_chars stops at the first character that is no digit, so "80x" is caught by comparing
  // `end`. It does accept a minus sign, hence the test for n < 0, and a number too large for an
  // int sets ec.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
  if (host.empty() || port.empty() || ec != std::errc{} || end != port.data() + port.size() ||
      n < 0 || n > 65535) {
    error = "'" + std::string(text) + "' is not ADDR:PORT (PORT 0 to 65535) or off";
    return std::nullopt;
  }
  return ListenAddress{std::string(host), n};
}

struct MetricsListener::Acceptor {
  explicit Acceptor(asio::io_context& io) : acceptor(io) {}
  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      // The abort is tested first, so that an accept cancelled by closing returns without touching
      // this object. Another error only skips the session, and the loop goes on.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (!ec) std::make_shared<MetricsSession>(std::move(socket), page)->start();
      accept();
    });
  }
  tcp::acceptor acceptor;
  std::function<std::string()> page;
};

MetricsListener::MetricsListener(asio::io_context& io, std::function<std::string()> page)
    : acceptor_(std::make_shared<Acceptor>(io)) {
  acceptor_->page = std::move(page);
}

MetricsListener::~MetricsListener() {
  close();
}

bool MetricsListener::listen(const ListenAddress& where, std::ostream& err) {
  beast::error_code ec;
  const asio::ip::address address = asio::ip::make_address(where.address, ec);
  if (ec) {
    err << "velixor-server: '" << where.address << "' is not an address for the metrics\n";
    return false;
  }
  tcp::acceptor& a = acceptor_->acceptor;
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(where.port));
  // Each step runs only when the one before succeeded, so ec holds the first failure for the
  // message below.
  if (a.open(endpoint.protocol(), ec); !ec)
    if (a.set_option(asio::socket_base::reuse_address(true), ec); !ec)
      if (a.bind(endpoint, ec); !ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    err << "velixor-server: cannot listen for the metrics on " << where.address << " port "
        << where.port << ": " << ec.message() << "\n";
    beast::error_code ignored;
    a.close(ignored);
    return false;
  }
  acceptor_->accept();
  return true;
}

std::string MetricsListener::url() const {
  beast::error_code ec;
  // Asks the socket rather than the setting, so that a port given as 0 shows as the one the system
  // chose.
  const tcp::endpoint bound = acceptor_->acceptor.local_endpoint(ec);
  const asio::ip::address& a = bound.address();
  return "http://" + (a.is_v6() ? "[" + a.to_string() + "]" : a.to_string()) + ":" +
         std::to_string(bound.port()) + "/metrics";
}

void MetricsListener::close() {
  // The pending accept then completes as aborted, which ends the loop. A second close, as from the
  // destructor, does nothing.
  beast::error_code ignored;
  acceptor_->acceptor.close(ignored);
}

}  // namespace vx
