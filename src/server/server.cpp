/*
 * Runs the game server: it accepts sockets, answers plain HTTP with web files, and turns upgrade
 * requests into WebSocket sessions whose messages go to rooms. An HttpSession hands its socket to
 * Server::upgrade, which makes a WsSession and a Member under one connection id. Each message then
 * goes through Server::message to the Room, whose replies come back in an Outbox that dispatch
 * puts on the sessions' queues. All of this happens on the thread that calls run_server, so
 * nothing is locked, and the stop function given to on_listening is posted to that thread. A
 * session ends in Server::gone, and stop closes the rooms before the connections.
 */
#include "server/server.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "net/room.h"
#include "server/limits.h"
#include "server/metrics.h"
#include "server/proxy_protocol.h"
#include "server/web_files.h"

namespace vx {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Request = http::request<http::string_body>;

// A connection that reads nothing for this long is let go: pings go out at half of it.
constexpr auto kIdleTimeout = std::chrono::seconds(6);
// What may wait for a connection that does not read, before it is let go: messages, and bytes
// with each message's own cost counted, so that a client that stops reading holds a bounded part
// of the server's memory. The system's buffer for the socket is bounded too, for the same reason.
constexpr std::size_t kMaxQueued = 4096, kMaxQueuedBytes = 512 * 1024;
constexpr int kSendBufferBytes = 64 * 1024;
// A catch-up is sent this many messages at a time, whenever fewer than kLowWater are queued.
constexpr std::size_t kCatchUpChunk = 64, kLowWater = 16;
// A catch-up is paced, never let go for its size.
static_assert((kCatchUpChunk + kLowWater) * (kMaxMessageBytes + sizeof(std::string)) <
              kMaxQueuedBytes);
// A client may send 1000 messages at once and earns 200 more a second, so an emptied bucket takes
// five seconds to fill. Going over does not delay a message: it gets the client refused and
// closed.
constexpr double kMessagesPerSecond = 200, kMessageBurst = 1000;

// Letters and digits that cannot be mistaken for each other when read out: 32 of them, five bits
// a character.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// `length` characters of the alphabet from the system's cryptographic generator.
std::string random_word(std::size_t length) {
  std::string bytes(length, '\0');
  // getrandom may return fewer bytes than asked, or -1 when a signal interrupts it. Both only lead
  // to another round, so the word is never made from bytes left at zero.
  for (std::size_t got = 0; got < length;) {
    const ssize_t n = ::getrandom(bytes.data() + got, length - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string word;
  // 256 is a multiple of 32, so the remainder favours no character: the byte 77 gives 77 % 32 =
  // 13, which is 'P'. With an alphabet of another size that may no longer hold.
  for (unsigned char b : bytes) word += kCodeAlphabet[b % kCodeAlphabet.size()];
  return word;
}

class Server;

// One WebSocket connection: a loop that reads one message at a time, and a queue written one
// message at a time. The server's map and the pending handlers share ownership, so a session
// erased from the map lives until its last handler has run.
class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(Server& server, Connection id, tcp::socket socket)
      : server_(server), id_(id), ws_(std::move(socket)) {}
  void start(Request request);
  void send(std::string text);
  void close_after_sends();
  // Includes the message being written, which leaves the queue only when its write is done.
  std::size_t queued() const { return queue_.size(); }

 private:
  void read();
  void write_next();

  Server& server_;
  Connection id_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  Request request_;
  // The front is the message being written, and the write refers to its bytes. A deque keeps that
  // reference good while others are pushed behind it, which a vector would not.
  std::deque<std::string> queue_;
  // The sum of text size plus sizeof(std::string) over queue_. send adds to it and a finished
  // write takes away the same amount.
  std::size_t queued_bytes_ = 0;
  // open_ is set once the handshake is done, writing_ while a write or the closing handshake is
  // under way, and closing_ once nothing more may be queued.
  bool open_ = false, writing_ = false, closing_ = false;
};

// Owns the rooms and knows each connection by an id, under which sessions_ holds its socket and
// members_ its place in a room. Members point at rooms without owning them, so a room's pointers
// must be cleared before it is erased.
class Server {
 public:
  Server(asio::io_context& io, const ServerOptions& options, std::ostream& err)
      : io_(io),
        options_(options),
        err_(err),
        acceptor_(io),
        signals_(io),
        sweep_timer_(io),
        stop_timer_(io),
        started_(std::chrono::steady_clock::now()) {}

  bool listen(std::ostream& out);
  void message(Connection c, std::string_view text);
  void gone(Connection c);
  void drained(Connection c) { pump(c); }
  const std::string& version() const { return options_.version; }
  // Called when a message is queued, so one that is never written counts too.
  void sent(std::size_t bytes) {
    ++counts_.messages_out;
    counts_.bytes_out += bytes;
  }
  void dropped_connection() { ++counts_.dropped_connections; }

 private:
  friend class HttpSession;
  // Exists from the upgrade until gone. `room` is null before a hello is accepted and again after
  // a refusal or the room's end.
  struct Member {
    Room* room = nullptr;
    RateLimit rate{kMessagesPerSecond, kMessageBurst};
    std::string address;
  };

  // Seconds since the server started, on a clock that never goes back. The rate limits rely on
  // that: they multiply the time passed by a rate, and start from time 0.
  double now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  }
  void accept();
  void serve_http(tcp::socket socket);
  void upgrade(tcp::socket socket, Request request, std::string address);
  bool from_proxy(const asio::ip::address& peer) const;
  ServerCounts counts() const;
  void hello(Connection c, Member& member, const ClientMessage& m, Outbox& out);
  void dispatch(const Outbox& out);
  void pump(Connection c);
  void keep_log(Room& room);
  void close_room(const std::string& code, std::string_view reason);
  void sweep();
  void stop();

  asio::io_context& io_;
  ServerOptions options_;
  std::ostream& err_;
  tcp::acceptor acceptor_;
  asio::signal_set signals_;
  asio::steady_timer sweep_timer_, stop_timer_;
  std::chrono::steady_clock::time_point started_;
  std::map<Connection, std::shared_ptr<WsSession>> sessions_;
  std::map<Connection, Member> members_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  struct Log {
    std::ofstream file;
    std::size_t written = 0;  // of the room's stream
  };
  // Holds only rooms that are being logged, so a missing entry means there is nothing to write.
  std::map<std::string, Log> logs_;
  JoinLimit joins_;
  // Kept in the form plain_address gives, the same as the peers they are compared with.
  std::vector<asio::ip::address> proxies_;
  ServerCounts counts_;  // the counters; rooms still open add theirs when asked
  std::unique_ptr<MetricsListener> metrics_;
  Connection next_id_ = 1;
  bool stopping_ = false;
};

// An address as one family writes it, an IPv4 client of an IPv6 socket as IPv4.
asio::ip::address plain_address(const asio::ip::address& a) {
  // A socket on "::" reports an IPv4 client as a mapped IPv6 address. Without this a proxy
  // configured by its IPv4 address would not be recognised.
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
  return a;
}

// One HTTP request: a WebSocket upgrade at any path (/ws, /ws/CODE, /CODE: the room's code comes
// in the hello), else a file of the browser build. From a trusted proxy, the PROXY header first.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(Server& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

