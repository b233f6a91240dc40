// velixor-server: the referee of online games. It holds rooms, relays each room's stream over
// WebSocket, and plays each room's game itself to check every token and digest.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>

#include "server/metrics.h"
#include "server/server.h"

namespace {

// The defaults are written out here as text, so a change to one in ServerOptions needs the same
// change here.
constexpr std::string_view kUsage =
    "usage: velixor-server [--port N] [--bind ADDR] [--web DIR] [--max-rooms N] [--log-dir DIR]\n"
    "                      [--instance NAME] [--proxy-from ADDR]... [--metrics-bind ADDR:PORT]\n"
    "  --port N       the port to listen on (default 8650; 0 picks a free one)\n"
    "  --bind ADDR    the address to listen on (default 127.0.0.1; 0.0.0.0 or :: for all)\n"
    "  --web DIR      serve the browser build in DIR at /\n"
    "  --max-rooms N  refuse new rooms beyond N (default 100)\n"
    "  --log-dir DIR  keep each room's stream in DIR as a recording, room-CODE.keys\n"
    "  --instance NAME    begin every room's code with NAME-, for a proxy in front of several\n"
    "                     servers to route by (1 to 32 letters and digits)\n"
    "  --proxy-from ADDR  connections from ADDR start with a PROXY protocol v2 header naming\n"
    "                     the player (repeatable); nobody else may send one\n"
    "  --metrics-bind ADDR:PORT  answer /healthz and /metrics there (default\n"
    "                     127.0.0.1:9650; off: nowhere)\n"
    "  --help, --version\n";

// The whole text must be the number: "80x" stops at the x and is refused, as are an empty text, a
// leading '+' or space, and a number too big for long long. value may have been written even when
// this returns false.
bool read_count(std::string_view text, long long low, long long high, long long& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

int refuse(std::string_view why) {
  std::cerr << "velixor-server: " << why << " (velixor-server --help shows the options)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vx::ServerOptions options;
  options.version = VELIXOR_VERSION;
  // Arguments are taken in order and the first bad one ends the program, so --help after a bad
  // option is not reached.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "velixor-server " << VELIXOR_VERSION << "\n";
      return 0;
    }
    const bool takes_value = arg == "--port" || arg == "--bind" || arg == "--web" ||
                             arg == "--max-rooms" || arg == "--log-dir" || arg == "--instance" ||
                             arg == "--proxy-from" || arg == "--metrics-bind";
    // Tested before the value is looked for, so an unknown option at the end is called unknown,
    // not short of a value.
    if (!takes_value) return refuse("unknown option '" + std::string(arg) + "'");
    if (i + 1 >= argc) return refuse(std::string(arg) + " needs a value");
    // Taken as it stands, even when it looks like an option, and the loop then steps past it.
    const std::string_view value = argv[++i];
    long long n = 0;
    if (arg == "--port") {
      if (!read_count(value, 0, 65535, n)) return refuse("--port takes 0 to 65535");
      options.port = static_cast<int>(n);
    } else if (arg == "--max-rooms") {
      if (!read_count(value, 1, 100'000, n)) return refuse("--max-rooms takes 1 to 100000");
      options.max_rooms = static_cast<std::size_t>(n);
    } else if (arg == "--bind") {
      options.bind = value;
    } else if (arg == "--web") {
      options.web_dir = value;
    } else if (arg == "--instance") {
      if (!vx::is_instance_name(value))
        return refuse("--instance takes 1 to 32 letters and digits, not '" + std::string(value) +
                      "'");
      options.instance = value;
    } else if (arg == "--proxy-from") {
      // Each use adds an address; the other options keep the last value given.
      options.proxy_from.emplace_back(value);
    } else if (arg == "--metrics-bind") {
      // The address is only checked here; it is stored as text.
      std::string error;
      if (!vx::parse_listen_address(value, error)) return refuse("--metrics-bind: " + error);
      options.metrics_bind = value;
      // Set even when the value equals the default, since the text alone could not show that it
      // was asked for.
      options.metrics_bind_given = true;
    } else {
      // What remains is --log-dir. An option added to takes_value needs its own branch above, or
      // its value lands here.
      options.log_dir = value;
    }
  }
  return vx::run_server(options, std::cout, std::cerr);
}
