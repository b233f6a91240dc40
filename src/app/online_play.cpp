/*
 * Turns the online options into a greeted connection and looks after the small files that go with
 * it. start_online settles the room and the server, opens the link and exchanges hellos; for a
 * join it sends the key that keep_seat_key stored earlier under the same room code. Keys and
 * recordings share one state folder, created only when a path for writing is asked for.
 */
#include "app/online_play.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "link/server_address.h"
#include "net/protocol.h"

namespace vx {
namespace {

constexpr double kHelloSeconds = 15;

// The code becomes a file name, so nothing that is_room_code rejects gets into a path; the result
// is then empty.
std::string key_path(const std::string& code, bool make) {
  const std::string dir = online_state_dir(make);
  if (dir.empty() || !is_room_code(code)) return {};
  return dir + "/" + code + ".key";
}

}  // namespace

std::string default_server_url() {
  return "ws://127.0.0.1:" + std::to_string(kDefaultServerPort) + "/";
}

std::string online_state_dir(bool make) {
  std::string base;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/')
    base = state;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    base = std::string(home) + "/.local/state";
  else
    return {};
  std::string dir = base + "/velixor";
  if (make) {
    // Makes each parent in turn, then the whole path once find returns npos: under /home/u it
    // tries /home, then /home/u, and so on down. Results are ignored because mkdir also fails for
    // folders that already exist.
    for (std::size_t at = 1; at != std::string::npos;) {
      at = dir.find('/', at + 1);
      ::mkdir(dir.substr(0, at).c_str(), 0700);
    }
  }
  return dir;
}

std::string kept_seat_key(const std::string& code) {
  const std::string path = key_path(code, false);
  if (path.empty()) return {};
  // A missing file leaves key empty, as getline then reads nothing.
  std::ifstream in(path);
  std::string key;
  std::getline(in, key);
  return key;
}

void keep_seat_key(const std::string& code, const std::string& key, std::ostream& err) {
  const std::string path = key_path(code, true);
  if (path.empty()) return;
  // The mode given to open counts only for a new file, so fchmod narrows an existing one before
  // the key is written. O_NOFOLLOW makes open fail when the file is a symbolic link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  const std::string line = key + "\n";
  if (fd < 0 || ::fchmod(fd, 0600) != 0 ||
      ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    err << "velixor: cannot keep the seat's key in '" << path << "': " << std::strerror(errno)
        << "\n";
  if (fd >= 0) ::close(fd);
}

std::optional<OnlineStart> start_online(const Options& o, std::string& error) {
  std::string room = o.online ? std::string() : !o.join.empty() ? o.join : o.watch;
  std::string server = o.server;
  split_room_address(room, server);
  if (!o.online && !is_room_code(room)) {
    error = "'" + room + "' is not a room's code";
    return std::nullopt;
  }
  if (server.empty()) server = default_server_url();
  std::optional<ServerAddress> address = parse_server_address(server, error);
  if (!address) return std::nullopt;
  if (!o.online) put_room_in_path(*address, room);
  OnlineStart start;
  start.created = o.online;
  start.link = std::make_unique<WebSocketLink>(*address, o.ca);
  ClientMessage hello;
  hello.kind = ClientMessage::Kind::hello;
  hello.version = VELIXOR_VERSION;
  hello.hello = o.online ? Hello::create : !o.join.empty() ? Hello::join : Hello::watch;
  hello.code = room;
  // With no key kept for this room, an empty one is sent.
  if (hello.hello == Hello::join) hello.seat_key = kept_seat_key(room);
  std::optional<Welcome> welcome = say_hello(*start.link, hello, kHelloSeconds, error);
  if (!welcome) return std::nullopt;
  start.welcome = std::move(*welcome);
  return start;
}

std::string default_online_recording(const std::string& code) {
  const std::string dir = online_state_dir(true);
  if (dir.empty()) return {};
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  return dir + "/" + (is_room_code(code) ? code : std::string("room")) + "-" + stamp + ".keys";
}

}  // namespace vx