  void start() {
    beast::error_code ec;
    const tcp::endpoint peer = stream_.socket().remote_endpoint(ec);
    if (ec) return;
    address_ = plain_address(peer.address()).to_string();
    // Set once for the PROXY header, the request and a plain reply together, so a client that
    // trickles bytes is still cut off after ten seconds.
    stream_.expires_after(std::chrono::seconds(10));
    if (!server_.from_proxy(plain_address(peer.address()))) return read_request();
    // Reads exactly the fixed part, so that no byte of the HTTP request is taken with it. The rest
    // of the header is read by its exact length for the same reason.
    asio::async_read(stream_, asio::buffer(proxy_header_.data(), kProxyHeaderStart),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->read_proxy_rest();
                     });
  }

 private:
  // A header that is not one is refused by closing: the proxy's log says why.
  void read_proxy_rest() {
    std::string error;
    const std::string_view start(proxy_header_.data(), kProxyHeaderStart);
    const std::optional<std::size_t> rest = proxy_header_rest(start, error);
    if (!rest) return;
    // The rest may be 0 for LOCAL, and the read then completes at once. It is at most
    // kMaxProxyHeaderRest, which proxy_header_rest has checked, so it fits the array.
    asio::async_read(stream_, asio::buffer(proxy_header_.data() + kProxyHeaderStart, *rest),
                     [self = shared_from_this(), rest](beast::error_code ec, std::size_t) {
                       if (ec) return;
                       std::string error;
                       const std::optional<std::string> client = read_proxy_header(
                           std::string_view(self->proxy_header_.data(), kProxyHeaderStart + *rest),
                           error);
                       if (!client) return;
                       // An empty text means LOCAL, and the peer's own address stays. Otherwise
                       // the address the proxy names replaces it, so that joins are limited per
                       // client and not per proxy.
                       if (!client->empty()) self->address_ = *client;
                       self->read_request();
                     });
  }

  void read_request() {
    parser_.emplace();
    parser_->header_limit(8192);
    parser_->body_limit(kMaxMessageBytes);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) self->answer(self->parser_->release());
                     });
  }

  void answer(Request request) {
    const std::string_view target(request.target().data(), request.target().size());
    if (websocket::is_upgrade(request)) {
      // The ten seconds for the request end here; WsSession::start sets the WebSocket's own
      // timeouts.
      stream_.expires_never();
      return server_.upgrade(stream_.release_socket(), std::move(request), address_);
    }
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return reply(http::status::method_not_allowed, "text/plain; charset=utf-8",
                   "GET or HEAD only\n", request);
    if (server_.options_.web_dir.empty()) {
      if (target == "/" || target.starts_with("/?"))
        return reply(http::status::ok, "text/html; charset=utf-8", std::string(no_web_page()),
                     request);
      return reply(http::status::not_found, "text/plain; charset=utf-8", "not found\n", request);
    }
    const std::optional<WebFile> file = find_web_file(server_.options_.web_dir, target);
    std::ostringstream body;
    // Inserting a buffer that gives no characters sets the failure bit on `body`, so a file that
    // was found but cannot be opened ends in the 404 below.
    if (file) body << std::ifstream(file->path, std::ios::binary).rdbuf();
    if (!file || !body)
      return reply(http::status::not_found, "text/plain; charset=utf-8", "not found\n", request);
    reply(http::status::ok, file->content_type, std::move(body).str(), request);
  }

  void reply(http::status status, std::string_view type, std::string body, const Request& request) {
    // Shared with the write's handler, because async_write only refers to the response and this
    // function returns before the write is done.
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::server, "velixor-server");
    response->set(http::field::content_type, std::string(type));
    response->keep_alive(false);
    response->body() = request.method() == http::verb::head ? std::string() : std::move(body);
    response->prepare_payload();
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code, std::size_t) {
                        beast::error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  Server& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::array<char, kProxyHeaderStart + kMaxProxyHeaderRest> proxy_header_{};
  std::string address_;  // the client's: the peer's, or the one its proxy names
};

