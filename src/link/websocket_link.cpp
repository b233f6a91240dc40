/*
 * Runs a WebSocket client on a thread of its own and lets the game use it through plain calls.
 * WebSocketLink is the game's side; Connection is the network's side, a chain of asynchronous
 * steps in which each completion starts the next. Outgoing lines are posted to the network thread,
 * and incoming ones wait in the inbox of Shared, whose mutex guards everything the two threads
 * have in common. Once the connection ends, messages already received can still be taken before
 * the link reports itself closed.
 */
#include "link/websocket_link.h"

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <variant>

#include "net/protocol.h"

namespace vx {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// One deadline for the TCP connection and the TLS handshake together: it is set in connect() and
// lifted in handshake(). Finding the host's address comes before it and is not counted.
constexpr auto kConnectTimeout = std::chrono::seconds(10);

using PlainSocket = websocket::stream<beast::tcp_stream>;
using SecureSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

}  // namespace

// The socket and what it does, all on the network thread: connect, the TLS and WebSocket
// handshakes, then one read always waiting and the outgoing lines written one at a time.
class WebSocketLink::Connection : public std::enable_shared_from_this<Connection> {
 public:
  // Throws when the certificate file cannot be loaded, which the constructor of WebSocketLink
  // turns into a closed link. Nothing asynchronous starts here, since shared_from_this() needs a
  // shared_ptr that already owns the object; that is left to start().
  Connection(const ServerAddress& address, const std::string& ca_file,
             std::shared_ptr<Shared> shared)
      : address_(address),
        shared_(std::move(shared)),
        resolver_(io_),
        tls_(asio::ssl::context::tls_client) {
    if (address_.tls) {
      tls_.set_default_verify_paths();
      // The file adds to the system's authorities and does not replace them.
      if (!ca_file.empty()) tls_.load_verify_file(ca_file);
      tls_.set_verify_mode(asio::ssl::verify_peer);
      socket_.emplace<SecureSocket>(io_, tls_);
    } else {
      socket_.emplace<PlainSocket>(io_);
    }
  }

  void run() { io_.run(); }

  // Only queues the first step; its handler runs once run() is called. Each handler holds a
  // shared_ptr to the connection, so the object outlives the operation it waits for.
  void start() {
    resolver_.async_resolve(
        address_.host, address_.port,
        [self = shared_from_this()](beast::error_code ec, const tcp::resolver::results_type& r) {
          if (ec) return self->fail("cannot find the server", ec);
          self->connect(r);
        });
  }

  // Called from the game's thread, so it only posts: outbox_ and the flags are touched on the
  // network thread alone. A line sent before the handshake is done stays in the outbox until the
  // handshake's handler starts the writing.
  void send(std::string line) {
    asio::post(io_, [self = shared_from_this(), line = std::move(line)]() mutable {
      self->outbox_.push_back(std::move(line));
      if (self->open_) self->write_next();
    });
  }

  // A clean close once every line queued has gone; the thread ends when the server has
  // answered it, or the owner stops it a second later.
  void close() {
    // Posted like the lines, so it runs after those sent before it. A connection not yet open ends
    // at once and its queued lines are dropped.
    asio::post(io_, [self = shared_from_this()] {
      self->closing_ = true;
      if (!self->open_) return self->finish();
      self->write_next();
    });
  }
  // Called straight from the owner's thread, without a post: an io_context may be stopped from
  // another thread.
  void stop() { io_.stop(); }

 private:
  void connect(const tcp::resolver::results_type& results) {
    with_socket([&](auto& ws) {
      beast::get_lowest_layer(ws).expires_after(kConnectTimeout);
      beast::get_lowest_layer(ws).async_connect(
          results, [self = shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return self->fail("cannot connect", ec);
            self->secure();
          });
    });
  }

