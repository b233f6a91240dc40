// velixor-server as a process on a loopback port of its own choosing: the listening line, the
// page at /, a room made and joined over WebSocket, and SIGTERM, which everyone hears of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// The server started with --port 0, and the port its listening line names.
struct ServerProcess {
  pid_t pid = -1;
  int out = -1;
  std::string line;
  std::string port;

  explicit ServerProcess(const char* program = VELIXOR_SERVER) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execl(program, program, "--port", "0", static_cast<char*>(nullptr));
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

  explicit Client(const std::string& port) {
    tcp::resolver resolver(io);
    beast::get_lowest_layer(ws).expires_after(5s);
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

std::string get(const std::string& port, const std::string& target, int& status) {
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

TEST(ServerProcess, ListensServesAPageMakesRoomsAndEndsOnSigterm) {
  ServerProcess server;
  ASSERT_TRUE(server.line.starts_with("velixor-server: listening on ws://127.0.0.1:"))
      << server.line;
  ASSERT_FALSE(server.port.empty());

  int status = 0;
  EXPECT_NE(get(server.port, "/", status).find("velixor-server"), std::string::npos);
  EXPECT_EQ(status, 200);
  get(server.port, "/../etc/passwd", status);
  EXPECT_EQ(status, 404);

  Client creator(server.port);
  creator.send("hello " VELIXOR_VERSION " create");
  const std::string welcome = creator.next();
  ASSERT_TRUE(welcome.starts_with("welcome left ")) << welcome;
  const std::string code = welcome.substr(13, welcome.find(' ', 13) - 13);
  EXPECT_GE(code.size(), 6u);

  Client joiner(server.port);
  joiner.send("hello " VELIXOR_VERSION " join " + code);
  EXPECT_TRUE(joiner.next().starts_with("welcome right " + code + " "));
  EXPECT_EQ(joiner.next(), "live");
  EXPECT_EQ(creator.next(), "peer right here");

  // The stream's first token, relayed; one out of turn, refused to its sender only.
  creator.send("tok left start:09:00:00.000000");
  EXPECT_EQ(joiner.next(), "tok left start:09:00:00.000000");
  joiner.send("tok right Space");
  EXPECT_TRUE(joiner.next().starts_with("refused ")) << "a token out of turn";

  Client stranger(server.port);
  stranger.send("hello 9.9.9 create");
  EXPECT_EQ(stranger.next(),
            "refused velixor-server " VELIXOR_VERSION " does not play with velixor 9.9.9");
  Client guesser(server.port);
  guesser.send("hello " VELIXOR_VERSION " watch NOSUCHROOM");
  EXPECT_TRUE(guesser.next().starts_with("refused ")) << "no such room";

  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(server.pid, SIGTERM), 0);
  EXPECT_EQ(creator.next(), "bye the server is going away");
  EXPECT_EQ(joiner.next(), "bye the server is going away");
  const std::optional<int> end = server.wait_end(1000ms);
  ASSERT_TRUE(end) << "still running a second after SIGTERM";
  EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 0);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 1000ms);
}

}  // namespace