void WsSession::start(Request request) {
  // The options come before async_accept because the handshake already runs under the first
  // timeout and its response carries the Server field. The `true` turns on the keep-alive pings,
  // so a client that answers them is not idle even when it sends nothing.
  ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(10), kIdleTimeout, true});
  ws_.read_message_max(kMaxMessageBytes);
  ws_.text(true);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& r) { r.set(http::field::server, "velixor-server"); }));
  // Kept until the handshake is done.
  request_ = std::move(request);
  ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->server_.gone(self->id_);
    self->open_ = true;
    // Something may have been queued during the handshake, such as the goodbye from stop, and
    // write_next held it back until open_ was set.
    self->write_next();
    self->read();
  });
}

void WsSession::read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      // A proper close is not a dropped connection. With closing_ set, the server began the ending
      // itself, or send has already counted it.
      if (ec != websocket::error::closed && !self->closing_) self->server_.dropped_connection();
      return self->server_.gone(self->id_);
    }
    const std::string text = beast::buffers_to_string(self->buffer_.data());
    // The text is a copy, so the buffer can be emptied for the next message before this one is
    // handled.
    self->buffer_.consume(self->buffer_.size());
    if (!self->ws_.got_text())
      self->server_.message(self->id_, "\x01");  // not text: refused as a malformed message
    else
      self->server_.message(self->id_, text);
    // Asked for only after the message is handled, so one client's messages are taken in order.
    self->read();
  });
}

