/*
 * Splits a server's URL into its parts and joins them again. parse_server_address cuts the text
 * from left to right into scheme, host, port and path, and gives back an address once host and
 * port have passed their checks. A room's code travels separately: it is cut off the end of a full
 * room address, or put into the path of an address already parsed.
 */
#include "link/server_address.h"

#include <algorithm>

#include "net/protocol.h"

namespace vx {

// The host is kept without brackets, so a colon in it means IPv6 and the brackets are put back
// here.
std::string ServerAddress::text() const {
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(tls ? "wss://" : "ws://") + (v6 ? "[" + host + "]" : host) + ":" + port + path;
}

std::optional<ServerAddress> parse_server_address(std::string_view url, std::string& error) {
  ServerAddress a;
  std::string_view rest;
  if (url.starts_with("ws://")) {
    rest = url.substr(5);
  } else if (url.starts_with("wss://")) {
    a.tls = true;
    rest = url.substr(6);
  } else {
    error = "the server's URL must start with ws:// or wss://, not '" + std::string(url) + "'";
    return std::nullopt;
  }
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) a.path = rest.substr(slash);
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "the server's URL has an unclosed '[' in '" + std::string(url) + "'";
      return std::nullopt;
    }
    // In [::1]:80 the bracket closes at index 4, so the host is the 3 characters from index 1 and
    // the port starts at index 6.
    a.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        error = "the server's URL has a bad host in '" + std::string(url) + "'";
        return std::nullopt;
      }
      port = authority.substr(close + 2);
    }
  } else {
    const std::size_t colon = authority.rfind(':');
    a.host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  // The length is tested before std::stoi, which so never sees a number too big for an int; 99999
  // gets that far and fails the range.
  const bool port_ok =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      std::stoi(std::string(port)) > 0 && std::stoi(std::string(port)) <= 65535;
  if (a.host.empty() || (!port.empty() && !port_ok) ||
      (port.empty() && authority.find(':') != std::string_view::npos &&
       !authority.starts_with('['))) {
    error = "the server's URL needs a host and, if any, a port from 1 to 65535: '" +
            std::string(url) + "'";
    return std::nullopt;
  }
  a.port = port.empty() ? (a.tls ? "443" : std::to_string(kDefaultServerPort)) : std::string(port);
  return a;
}

void put_room_in_path(ServerAddress& address, std::string_view code) {
  // /game/ and /game/ws both end as /game/ws/CODE, and a bare / as /ws/CODE.
  std::string_view path = address.path;
  while (path.ends_with('/')) path.remove_suffix(1);
  if (path.ends_with("/ws")) path.remove_suffix(3);
  address.path = std::string(path) + "/ws/" + std::string(code);
}

void split_room_address(std::string& room, std::string& server) {
  if (!room.starts_with("ws://") && !room.starts_with("wss://")) return;
  const std::size_t slash = room.rfind('/');
  // The server is cut out first, because the next line overwrites the text that both come from.
  server = room.substr(0, slash) + "/";
  room = room.substr(slash + 1);
}

}  // namespace vx
