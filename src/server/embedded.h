// A LAN game's server inside the game: velixor-server's rooms on a thread of the game's, on
// every address of the machine, at the first free port from the usual one on.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vx {

class EmbeddedServer {
 public:
  // Listens, or returns null with `error` in one English line when no port is free.
  static std::unique_ptr<EmbeddedServer> start(const std::string& version, std::string& error);
  // Tells every connection the server is going away and ends within a second.
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  int port() const { return port_; }
  // Where this machine's own game connects.
  std::string own_url() const;

  struct Shared;

 private:
  EmbeddedServer() = default;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  int port_ = 0;
};

// The addresses another machine on the network may reach this one at: the IPv4 addresses of
// the interfaces that are up, loopback apart; 127.0.0.1 when there is no other.
std::vector<std::string> lan_addresses();

}  // namespace vx