void WsSession::send(std::string text) {
  if (closing_) return;
  // Counting the string object as well keeps many tiny messages from looking free: if it takes 32
  // bytes, a message of 68 counts as 100.
  const std::size_t cost = text.size() + sizeof(std::string);
  if (queue_.size() >= kMaxQueued || queued_bytes_ + cost > kMaxQueuedBytes) {
    // It reads nothing of what it is sent: let it go rather than hold the lot.
    closing_ = true;
    server_.dropped_connection();
    // Only the socket is closed. The pending read or handshake then fails and calls gone later;
    // erasing the session right here would pull it out from under dispatch or stop, which are
    // still going through their lists.
    beast::get_lowest_layer(ws_).socket().close();
    return;
  }
  server_.sent(text.size());
  queued_bytes_ += cost;
  queue_.push_back(std::move(text));
  write_next();
}

// What is queued still goes out, then the closing handshake follows. Calling it again changes
// nothing, since write_next does not start while a close is under way.
void WsSession::close_after_sends() {
  closing_ = true;
  write_next();
}

void WsSession::write_next() {
  // A stream allows one write at a time. Whoever calls during a write can leave, as its handler
  // calls write_next again.
  if (!open_ || writing_) return;
  if (queue_.empty()) {
    if (!closing_) return;
    // Never reset after this, so neither a write nor a second close can start.
    writing_ = true;
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    });
    return;
  }
  writing_ = true;
  ws_.async_write(asio::buffer(queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (ec) return;
                    // The size is read before the pop destroys the string. Then the next write
                    // starts, and drained may add more of a catch-up behind it.
                    self->queued_bytes_ -= self->queue_.front().size() + sizeof(std::string);
                    self->queue_.pop_front();
                    self->write_next();
                    self->server_.drained(self->id_);
                  });
}

// Checks the proxies, binds the game's port, then the metrics', and only then announces itself and
// starts accepting. On failure it writes one line to err_ and returns false, before on_listening
// is called.
bool Server::listen(std::ostream& out) {
  beast::error_code ec;
  for (const std::string& proxy : options_.proxy_from) {
    proxies_.push_back(plain_address(asio::ip::make_address(proxy, ec)));
    if (ec) {
      err_ << "velixor-server: '" << proxy << "' is not a proxy's address\n";
      return false;
    }
  }
  const asio::ip::address address = asio::ip::make_address(options_.bind, ec);
  if (ec) {
    err_ << "velixor-server: '" << options_.bind << "' is not an address to listen on\n";
    return false;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(options_.port));
  if (acceptor_.open(endpoint.protocol(), ec); !ec)
    if (acceptor_.set_option(asio::socket_base::reuse_address(true), ec); !ec)
      if (acceptor_.bind(endpoint, ec); !ec)
        acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    err_ << "velixor-server: cannot listen on " << options_.bind << " port " << options_.port
         << ": " << ec.message() << "\n";
    return false;
  }
  const tcp::endpoint bound = acceptor_.local_endpoint();
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  std::string error;
  const std::optional<ListenAddress> metrics = parse_listen_address(options_.metrics_bind, error);
  if (!metrics) {
    err_ << "velixor-server: --metrics-bind: " << error << "\n";
    return false;
  }
  if (!metrics->address.empty()) {
    metrics_ = std::make_unique<MetricsListener>(io_, [this] { return metrics_page(counts()); });
    if (!metrics_->listen(*metrics, err_)) {
      // Failing to get the metrics address ends the start only when the option was given
      // explicitly. Otherwise the server runs without metrics.
      if (options_.metrics_bind_given) return false;
      metrics_.reset();
    }
  }
  out << "velixor-server: listening on ws://" << host << ":" << bound.port() << std::endl;
  if (metrics_) out << "velixor-server: metrics on " << metrics_->url() << std::endl;
  if (options_.on_listening) {
    // The caller may be on another thread, so its stop only posts the work to this one. It refers
    // to the Server and must not be called after run_server has returned. In this case the
    // process's signals are left alone.
    options_.on_listening(bound.port(), [this] { asio::post(io_, [this] { stop(); }); });
  } else {
    signals_.add(SIGTERM);
    signals_.add(SIGINT);
    signals_.async_wait([this](beast::error_code ec, int) {
      if (!ec) stop();
    });
  }
  accept();
  sweep();
  return true;
}

