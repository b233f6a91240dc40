// Key-to-picture on the window's own host, offline and online through a real velixor-server:
// from the moment a key is put into the seat's key queue to the moment the first present of a
// framebuffer that key changed returns, on CLOCK_MONOTONIC, which every process on the machine
// shares. The keys are the first name's letters and backspaces at the registration, each of
// which redraws its cell while nothing else on the screen moves; the title's space bar before
// them is not measured. Between two keys the owner waits for its own picture, then 50 to 100 ms
// more at random, so that keys fall anywhere within a display frame.
//
//   online_latency offline SAMPLES OUT         the same game with no server: the reference
//   online_latency owner URL SAMPLES OUT       creates a room, prints "sala: CODE", plays the
//                                              left ship once the right one is here
//   online_latency other URL CODE OUT [wake]   takes the right ship and follows; with wake, each
//                                              message that arrives wakes the window's wait
//
// The owner and offline write "key K PUSHED_NS PRESENTED_NS" a key; the other side writes
// "key K TAKEN_NS PRESENTED_NS", K counting the same keys (0 is the title's space), so its
// key-to-picture is its PRESENTED_NS less the owner's PUSHED_NS of the same K.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/assembly.h"
#include "host/forwarding_host.h"
#include "host/sdl/sdl_host.h"
#include "link/server_address.h"
#include "link/websocket_link.h"
#include "net/online_client.h"
#include "net/online_hello.h"
#include "net/online_host.h"
#include "shell/run_game.h"

namespace vx {
namespace {

long long monotonic_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Sample {
  long long key_ns = 0;  // pushed (the owner, offline) or taken from the stream (the other)
  long long picture_ns = 0;
};

// Sits between the game and the window's host: puts the measured keys into the queue (when it
// types) and notes each key's first present of a changed picture.
class ProbeHost : public ForwardingHost {
 public:
  ProbeHost(Host& inner, bool types, int samples)
      : ForwardingHost(inner), types_(types), samples_(samples), gap_ms_(50, 100) {}

  void watch(const Game& g) { game_ = &g; }
  // The owner types only once the other side has joined.
  void set_ready(std::function<bool()> ready) { ready_ = std::move(ready); }

  void set_screen(ScreenSource source) override {
    generation_ = source.generation;
    inner().set_screen(source);
  }

  void poll_keys(KeyQueue& keys) override {
    inner().poll_keys(keys);
    if (!types_ || pending_ || monotonic_ns() < next_key_ns_ || game_ == nullptr) return;
    if (ready_ && !ready_()) return;
    if (game_->waiting_in == Reading::title_screen && keys_ == 0) {
      push(keys, " ");
      settle_until_ns_ = monotonic_ns() + 1'500'000'000;  // the registration's screen drawn
    } else if (game_->waiting_in == Reading::register_left && monotonic_ns() >= settle_until_ns_) {
      if (static_cast<int>(samples.size()) > samples_) throw WindowClosed{};
      push(keys, keys_ % 2 == 1 ? std::string(1, static_cast<char>('A' + keys_ / 2 % 26)) : "\b");
    }
  }

  // A key the game has just been given: the other side's clock starts here.
  void taken() {
    samples.emplace_back();
    samples.back().key_ns = monotonic_ns();
    shown_from_ = *generation_;
    pending_ = true;
  }

  // Called after each present returns.
  void presented() {
    if (!pending_ || generation_ == nullptr || *generation_ == shown_from_) return;
    pending_ = false;
    samples.back().picture_ns = monotonic_ns();
    next_key_ns_ = samples.back().picture_ns + gap_ms_(random_) * 1'000'000LL;
  }

  std::vector<Sample> samples;

 private:
  void push(KeyQueue& keys, const std::string& key) {
    keys.push(key);
    ++keys_;
    taken();
  }

  bool types_;
  int samples_;
  const Game* game_ = nullptr;
  std::function<bool()> ready_;
  const std::uint64_t* generation_ = nullptr;
  std::uint64_t shown_from_ = 0;
  bool pending_ = false;
  int keys_ = 0;
  long long next_key_ns_ = 0;
  long long settle_until_ns_ = 0;
  std::mt19937 random_{23};
  std::uniform_int_distribution<int> gap_ms_;
};

ProbeHost* probe = nullptr;

// The other side's keys, as its game is given them from the stream.
class TakenKeys : public KeySource {
 public:
  TakenKeys(KeySource& inner, ProbeHost& host) : inner_(inner), host_(host) {}
  Key read(Keyboard& keyboard) override {
    Key key = inner_.read(keyboard);
    if (!key.empty()) host_.taken();
    return key;
  }

