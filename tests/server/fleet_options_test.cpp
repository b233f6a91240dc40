// velixor-server's options for running several behind a proxy: --instance in the room codes,
// /healthz and /metrics on their own port and never on the game's, and the PROXY header taken
// only from --proxy-from, whose client address the per-address limits then see.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/server_process.h"

namespace {

using namespace server_test;

// A PROXY v2 header naming the IPv4 client A.B.C.D.
std::string proxy_header(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  // The explicit length keeps the NUL inside the signature from ending the string. After the 12
  // signature bytes come version 2 with the PROXY command (0x21), TCP over IPv4 (0x11) and the
  // length of what follows, 0x000c.
  std::string h("\r\n\r\n\0\r\nQUIT\n\x21\x11\x00\x0c", 16);
  const unsigned char block[] = {a, b, c, d, 127, 0, 0, 1, 0x1f, 0x90, 0x21, 0xca};
  for (unsigned char byte : block) h += static_cast<char>(byte);
  return h;
}

// The third word of a welcome. Searching from 8, past "welcome ", finds the space after the seat:
// in "welcome left CODE ..." that is 12, so the code starts at 13.
std::string welcome_code(const std::string& welcome) {
  const std::size_t start = welcome.find(' ', 8) + 1;
  return welcome.substr(start, welcome.find(' ', start) - start);
}

TEST(FleetOptions, RefusesBadValuesInOneLine) {
  const std::vector<std::vector<std::string>> refused = {
      {"--instance", "a-b"},
      {"--instance", ""},
      {"--instance", std::string(33, 'a')},
      {"--metrics-bind", "9650"},
      {"--metrics-bind", "127.0.0.1:99999"},
      {"--metrics-bind", "localhost:x"},
      {"--proxy-from"},
  };
  for (std::vector<std::string> args : refused) {
    args.insert(args.begin(), VELIXOR_SERVER);
    // execv needs a null at the end of the list. The pointers lead into the strings of args, which
    // must stay unchanged until then.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child closes its output to keep the server's messages out of the test's. If execv fails,
    // 127 cannot pass for the expected 2, and _exit skips the exit handlers and buffers copied
    // from the parent.
    if (pid == 0) {
      ::close(1);
      ::close(2);
      ::execv(VELIXOR_SERVER, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args[1] << " " << args.back();
  }
  // Values of the right form that cannot be used end it at start.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--proxy-from", "not-an-address"}, {"--metrics-bind", "no-such-host:9650"}}) {
    // Here the status is 1, not the 2 of a malformed value, and no listening line may come first.
    ServerProcess server(VELIXOR_SERVER, args);
    EXPECT_EQ(server.line, "");
    const std::optional<int> end = server.wait_end(2000ms);
    ASSERT_TRUE(end) << args[1];
    EXPECT_TRUE(WIFEXITED(*end) && WEXITSTATUS(*end) == 1) << args[1];
  }
}

TEST(FleetOptions, RoomCodesNameTheInstanceAndFiguresAreOnTheMetricsPortOnly) {
  // Port 0 lets the system choose a free port, so the test has to learn the number from the
  // server's output.
  ServerProcess server(VELIXOR_SERVER, {"--instance", "east2", "--metrics-bind", "127.0.0.1:0"});
  ASSERT_FALSE(server.port.empty()) << server.line;
  server.read_metrics_line();
  ASSERT_FALSE(server.metrics_port.empty());

  Client creator(server.port);
  creator.send("hello " VELIXOR_VERSION " create");
  const std::string code = welcome_code(creator.next());
  EXPECT_TRUE(code.starts_with("east2-")) << code;
  Client watcher(server.port, {}, "/ws/" + code);
  watcher.send("hello " VELIXOR_VERSION " watch " + code);
  EXPECT_TRUE(watcher.next().starts_with("welcome watcher " + code));
  // The creator sits on the left, so this token is refused and counted below. Waiting for the
  // reply also makes sure the server has handled it before the figures are read.
  creator.send("tok right Space");
  EXPECT_TRUE(creator.next().starts_with("refused ")) << "a token for the other seat";

  int status = 0;
  EXPECT_EQ(get(server.metrics_port, "/healthz", status), "ok\n");
  EXPECT_EQ(status, 200);
  const std::string page = get(server.metrics_port, "/metrics", status);
  EXPECT_EQ(status, 200);
  // Three messages: two hellos and the refused token. The newline after each number keeps 1 from
  // matching 10.
  for (const char* line :
       {"# TYPE velixor_rooms gauge\nvelixor_rooms 1\n", "velixor_seats 1\n",
        "velixor_watchers 1\n", "velixor_connections 2\n",
        "# TYPE velixor_refused_tokens_total counter\nvelixor_refused_tokens_total 1\n",
        "# TYPE velixor_messages_received_total counter\nvelixor_messages_received_total 3\n",
        "velixor_desyncs_total 0\n", "# HELP velixor_dropped_connections_total "})
    EXPECT_NE(page.find(line), std::string::npos) << line << " in\n" << page;
  get(server.metrics_port, "/", status);
  EXPECT_EQ(status, 404);
  for (const char* target : {"/metrics", "/healthz"}) {
    get(server.port, target, status);
    EXPECT_EQ(status, 404) << target << " on the game's port";
  }
}

TEST(FleetOptions, APeerOfProxyFromNamesItsClientsAndNoOtherPeerMaySendAHeader) {
  ServerProcess proxied(VELIXOR_SERVER, {"--proxy-from", "127.0.0.1", "--metrics-bind", "off"});
  ASSERT_FALSE(proxied.port.empty()) << proxied.line;
  EXPECT_FALSE(Client(proxied.port).open) << "a trusted peer without a header";
  // The last length byte becomes 'x', 0x78, so the header claims 120 bytes of addresses instead of
  // 12.
  EXPECT_FALSE(Client(proxied.port, proxy_header(1, 2, 3, 4).substr(0, 15) + "x").open);
  // Join attempts are limited per address: the header's, not the proxy's.
  for (int i = 0; i < 10; ++i) {
    // Each attempt is a new connection, so the count has to outlive connections; ten get the
    // ordinary answer and the eleventh is turned away.
    Client guesser(proxied.port, proxy_header(203, 0, 113, 7));
    ASSERT_TRUE(guesser.open);
    guesser.send("hello " VELIXOR_VERSION " join NOSUCHROOM");
    EXPECT_EQ(guesser.next(), "refused there is no room NOSUCHROOM here");
  }
  Client limited(proxied.port, proxy_header(203, 0, 113, 7));
  limited.send("hello " VELIXOR_VERSION " join NOSUCHROOM");
  EXPECT_EQ(limited.next(), "refused too many attempts to join from this address; wait a little");
  Client other(proxied.port, proxy_header(198, 51, 100, 5));
  other.send("hello " VELIXOR_VERSION " join NOSUCHROOM");
  EXPECT_EQ(other.next(), "refused there is no room NOSUCHROOM here");

  // Without --proxy-from the same header closes the door, and a plain connection is the one that
  // opens.
  ServerProcess direct;
  ASSERT_FALSE(direct.port.empty());
  EXPECT_FALSE(Client(direct.port, proxy_header(203, 0, 113, 7)).open);
  EXPECT_TRUE(Client(direct.port).open);
}

}  // namespace