void Server::accept() {
  acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
    // Closing the acceptor in stop completes the pending accept, and this ends the loop. Other
    // errors skip one connection and the loop goes on.
    if (stopping_) return;
    if (!ec) std::make_shared<HttpSession>(*this, std::move(socket))->start();
    accept();
  });
}

void Server::upgrade(tcp::socket socket, Request request, std::string address) {
  if (stopping_) return;
  const Connection id = next_id_++;
  members_[id].address = std::move(address);
  beast::error_code ec;
  // A relayed token is a small write that the other seat waits for: never held back for an
  // acknowledgement of the one before.
  socket.set_option(tcp::no_delay(true), ec);
  socket.set_option(asio::socket_base::send_buffer_size(kSendBufferBytes), ec);
  auto session = std::make_shared<WsSession>(*this, id, std::move(socket));
  sessions_[id] = session;
  session->start(std::move(request));
}

bool Server::from_proxy(const asio::ip::address& peer) const {
  return std::ranges::find(proxies_, peer) != proxies_.end();
}

ServerCounts Server::counts() const {
  // Starts from the totals of closed rooms and adds those of open ones. close_room adds a room's
  // figures to the totals as it erases it, so the sum does not fall: 5 from closed rooms and 2
  // from an open one stay 7 when that one closes.
  ServerCounts c = counts_;
  c.rooms = rooms_.size();
  c.connections = sessions_.size();
  for (const auto& [code, room] : rooms_) {
    c.seats += room->seats_here();
    c.watchers += room->watcher_count();
    c.refused_tokens += room->refused_tokens();
    c.desyncs += room->desynced() ? 1 : 0;
  }
  return c;
}

void Server::message(Connection c, std::string_view text) {
  ++counts_.messages_in;
  counts_.bytes_in += text.size();
  const auto m = members_.find(c);
  if (m == members_.end()) return;
  Outbox out;
  // Queues the reason with the close flag, then takes the client out of its room, whose news of
  // that goes into the same outbox.
  const auto refuse = [&](const std::string& why) {
    out.push_back({c, reason_message(ServerMessage::Kind::refused, why), true});
    if (m->second.room != nullptr) m->second.room->dropped(c, now(), out);
    m->second.room = nullptr;
  };
  std::string error;
  // Tested before the text is parsed, so that a flood costs little work.
  if (!m->second.rate.allow(now())) {
    refuse("too many messages");
  } else if (const std::optional<ClientMessage> read = read_client_message(text, error); !read) {
    refuse(error);
  } else if (m->second.room == nullptr) {
    hello(c, m->second, *read, out);
  } else {
    m->second.room->message(c, *read, now(), out);
  }
  // Taken before dispatch, which clears the member's pointer when the reply closes this
  // connection; the log and the check for the end still need the room. It is null after a refusal,
  // and then the sweep notices whether the room is over.
  Room* room = m->second.room;
  dispatch(out);
  if (room != nullptr) {
    keep_log(*room);
    if (room->over(now())) close_room(room->code(), "the room is closed");
  }
  // Starts the catch-up of a client that has just joined or begun to watch; from then on finished
  // writes keep it going.
  pump(c);
}

