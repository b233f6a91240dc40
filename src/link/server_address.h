// Where an online game's server is: ws://HOST[:PORT][/PATH] or wss://..., split by hand (the
// Boost of Debian's release has no URL parser); IPv6 hosts go in brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

struct ServerAddress {
  bool tls = false;
  std::string host;
  std::string port;
  std::string path = "/";
  std::string text() const;  // the URL again, for messages
};

// nullopt, with `error` in one English line, for anything but a ws:// or wss:// URL with a host.
std::optional<ServerAddress> parse_server_address(std::string_view url, std::string& error);

// A join or a watch names its room in the upgrade's path, PATH/ws/CODE (a /ws at the end of the
// server's path not repeated), so that a proxy in front of several servers can send it to the one
// that holds the room before any message is read.
void put_room_in_path(ServerAddress& address, std::string_view code);

// --join's value may be the whole address of the room, ws://HOST:PORT/CODE: then `room` keeps
// the code and `server` gets the rest. Anything else is left as it is.
void split_room_address(std::string& room, std::string& server);

}  // namespace vx
