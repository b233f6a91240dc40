// velixor-server as a process for the tests: started on a loopback port of its own choosing,
// and a WebSocket client of it whose every wait is bounded.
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
#include <boost/beast/websocket.hpp>

namespace server_test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// The server started with --port 0, and the port its listening line names.
struct ServerProcess {
  pid_t pid = -1;
  int out = -1;
  std::string line;
  std::string port;

  explicit ServerProcess(std::vector<std::string> args = {}, const char* program = VELIXOR_SERVER) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      args.insert(args.begin(), {program, "--port", "0"});
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
    // One line, within a few seconds.
    pollfd p{out, POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 5000) == 1 && ::read(out, &c, 1) == 1 && c != '\n') line += c;
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) port = line.substr(colon + 1);
  }
  ~ServerProcess() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // Its resident set in KiB (VmRSS), 0 once it has gone.
  long resident_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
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
};

// A client of the server's WebSocket, every wait bounded.
struct Client {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};

  // receive_buffer: the system's buffer for what comes in, when not its default (a client that
  // reads slowly fills a small one soon).
  explicit Client(const std::string& port, int receive_buffer = 0) {
    tcp::resolver resolver(io);
    beast::get_lowest_layer(ws).expires_after(5s);
    if (receive_buffer > 0) {
      beast::get_lowest_layer(ws).socket().open(tcp::v4());
      beast::get_lowest_layer(ws).socket().set_option(
          asio::socket_base::receive_buffer_size(receive_buffer));
    }
    beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", port));
    ws.handshake("127.0.0.1:" + port, "/ws");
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

}  // namespace server_test