void Server::hello(Connection c, Member& member, const ClientMessage& m, Outbox& out) {
  const auto refuse = [&](const std::string& why) {
    out.push_back({c, reason_message(ServerMessage::Kind::refused, why), true});
  };
  if (m.kind != ClientMessage::Kind::hello) return refuse("the first message is a hello");
  if (m.version != options_.version)
    return refuse("velixor-server " + options_.version + " does not play with velixor " +
                  m.version);
  if (m.hello == Hello::create) {
    if (rooms_.size() >= options_.max_rooms)
      return refuse("the server has its " + std::to_string(options_.max_rooms) +
                    " rooms; try again later");
    std::string code;
    // With the instance "a" a code is "a-" and ten random characters, about 50 bits' worth.
    const std::string prefix = options_.instance.empty() ? "" : options_.instance + "-";
    do code = prefix + random_word(10);
    while (rooms_.contains(code));
    auto room = std::make_unique<Room>(code, std::array{random_word(16), random_word(16)});
    // The pointer stays good when the unique_ptr moves into rooms_ below. Nothing between may
    // return early, or the member would point at a destroyed room.
    member.room = room.get();
    room->create(c, out);
    if (!options_.log_dir.empty()) {
      Log& log = logs_[code];
      log.file.open(options_.log_dir + "/room-" + code + ".keys", std::ios::trunc);
      log.file << kRecordingHeader << "  # the stream of room " << code
               << " as velixor-server kept it\n";
      // Catches a failed open as well as a failed write. The room goes on without a log, and
      // keep_log then finds no entry for it.
      if (!log.file) {
        err_ << "velixor-server: cannot write the log of room " << code << " in "
             << options_.log_dir << "\n";
        logs_.erase(code);
      }
    }
    rooms_.emplace(code, std::move(room));
    return;
  }
  // Spent before the code is looked up, so a wrong guess costs as much as a right one. Watching
  // counts as well as joining, but creating a room does not.
  if (!joins_.allow(member.address, now()))
    return refuse("too many attempts to join from this address; wait a little");
  const auto found = rooms_.find(m.code);
  if (found == rooms_.end()) return refuse("there is no room " + m.code + " here");
  Room& room = *found->second;
  if (m.hello == Hello::join)
    room.join(c, m.seat_key, out);
  else
    room.watch(c, out);
  // The room may turn the client down, with its answer in `out`. has tells whether it was taken
  // in; if not, the pointer stays null.
  if (room.has(c)) member.room = &room;
}

void Server::dispatch(const Outbox& out) {
  for (const Outgoing& o : out) {
    const auto s = sessions_.find(o.to);
    if (s == sessions_.end()) continue;
    // The text goes first, because close_after_sends makes send ignore whatever comes later. An
    // empty text with the close flag only closes.
    if (!o.text.empty()) s->second->send(o.text);
    if (o.close) {
      s->second->close_after_sends();
      if (const auto m = members_.find(o.to); m != members_.end()) m->second.room = nullptr;
    }
  }
}

void Server::pump(Connection c) {
  const auto m = members_.find(c);
  const auto s = sessions_.find(c);
  if (m == members_.end() || s == sessions_.end() || m->second.room == nullptr) return;
  // Adds a chunk only below the low-water mark, so a catch-up leaves at most 15 + 64 = 79 messages
  // queued, far under kMaxQueued. It stops there until a finished write calls drained.
  while (m->second.room->catching_up(c) && s->second->queued() < kLowWater) {
    Outbox out;
    m->second.room->catch_up(c, kCatchUpChunk, out);
    dispatch(out);
  }
}

