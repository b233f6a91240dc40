// velixor-server's memory against clients that misbehave: one that stops reading is let go once
// what waits for it reaches its bound, and thousands of connections opened and dropped leave
// nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "support/server_process.h"

namespace {

using namespace server_test;

std::string room_code(const std::string& welcome) {
  return welcome.substr(13, welcome.find(' ', 13) - 13);
}

TEST(ServerMemory, AClientThatStopsReadingIsLetGoAndLeavesTheMemoryAsItWas) {
  ServerProcess server;
  ASSERT_FALSE(server.port.empty()) << server.line;
  Client creator(server.port);
  creator.send("hello " VELIXOR_VERSION " create");
  const std::string welcome = creator.next();
  ASSERT_TRUE(welcome.starts_with("welcome left ")) << welcome;
  // A watcher with a small buffer of its own, which the server's relays fill at once.
  Client reader(server.port, {}, "/ws", 4096);
  reader.send("hello " VELIXOR_VERSION " watch " + room_code(welcome));
  ASSERT_TRUE(reader.next().starts_with("welcome watcher "));
  ASSERT_EQ(reader.next(), "live");
  // Past the title to the left player's name, whose reads take any number of letters.
  creator.send("tok left start:09:00:00.000000");
  creator.send("tok left Space");
  creator.send("tok left \"A\"");
  // Refused, once all of the above has been played.
  creator.send("tok right Enter");
  ASSERT_TRUE(creator.next().starts_with("refused "));
  const long before = server.resident_kib();

  // Each relayed as it is to the watcher, which reads none of them until the end: about 4 MB.
  const std::string letters = "tok left \"" + std::string(4000, 'A') + "\"";
  for (int i = 0; i < 990; ++i) creator.send(letters);
  creator.send("tok right Enter");
  ASSERT_TRUE(creator.next().starts_with("refused "));
  // What reached it before it was let go, and no more.
  int read = 0;
  while (read < 990 && !reader.next().empty()) ++read;
  EXPECT_LT(read, 500) << "the watcher was not let go";
  creator.send("leave");  // the room's last player: the room goes
  EXPECT_EQ(creator.next(), "");
  std::this_thread::sleep_for(1500ms);
  const long after = server.resident_kib();
  EXPECT_LT(after, before + before / 10) << "KiB before " << before << ", after " << after;
}

TEST(ServerMemory, TenThousandConnectionsOpenedAndDroppedLeaveTheMemoryAsItWas) {
  ServerProcess server;
  ASSERT_FALSE(server.port.empty()) << server.line;
  // A hundred at a time: half of them only open and drop, half make a room and leave it.
  const auto batch = [&] {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 100; ++i) {
      clients.push_back(std::make_unique<Client>(server.port));
      if (i % 2 == 1) clients.back()->send("hello " VELIXOR_VERSION " create");
    }
    for (int i = 1; i < 100; i += 2) {
      ASSERT_TRUE(clients[i]->next().starts_with("welcome left "));
      clients[i]->send("leave");
    }
  };
  for (int warm = 0; warm < 5; ++warm) batch();
  const long before = server.resident_kib();
  for (int round = 0; round < 100; ++round) batch();
  // The last of them noticed gone.
  std::this_thread::sleep_for(200ms);
  const long after = server.resident_kib();
  EXPECT_LT(after, before + before / 10) << "KiB before " << before << ", after " << after;
}

}  // namespace