 private:
  KeySource& inner_;
  ProbeHost& host_;
};

bool write_samples(const std::string& path, const std::vector<Sample>& samples) {
  std::ofstream out(path);
  for (std::size_t k = 0; k < samples.size(); ++k)
    out << "key " << k << " " << samples[k].key_ns << " " << samples[k].picture_ns << "\n";
  return static_cast<bool>(out);
}

SdlHostOptions window() {
  SdlHostOptions o;
  o.start_windowed = true;
  o.window_scale = 1;
  o.mute = true;  // the schedule keeps its pace without a sound card
  return o;
}

int offline(int samples, const std::string& out) {
  SdlHost sdl(window());
  ProbeHost host(sdl, true, samples);
  probe = &host;
  GameAssembly assembly(host, {});
  host.watch(*assembly.game);
  try {
    run_game(*assembly.game);
  } catch (const WindowClosed&) {
  }
  probe = nullptr;
  return write_samples(out, host.samples) ? 0 : 1;
}

int online(bool owner, const std::string& url, const std::string& code, int samples,
           const std::string& out, bool wake) {
  std::string error;
  const std::optional<ServerAddress> address = parse_server_address(url, error);
  if (!address) {
    std::cerr << "online_latency: " << error << "\n";
    return 2;
  }
  WebSocketLink link(*address, "");
  ClientMessage hello;
  hello.kind = ClientMessage::Kind::hello;
  hello.version = VELIXOR_VERSION;
  hello.hello = owner ? Hello::create : Hello::join;
  hello.code = code;
  const std::optional<Welcome> welcome = say_hello(link, hello, 10, error);
  if (!welcome) {
    std::cerr << "online_latency: " << error << "\n";
    return 1;
  }
  if (owner) std::cout << "sala: " << welcome->code << std::endl;

  SdlHost sdl(window());
  if (wake) {
    link.on_arrival([] { SdlHost::wake(); });
  }
  ProbeHost host(sdl, owner, samples);
  probe = &host;
  OnlineHost online_host(host);
  GameAssembly assembly(online_host, {});
  host.watch(*assembly.game);
  OnlineSetup setup;
  setup.seat = welcome->seat;
  setup.code = welcome->code;
  setup.catching_up = !owner;
  if (owner) setup.start_of_day = sdl.time_of_day();
  setup.give_up_seconds = 60;
  setup.program = "online_latency";
  OnlineClient client(*assembly.game, online_host, link, setup, std::cerr);
  TakenKeys taken(client, host);
  if (owner) {
    host.set_ready([&client] { return client.peer(NetSeat::right) == PeerState::here; });
  } else {
    assembly.platform->keyboard.set_source(&taken);
  }
  int status = 0;
  try {
    run_game(*assembly.game);
  } catch (const WindowClosed&) {
  } catch (const OnlineEnded& e) {
    if (!e.why.empty()) std::cerr << "online_latency: " << e.why << "\n";
    status = e.fault ? 1 : 0;
  }
  client.leave();
  link.on_arrival(nullptr);  // the window goes first
  probe = nullptr;
  return write_samples(out, host.samples) ? status : 1;
}

}  // namespace
}  // namespace vx

// Every present of the window's host goes through one of these two.
extern "C" {
int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);

int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  const int result = __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
  if (vx::probe != nullptr) vx::probe->presented();
  return result;
}

void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
  __real_SDL_RenderPresent(renderer);
  if (vx::probe != nullptr) vx::probe->presented();
}
}

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  try {
    if (a.size() == 3 && a[0] == "offline") return vx::offline(std::stoi(a[1]), a[2]);
    if (a.size() == 4 && a[0] == "owner")
      return vx::online(true, a[1], "", std::stoi(a[2]), a[3], false);
    if ((a.size() == 4 || (a.size() == 5 && a[4] == "wake")) && a[0] == "other")
      return vx::online(false, a[1], a[2], 0, a[3], a.size() == 5);
  } catch (const vx::NoDisplay& e) {
    std::cerr << "online_latency: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: online_latency offline SAMPLES OUT | owner URL SAMPLES OUT | "
               "other URL CODE OUT [wake]\n";
  return 2;
}
