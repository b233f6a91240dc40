/*
 * Plays a replay run as one seat of an online game. The constructor works out the server's
 * address, says hello over the link and keeps the seat and code it is given. The game must then be
 * built on host(), and run() makes the client for that game, plays it and takes the client down
 * again. A bad code, a bad address or a failed hello is thrown as OnlineRefused.
 */
#include "online_replay.h"

#include "link/server_address.h"
#include "link/websocket_link.h"
#include "net/online_client.h"
#include "net/online_hello.h"
#include "net/online_host.h"

namespace vx {

struct OnlineReplay::Parts {
  Parts(const ServerAddress& address, const std::string& ca, HeadlessHost& headless)
      : link(address, ca), online(headless) {}
  WebSocketLink link;
  OnlineHost online;
  OnlineSetup setup;
  // Made by run() from the members above. Members are destroyed in reverse order, so a client
  // still present goes before its link and host.
  std::unique_ptr<OnlineClient> client;
  std::ostream* err = nullptr;
};

OnlineReplay::OnlineReplay(const OnlineReplayChoice& choice, HeadlessHost& host,
                           double start_of_day, std::ostream& out, std::ostream& err) {
  std::string room = choice.room;
  std::string server = choice.server;
  // Comes before the default below, so that a server named in the room's address is not replaced
  // by it.
  split_room_address(room, server);
  if (server.empty()) server = "ws://127.0.0.1:" + std::to_string(kDefaultServerPort) + "/";
  // A creator has no code to check yet: it learns it from the welcome.
  if (choice.kind != OnlineReplayChoice::Kind::create && !is_room_code(room))
    throw OnlineRefused("'" + room + "' is not a room's code");
  std::string error;
  std::optional<ServerAddress> address = parse_server_address(server, error);
  if (!address) throw OnlineRefused(error);
  if (choice.kind != OnlineReplayChoice::Kind::create) put_room_in_path(*address, room);
  parts_ = std::make_unique<Parts>(*address, choice.ca, host);
  ClientMessage hello;
  hello.kind = ClientMessage::Kind::hello;
  hello.version = VELIXOR_VERSION;
  hello.hello = choice.kind == OnlineReplayChoice::Kind::create ? Hello::create
                : choice.kind == OnlineReplayChoice::Kind::join ? Hello::join
                                                                : Hello::watch;
  hello.code = room;
  const std::optional<Welcome> welcome = say_hello(parts_->link, hello, choice.timeout, error);
  if (!welcome) throw OnlineRefused(error);
  if (hello.hello == Hello::create) {
    out << "sala: " << welcome->code << "\n";
    // Flushed at once, so that whoever reads this output has the code while the run still goes on.
    out.flush();
  }
  OnlineSetup& setup = parts_->setup;
  setup.seat = welcome->seat;
  setup.code = welcome->code;
  setup.catching_up = hello.hello != Hello::create;
  if (hello.hello == Hello::create) setup.start_of_day = start_of_day;
  setup.keys_wait_for_own_reads = true;
  setup.human_pace = false;
  setup.give_up_seconds = choice.timeout;
  setup.program = "velixor-replay";
  // Only the address is kept, so the stream must still exist when run() is called.
  parts_->err = &err;
}

OnlineReplay::~OnlineReplay() = default;

Host& OnlineReplay::host() {
  return parts_->online;
}

RunEnd OnlineReplay::run(Game& g, bool& fault) {
  parts_->client =
      std::make_unique<OnlineClient>(g, parts_->online, parts_->link, parts_->setup, *parts_->err);
  fault = false;
  // Stays so when the online game ends by an exception, which skips the assignment from
  // run_to_end.
  RunEnd end = RunEnd::program;
  try {
    end = run_to_end(g);
  } catch (const OnlineEnded& e) {
    if (!e.told) *parts_->err << "velixor-replay: " << e.why << "\n";
    fault = e.fault;
  }
  parts_->client->leave();
  // The client holds the game's keyboard and screen: it goes before the game does.
  parts_->client.reset();
  return end;
}

}  // namespace vx
