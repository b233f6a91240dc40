#include "server/embedded.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>

#include "server/server.h"

namespace vx {
namespace {

// The usual port and the next few: another game or server may hold the first.
constexpr int kPortsTried = 10;
// IPv6's any address takes IPv4 as well where the system allows; else IPv4's alone.
constexpr const char* kAnyAddresses[] = {"::", "0.0.0.0"};

}  // namespace

struct EmbeddedServer::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  bool listening = false, over = false;
  int port = 0;
  std::function<void()> stop;
};

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::string& version,
                                                      std::string& error) {
  std::unique_ptr<EmbeddedServer> server(new EmbeddedServer);
  auto shared = std::make_shared<Shared>();
  server->shared_ = shared;
  server->thread_ = std::thread([shared, version] {
    for (int port = kDefaultServerPort; port < kDefaultServerPort + kPortsTried; ++port) {
      for (const char* bind : kAnyAddresses) {
        ServerOptions options;
        options.bind = bind;
        options.port = port;
        options.version = version;
        options.metrics_bind = "off";  // a game on a LAN has nobody to read its figures
        options.on_listening = [&shared](int bound, std::function<void()> stop) {
          const std::lock_guard lock(shared->mutex);
          shared->listening = true;
          shared->port = bound;
          shared->stop = std::move(stop);
          shared->changed.notify_all();
        };
        // Nobody reads the listening line, and a port that is taken is only a reason to try
        // the next one: the server's other lines are said when it ends.
        std::ostringstream out, err;
        run_server(options, out, err);
        const std::lock_guard lock(shared->mutex);
        if (shared->listening) {
          std::cerr << err.str();
          shared->over = true;
          return;
        }
      }
    }
    const std::lock_guard lock(shared->mutex);
    shared->over = true;
    shared->changed.notify_all();
  });
  std::unique_lock lock(shared->mutex);
  shared->changed.wait(lock, [&] { return shared->listening || shared->over; });
  if (!shared->listening) {
    lock.unlock();
    server->thread_.join();
    error = "no port from " + std::to_string(kDefaultServerPort) + " to " +
            std::to_string(kDefaultServerPort + kPortsTried - 1) +
            " is free for the game's own server";
    return nullptr;
  }
  server->port_ = shared->port;
  return server;
}

EmbeddedServer::~EmbeddedServer() {
  // The server runs until it is stopped, so its stop is still good here.
  if (shared_) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->stop) shared_->stop();
  }
  if (thread_.joinable()) thread_.join();
}

std::string EmbeddedServer::own_url() const {
  return "ws://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> lan_addresses() {
  std::vector<std::string> addresses;
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) == 0) {
    for (const ifaddrs* at = all; at != nullptr; at = at->ifa_next) {
      if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET) continue;
      if ((at->ifa_flags & IFF_UP) == 0 || (at->ifa_flags & IFF_LOOPBACK) != 0) continue;
      char text[INET_ADDRSTRLEN];
      const auto* in = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
      if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr)
        addresses.emplace_back(text);
    }
    ::freeifaddrs(all);
  }
  if (addresses.empty()) addresses.emplace_back("127.0.0.1");
  return addresses;
}

}  // namespace vx