  void secure() {
    // A plain socket has no TLS layer, so it goes straight to the WebSocket handshake.
    auto* ws = std::get_if<SecureSocket>(&socket_);
    if (ws == nullptr) return handshake();
    // The certificate must name the host the URL names. OpenSSL checks it itself, so a refusal
    // says which check failed (a name or an address that does not match, an unknown issuer).
    SSL* ssl = ws->next_layer().native_handle();
    beast::error_code not_an_address;
    // Parsed only to learn whether the host is an address; the value is not used. A name is sent
    // to the server (SNI) and checked as a name, while an address is checked against the
    // certificate's addresses, as SNI carries names only.
    asio::ip::make_address(address_.host, not_an_address);
    if (not_an_address) {
      SSL_set_tlsext_host_name(ssl, address_.host.c_str());
      SSL_set1_host(ssl, address_.host.c_str());
    } else {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), address_.host.c_str());
    }
    ws->next_layer().async_handshake(asio::ssl::stream_base::client,
                                     [self = shared_from_this()](beast::error_code ec) {
                                       if (ec) return self->refuse_certificate(ec);
                                       self->handshake();
                                     });
  }

  // The error code tells only that the handshake failed; OpenSSL's verdict tells why. When the
  // verdict is good the cause lies elsewhere, and the error is reported as it came. The hint about
  // --ca is added just for verdicts that an unknown authority gives.
  void refuse_certificate(const beast::error_code& ec) {
    auto& ws = std::get<SecureSocket>(socket_);
    const long verdict = SSL_get_verify_result(ws.next_layer().native_handle());
    if (verdict == X509_V_OK) return fail("the TLS handshake failed", ec);
    fail_with("the server's certificate is refused (" + address_.text() +
              "): " + X509_verify_cert_error_string(verdict) +
              (verdict == X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY ||
                       verdict == X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT ||
                       verdict == X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
                   ? "; --ca FILE trusts the authority that signed it"
                   : ""));
  }

  void handshake() {
    with_socket([&](auto& ws) {
      // From here the WebSocket stream keeps its own timeouts. The connect deadline must be
      // lifted, or it would cut a working connection ten seconds after it was set.
      beast::get_lowest_layer(ws).expires_never();
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
      // A longer message makes the read fail, which ends the connection.
      ws.read_message_max(kMaxMessageBytes);
      ws.text(true);
      ws.async_handshake(address_.host, address_.path,
                         [self = shared_from_this()](beast::error_code ec) {
                           if (ec) return self->fail("the WebSocket handshake failed", ec);
                           // Set before the loops start, so that later sends write at once;
                           // write_next() then sends what was queued while connecting.
                           self->open_ = true;
                           self->read_next();
                           self->write_next();
                         });
    });
  }

  void read_next() {
    with_socket([&](auto& ws) {
      ws.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->fail("the connection was lost", ec);
        {
          std::lock_guard lock(self->shared_->mutex);
          self->shared_->inbox.push_back(beast::buffers_to_string(self->buffer_.data()));
          // The callback runs on the network thread with the mutex held, so it must not call
          // receive(), closed() or another method that takes the mutex.
          if (self->shared_->wake) self->shared_->wake();
        }
        self->shared_->changed.notify_all();
        // async_read appends to the buffer, so without this the next message would begin with the
        // text of this one.
        self->buffer_.consume(self->buffer_.size());
        self->read_next();
      });
    });
  }

  // Only one write may be under way on the stream. If a second line is sent while the first is
  // being written, the call for it returns here, and the first one's completion handler comes back
  // to write it.
  void write_next() {
    if (writing_) return;
    if (outbox_.empty()) {
      if (closing_) {
        // Never reset, so no line can be written after the close has begun.
        writing_ = true;
        with_socket([&](auto& ws) {
          ws.async_close(websocket::close_code::normal,
                         [self = shared_from_this()](beast::error_code) { self->finish(); });
        });
      }
      return;
    }
    writing_ = true;
    with_socket([&](auto& ws) {
      // The write reads from the string in the deque, so the line is removed only when it has
      // completed. Lines pushed at the back meanwhile do not move it.
      ws.async_write(asio::buffer(outbox_.front()),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       self->writing_ = false;
                       if (ec) return self->fail("the connection was lost", ec);
                       self->outbox_.pop_front();
                       self->write_next();
                     });
    });
  }

  void fail(const std::string& what, const beast::error_code& ec) {
    // An end is clean when the server closed properly or the owner asked for it; then no reason is
    // kept.
    const bool clean = ec == websocket::error::closed || closing_;
    fail_with(clean ? "" : what + " (" + address_.text() + "): " + ec.message());
  }

  // Ends the connection; `reason` is kept unless one already is or the end is clean (empty).
  void fail_with(const std::string& reason) {
    {
      std::lock_guard lock(shared_->mutex);
      // finish() closes the socket, which makes other waiting operations fail and come here in
      // turn; by then ended is set, so the first reason stands.
      if (!shared_->ended && !reason.empty()) shared_->reason = reason;
    }
    finish();
  }

  // May run more than once, as each waiting operation can end here; repeating it leaves the same
  // state. Closing the socket cancels the operations still waiting on it.
  void finish() {
    {
      std::lock_guard lock(shared_->mutex);
      shared_->ended = true;
      if (shared_->wake) shared_->wake();
    }
    shared_->changed.notify_all();
    open_ = false;
    // Passed so that a failing close does not throw out of a handler.
    beast::error_code ignored;
    with_socket([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ignored); });
  }

  // The socket is made once, plain or secure, before anything uses it.
  template <class F>
  void with_socket(F&& f) {
    if (auto* plain = std::get_if<PlainSocket>(&socket_)) return f(*plain);
    if (auto* secure = std::get_if<SecureSocket>(&socket_)) f(*secure);
  }

  ServerAddress address_;
  std::shared_ptr<Shared> shared_;
  // Declared before the resolver and the socket, which are built on it and must be destroyed
  // first; the same holds for tls_ and the socket.
  asio::io_context io_;
  tcp::resolver resolver_;
  asio::ssl::context tls_;
  std::variant<std::monostate, PlainSocket, SecureSocket> socket_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
};