void Server::keep_log(Room& room) {
  const auto log = logs_.find(room.code());
  if (log == logs_.end()) return;
  const std::vector<std::string>& stream = room.stream();
  // `written` remembers how far the file has got, so each call adds only the new lines.
  for (; log->second.written < stream.size(); ++log->second.written) {
    // "tok SEAT TOKEN": the token, and its seat as a comment.
    const std::string& line = stream[log->second.written];
    // The search starts behind "tok ". For "tok 1 KEY" it finds the space at 5, and the file gets
    // "KEY  # 1".
    const std::size_t seat_end = line.find(' ', 4);
    log->second.file << line.substr(seat_end + 1) << "  # " << line.substr(4, seat_end - 4) << "\n";
  }
  log->second.file.flush();
}

void Server::close_room(const std::string& code, std::string_view reason) {
  const auto found = rooms_.find(code);
  if (found == rooms_.end()) return;
  Outbox out;
  found->second->close_all(reason, out);
  dispatch(out);
  keep_log(*found->second);
  // Taken over before the room is erased, or its figures would vanish from the metrics.
  counts_.refused_tokens += found->second->refused_tokens();
  counts_.desyncs += found->second->desynced() ? 1 : 0;
  // Without this, the next message from one of these connections would use a room that no longer
  // exists.
  for (auto& [c, member] : members_)
    if (member.room == found->second.get()) member.room = nullptr;
  logs_.erase(code);
  // Comes last, since the steps above still read the room.
  rooms_.erase(found);
}

void Server::gone(Connection c) {
  // Erased before the room is told, so that dispatch skips this connection. The calling handler
  // still holds the session.
  sessions_.erase(c);
  const auto m = members_.find(c);
  if (m != members_.end()) {
    if (Room* room = m->second.room) {
      Outbox out;
      room->dropped(c, now(), out);
      dispatch(out);
    }
    members_.erase(m);
  }
  // While stopping, the last connection to go ends run_server without waiting for the timer.
  if (stopping_ && sessions_.empty()) io_.stop();
}

void Server::sweep() {
  // The codes are collected first, because close_room erases from the map this loop walks through.
  std::vector<std::string> over;
  for (const auto& [code, room] : rooms_)
    if (room->over(now())) over.push_back(code);
  for (const std::string& code : over) close_room(code, "the room is closed");
  sweep_timer_.expires_after(std::chrono::seconds(1));
  sweep_timer_.async_wait([this](beast::error_code ec) {
    // The wait may have completed just before stop cancelled the timer; it then reports no error,
    // and stopping_ is what ends the sweeping.
    if (!ec && !stopping_) sweep();
  });
}

void Server::stop() {
  // Set first, so that a socket accepted or an upgrade read from now on is dropped.
  stopping_ = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  if (metrics_) metrics_->close();
  sweep_timer_.cancel();
  std::vector<std::string> codes;
  for (const auto& [code, room] : rooms_) codes.push_back(code);
  for (const std::string& code : codes) close_room(code, "the server is going away");
  for (auto& [c, session] : sessions_) {
    // A connection that close_room has already set to closing ignores this, so it is not told
    // twice.
    session->send(reason_message(ServerMessage::Kind::bye, "the server is going away"));
    session->close_after_sends();
  }
  if (sessions_.empty()) return io_.stop();
  // Whoever has not closed by then is not waited for.
  stop_timer_.expires_after(std::chrono::milliseconds(600));
  stop_timer_.async_wait([this](beast::error_code) { io_.stop(); });
}

}  // namespace

int run_server(const ServerOptions& options, std::ostream& out, std::ostream& err) {
  // Declared before the server, so it is destroyed after it: the server's sockets and timers need
  // their io_context until they are gone.
  asio::io_context io(1);
  Server server(io, options, err);
  if (!server.listen(out)) return 1;
  io.run();
  return 0;
}

}  // namespace vx
