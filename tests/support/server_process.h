// velixor-server as a process for the tests: started with --port 0, the lines it prints at
// start, and clients of its WebSocket and HTTP, every wait bounded.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace server_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// The server started with --port 0 and `args`, the port its listening line names, and the
// metrics' port when it prints one.
struct ServerProcess {
  pid_t pid = -1;
  int out = -1;
  std::string line;
  std::string port;
  std::string metrics_port;

  explicit ServerProcess(const char* program = VELIXOR_SERVER,
                         std::vector<std::string> args = {"--metrics-bind", "off"}) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    args.insert(args.begin(), {program, "--port", "0"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
    line = read_line();
    port = after_colon(line);
  }
  ~ServerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // One line of its output, within a few seconds.
  std::string read_line() {
    std::string text;
    pollfd p{out, POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 5000) == 1 && ::read(out, &c, 1) == 1 && c != '\n') text += c;
    return text;
  }
  // Its resident set in KiB (VmRSS), 0 once it has gone.
  long resident_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
  }
  // The metrics' line, after the listening line.
  void read_metrics_line() {
    const std::string text = read_line();
    const std::size_t slash = text.rfind('/');
    metrics_port = after_colon(text.substr(0, slash == std::string::npos ? 0 : slash));
  }
  // The exit status once it has ended, if within `limit`.
  std::optional<int> wait_end(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
  }

 private:
  static std::string after_colon(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    return colon == std::string::npos ? std::string() : text.substr(colon + 1);
  }
};

// A client of the server's WebSocket, every wait bounded. `before` is written on the connection
// ahead of the handshake (a proxy's header); a handshake that fails leaves `open` false.
// receive_buffer: the system's buffer for what comes in, when not its default (a client that
// reads slowly fills a small one soon).
struct Client {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};
  bool open = false;

  explicit Client(const std::string& port, const std::string& before = {},
                  const std::string& path = "/ws", int receive_buffer = 0) {
    tcp::resolver resolver(io);
    beast::get_lowest_layer(ws).expires_after(5s);
    if (receive_buffer > 0) {
      beast::get_lowest_layer(ws).socket().open(tcp::v4());
      beast::get_lowest_layer(ws).socket().set_option(
          asio::socket_base::receive_buffer_size(receive_buffer));
    }
    beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", port));
    if (!before.empty()) asio::write(beast::get_lowest_layer(ws), asio::buffer(before));
    beast::error_code ec;
    ws.handshake("127.0.0.1:" + port, path, ec);
    open = !ec;
    beast::get_lowest_layer(ws).expires_never();
  }
  void send(const std::string& text) { ws.write(asio::buffer(text)); }
  // The next message, or "" when none came in time or the connection ended.
  std::string next() {
    beast::flat_buffer buffer;
    bool done = false;
    beast::error_code error;
    ws.async_read(buffer, [&](beast::error_code ec, std::size_t) {
      done = true;
      error = ec;
    });
    io.restart();
    io.run_for(3s);
    if (!done) {
      beast::get_lowest_layer(ws).cancel();
      io.restart();
      io.run_for(1s);
      return "";
    }
    return error ? "" : beast::buffers_to_string(buffer.data());
  }
};

inline std::string get(const std::string& port, const std::string& target, int& status) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.expires_after(5s);
  stream.connect(tcp::resolver(io).resolve("127.0.0.1", port));
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  status = response.result_int();
  return response.body();
}

}  // namespace server_test