WebSocketLink::WebSocketLink(const ServerAddress& address, const std::string& ca_file)
    : shared_(std::make_shared<Shared>()) {
  // On failure connection_ stays null and no thread starts; the link then acts as one already
  // closed, with its reason.
  try {
    connection_ = std::make_shared<Connection>(address, ca_file, shared_);
  } catch (const std::exception& e) {
    shared_->ended = true;
    shared_->reason = "cannot use the certificate file '" + ca_file + "': " + e.what();
    return;
  }
  // Must come before the thread: run() returns at once when it finds no work.
  connection_->start();
  thread_ = std::thread([connection = connection_] { connection->run(); });
}

// Asks for a clean close, gives it up to a second, then stops the network whatever its state. The
// join must follow, since destroying a running std::thread ends the program.
WebSocketLink::~WebSocketLink() {
  if (!connection_) return;
  connection_->close();
  {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return shared_->ended; });
  }
  connection_->stop();
  thread_.join();
}

// Returns before the line is written; a failure shows later through closed() and close_reason().
void WebSocketLink::send(const std::string& line) {
  if (connection_) connection_->send(line);
}

std::optional<std::string> WebSocketLink::receive() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->inbox.empty()) return std::nullopt;
  std::string line = std::move(shared_->inbox.front());
  shared_->inbox.pop_front();
  return line;
}

void WebSocketLink::wait(double seconds) {
  std::unique_lock lock(shared_->mutex);
  // The condition is tested before sleeping, so a message already waiting or an ended connection
  // returns at once.
  shared_->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                            [&] { return !shared_->inbox.empty() || shared_->ended; });
}

// With two messages still in the inbox when the server closes, this stays false until both have
// been received.
bool WebSocketLink::closed() {
  std::lock_guard lock(shared_->mutex);
  return shared_->ended && shared_->inbox.empty();
}

// Called for later messages and for the end; what arrived before it was set does not trigger it.
void WebSocketLink::on_arrival(std::function<void()> wake) {
  std::lock_guard lock(shared_->mutex);
  shared_->wake = std::move(wake);
}

// Empty while the connection is up and after a clean end. The reason is stored before ended is
// set, so it is final once closed() is true.
std::string WebSocketLink::close_reason() {
  std::lock_guard lock(shared_->mutex);
  return shared_->reason;
}

}  // namespace vx
