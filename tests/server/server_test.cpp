// velixor-server as a process on a loopback port of its own choosing: the listening line, the
// page at /, a room made and joined over WebSocket, and SIGTERM, which everyone hears of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/server_process.h"

namespace {

using namespace server_test;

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
