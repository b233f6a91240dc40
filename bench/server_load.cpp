// A load generator for a running velixor-server: N rooms, each two clients over real WebSocket
// connections that replay a stream written beforehand by `velixor-replay --keys FILE --stream
// OUT`. There is no game in a client: a seat sends its own `tok` lines when the stream comes to
// them and it has been sent every token of the other seat before them, and both seats send each
// `digest` line. It prints one line of figures:
//
//   rooms=N msgs_per_s=X p50_ms=X p99_ms=X cpu_pct=X rss_mb_per_room=X ...
//
// p50/p99 are the forward latency of a token, from one seat's send to the other's receipt through
// the server; cpu_pct (of one core) and rss_mb_per_room (the resident set at its highest while the
// rooms play, less the one before any opened, over the rooms) come from /proc of --server-pid.
//
//   server_load --port P --stream FILE [--rooms N] [--rate R] [--sources K] [--threads T]
//               [--server-pid PID] [--spread S] [--timeout S]
//
// --rate is a room's pace in stream lines a second (10: a person's; 0: as fast as the server
// answers); --sources spreads the clients over 127.0.0.2 .. 127.0.0.(K+1), so that neither the
// ports of one address nor the server's limit of joins per address runs out. The rooms are all
// open before any plays; they start playing one after the other over --spread seconds (half of
// a game's length unless told), so that they are at different points of the game.
#include <netinet/in.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum SeatIndex { kLeft = 0, kRight = 1 };

// One line of the stream: a token of one seat, or a turn's digest, which both seats send.
struct Line {
  bool digest = false;
  int seat = kLeft;
  std::string text;  // as the wire carries it
};

struct Stream {
  std::vector<Line> lines;
  // For each line, how many tokens of each seat come before it.
  std::vector<std::array<std::size_t, 2>> before;
  // The lines of each seat's tokens, in order: the k-th token a seat receives is the other's.
  std::array<std::vector<std::size_t>, 2> tokens;
};

std::optional<Stream> read_stream(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  Stream s;
  std::array<std::size_t, 2> counts{};
  for (std::string text; std::getline(in, text);) {
    Line line;
    line.text = text;
    if (text.starts_with("digest ")) {
      line.digest = true;
    } else if (text.starts_with("tok left ") || text.starts_with("tok right ")) {
      line.seat = text.starts_with("tok left ") ? kLeft : kRight;
    } else {
      continue;
    }
    s.before.push_back(counts);
    if (!line.digest) {
      s.tokens[line.seat].push_back(s.lines.size());
      ++counts[line.seat];
    }
    s.lines.push_back(std::move(line));
  }
  if (s.lines.empty()) return std::nullopt;
  return s;
}

struct Options {
  int port = 0;
  std::string stream_path;
  std::size_t rooms = 10;
  double rate = 10;
  int sources = 250;
  int threads = 0;
  int server_pid = 0;
  double timeout = 0;
  double spread = -1;  // seconds over which the rooms start playing; -1: half a game
};

// What every room adds to, read by the main thread.
struct Totals {
  std::atomic<std::size_t> open{0}, done{0}, failed{0}, sent{0}, refused{0}, desyncs{0},
      join_retries{0};
  std::atomic<bool> playing{false};
};

class Room;

// One seat's connection.
struct Client {
  explicit Client(asio::io_context& io) : ws(io) {}
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer in;
  std::vector<std::string> queue;  // written one at a time, in order
  std::size_t writing = 0;         // of queue: how many are done or on the way
  bool busy = false;
  std::size_t received_tokens = 0;  // the other seat's, relayed
  bool live = false;
};

class Room {
 public:
  Room(asio::io_context& io, const Stream& stream, const Options& options, tcp::endpoint server,
       std::size_t index, Totals& totals, std::vector<double>& latencies)
      : io_(io),
        stream_(stream),
        options_(options),
        server_(server),
        index_(index),
        totals_(totals),
        latencies_(latencies),
        timer_(io),
        sent_at_(stream.lines.size()) {}

  void open() { connect(kLeft); }
  // Rooms that all came to the same line at once would ask the server for the same work at the
  // same moment, as no rooms of real players do: each starts after its own delay.
  void play(Clock::duration delay) {
    asio::post(io_, [this, delay] {
      playing_ = true;
      due_ = Clock::now() + delay;
      step();
    });
  }

 private:
  asio::ip::address source_address(int seat) const {
    // The joining seats, which the server counts per address, spread over all of them.
    const auto k = static_cast<unsigned>((index_ + static_cast<std::size_t>(seat)) %
                                         static_cast<std::size_t>(options_.sources));
    return asio::ip::make_address_v4(0x7f000002u + k);
  }

  void connect(int seat) {
    seats_[seat] = std::make_unique<Client>(io_);
    Client& c = *seats_[seat];
    tcp::socket& socket = beast::get_lowest_layer(c.ws).socket();
    beast::error_code ec;
    socket.open(tcp::v4(), ec);
    // The port is chosen at connect, per source and destination, not reserved at bind.
    if (!ec)
      ::setsockopt(socket.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &kOne, sizeof kOne);
    if (!ec) socket.bind(tcp::endpoint(source_address(seat), 0), ec);
    if (ec) return fail("cannot bind: " + ec.message());
    beast::get_lowest_layer(c.ws).expires_after(30s);
    beast::get_lowest_layer(c.ws).async_connect(server_, [this, seat, &c](beast::error_code ec) {
      if (ec) return fail("cannot connect: " + ec.message());
      beast::error_code ignored;
      beast::get_lowest_layer(c.ws).socket().set_option(tcp::no_delay(true), ignored);
      c.ws.async_handshake("127.0.0.1", "/", [this, seat, &c](beast::error_code ec) {
        if (seats_[seat].get() != &c) return;
        if (ec) return fail("no handshake: " + ec.message());
        beast::get_lowest_layer(c.ws).expires_never();
        c.ws.text(true);
        send(seat, seat == kLeft ? "hello " VELIXOR_VERSION " create"
                                 : "hello " VELIXOR_VERSION " join " + code_);
        read(seat);
      });
    });
  }

  void read(int seat) {
    Client& c = *seats_[seat];
    c.ws.async_read(c.in, [this, seat, &c](beast::error_code ec, std::size_t) {
      if (seats_[seat].get() != &c) return;  // a connection given up on
      if (ec) return closed(seat);
      const std::string text = beast::buffers_to_string(c.in.data());
      c.in.consume(c.in.size());
      message(seat, text);
      if (seats_[seat].get() == &c) read(seat);
    });
  }

  void send(int seat, std::string text) {
    Client& c = *seats_[seat];
    c.queue.push_back(std::move(text));
    write(seat);
  }

  void write(int seat) {
    Client& c = *seats_[seat];
    if (c.busy || c.writing == c.queue.size()) return;
    c.busy = true;
    c.ws.async_write(asio::buffer(c.queue[c.writing]),
                     [this, seat, &c](beast::error_code ec, std::size_t) {
                       c.busy = false;
                       if (ec || seats_[seat].get() != &c) return;
                       if (++c.writing == c.queue.size()) {
                         c.queue.clear();
                         c.writing = 0;
                       }
                       write(seat);
                     });
  }

  void message(int seat, const std::string& text) {
    Client& c = *seats_[seat];
    if (text.starts_with("tok ")) {
      const int other = 1 - seat;
      const std::vector<std::size_t>& theirs = stream_.tokens[other];
      if (c.received_tokens < theirs.size()) {
        const std::size_t line = theirs[c.received_tokens];
        latencies_.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sent_at_[line]).count());
      }
      ++c.received_tokens;
      if (waiting_) step();
      if (all_played()) {
        // The recording ends where its game waits: both players leave, and the room goes.
        for (int s : {kLeft, kRight}) send(s, "leave");
        finish(true);
      }
    } else if (text.starts_with("welcome left ")) {
      code_ = text.substr(13, text.find(' ', 13) - 13);
      connect(kRight);
    } else if (text == "live" && seat == kRight) {
      c.live = true;
      ++totals_.open;
    } else if (text.starts_with("refused too many attempts to join")) {
      // The server's limit of joins per address: the same seat again a little later.
      ++totals_.join_retries;
      // Kept until the room goes, since its handlers may still come.
      retired_.push_back(std::move(seats_[kRight]));
      timer_.expires_after(1100ms);
      timer_.async_wait([this](beast::error_code ec) {
        if (!ec) connect(kRight);
      });
    } else if (text.starts_with("refused ")) {
      ++totals_.refused;
    } else if (text.starts_with("desync ")) {
      ++totals_.desyncs;
    } else if (text.starts_with("bye ")) {
      finish(next_ == stream_.lines.size());
    }
  }

  // The next lines of the stream, each when its seat has had what comes before it and its
  // moment has come.
  void step() {
    waiting_ = false;
    while (playing_ && !finished_ && next_ < stream_.lines.size()) {
      const Line& line = stream_.lines[next_];
      if (!line.digest &&
          seats_[line.seat]->received_tokens < stream_.before[next_][1 - line.seat]) {
        waiting_ = true;
        return;
      }
      if (options_.rate > 0 && Clock::now() < due_) {
        timer_.expires_at(due_);
        timer_.async_wait([this](beast::error_code ec) {
          if (!ec) step();
        });
        return;
      }
      sent_at_[next_] = Clock::now();
      for (int seat : {kLeft, kRight}) {
        if (!line.digest && seat != line.seat) continue;
        send(seat, line.text);
        ++totals_.sent;
      }
      ++next_;
      if (options_.rate > 0)
        due_ = std::max(due_ + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(1 / options_.rate)),
                        Clock::now() - 1s);
    }
  }

  bool all_played() const {
    return next_ == stream_.lines.size() &&
           seats_[kLeft]->received_tokens == stream_.tokens[kRight].size() &&
           seats_[kRight]->received_tokens == stream_.tokens[kLeft].size();
  }

  void closed(int) {
    if (!finished_) finish(false);
  }

  void fail(const std::string& why) {
    if (!finished_ && totals_.failed == 0)
      std::cerr << "server_load: room " << index_ << ": " << why << "\n";
    finish(false);
  }

  void finish(bool whole) {
    if (finished_) return;
    finished_ = true;
    timer_.cancel();
    ++(whole ? totals_.done : totals_.failed);
    if (whole) return;  // the server closes once it has the leaves
    for (auto& c : seats_)
      if (c) {
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().close(ignored);
      }
  }

  static constexpr int kOne = 1;
  asio::io_context& io_;
  const Stream& stream_;
  const Options& options_;
  tcp::endpoint server_;
  std::size_t index_;
  Totals& totals_;
  std::vector<double>& latencies_;  // of this room's thread
  asio::steady_timer timer_;
  std::array<std::unique_ptr<Client>, 2> seats_;
  std::vector<std::unique_ptr<Client>> retired_;
  std::string code_;
  std::vector<Clock::time_point> sent_at_;
  std::size_t next_ = 0;
  Clock::time_point due_;
  bool playing_ = false, waiting_ = false, finished_ = false;
};

// Resident set in KiB, and processor time in clock ticks, of a process.
long resident_kib(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return 0;
}
long cpu_ticks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // After the command's closing parenthesis: state is field 3, utime 14, stime 15.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--port")
      o.port = std::stoi(value);
    else if (name == "--stream")
      o.stream_path = value;
    else if (name == "--rooms")
      o.rooms = std::stoul(value);
    else if (name == "--rate")
      o.rate = std::stod(value);
    else if (name == "--sources")
      o.sources = std::max(1, std::min(250, std::stoi(value)));
    else if (name == "--threads")
      o.threads = std::stoi(value);
    else if (name == "--server-pid")
      o.server_pid = std::stoi(value);
    else if (name == "--spread")
      o.spread = std::stod(value);
    else if (name == "--timeout")
      o.timeout = std::stod(value);
    else
      return false;
  }
  return argc % 2 == 1 && o.port > 0 && !o.stream_path.empty() && o.rooms > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  try {
    if (!parse(argc, argv, o)) throw std::invalid_argument("usage");
  } catch (const std::exception&) {
    std::cerr << "usage: server_load --port P --stream FILE [--rooms N] [--rate R] [--sources K]"
                 " [--threads T] [--server-pid PID] [--spread S] [--timeout S]\n";
    return 2;
  }
  const std::optional<Stream> stream = read_stream(o.stream_path);
  if (!stream) {
    std::cerr << "server_load: no stream lines in " << o.stream_path << "\n";
    return 1;
  }
  if (o.threads <= 0) {
    cpu_set_t set;
    o.threads = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
  }
  const double play_seconds = o.rate > 0 ? static_cast<double>(stream->lines.size()) / o.rate : 10;
  if (o.timeout <= 0) o.timeout = 60 + 3 * play_seconds + static_cast<double>(o.rooms) / 100;

  Totals totals;
  const tcp::endpoint server(asio::ip::make_address_v4("127.0.0.1"),
                             static_cast<unsigned short>(o.port));
  std::vector<std::unique_ptr<asio::io_context>> ios;
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(o.threads));
  for (int t = 0; t < o.threads; ++t) ios.push_back(std::make_unique<asio::io_context>(1));
  std::vector<std::unique_ptr<Room>> rooms;
  for (std::size_t i = 0; i < o.rooms; ++i) {
    const std::size_t t = i % ios.size();
    rooms.push_back(std::make_unique<Room>(*ios[t], *stream, o, server, i, totals, latencies[t]));
  }

  const long rss_before = o.server_pid ? resident_kib(o.server_pid) : 0;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(o.timeout));
  std::vector<std::thread> threads;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
  for (auto& io : ios) {
    guards.push_back(asio::make_work_guard(*io));
    threads.emplace_back([&io] { io->run(); });
  }
  // Opened a few at a time, so that the listening queue does not overflow.
  for (std::size_t i = 0; i < rooms.size(); ++i) {
    Room& room = *rooms[i];
    asio::post(*ios[i % ios.size()], [&room] { room.open(); });
    if (i % 100 == 99)
      while (totals.open + totals.failed + 50 < i && Clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
  }
  while (totals.open + totals.failed < o.rooms && Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  const std::size_t opened = totals.open;

  const long cpu_start = o.server_pid ? cpu_ticks(o.server_pid) : 0;
  const auto start = Clock::now();
  const double spread = o.spread >= 0 ? o.spread : play_seconds / 2;
  for (std::size_t i = 0; i < rooms.size(); ++i)
    rooms[i]->play(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        spread * static_cast<double>(i) / static_cast<double>(rooms.size()))));
  long rss_peak = rss_before;
  while (totals.done + totals.failed < o.rooms && Clock::now() < deadline) {
    std::this_thread::sleep_for(200ms);
    if (o.server_pid) rss_peak = std::max(rss_peak, resident_kib(o.server_pid));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long cpu_end = o.server_pid ? cpu_ticks(o.server_pid) : 0;
  for (auto& io : ios) io->stop();
  for (auto& t : threads) t.join();

  std::vector<double> all;
  for (const auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf(
      "rooms=%zu msgs_per_s=%.0f p50_ms=%.3f p99_ms=%.3f cpu_pct=%.1f rss_mb_per_room=%.3f "
      "opened=%zu finished=%zu failed=%zu refused=%zu desyncs=%zu join_retries=%zu "
      "forwarded=%zu seconds=%.1f rate=%g\n",
      o.rooms, static_cast<double>(totals.sent) / seconds, percentile(all, 0.5),
      percentile(all, 0.99), 100.0 * static_cast<double>(cpu_end - cpu_start) / ticks / seconds,
      static_cast<double>(rss_peak - rss_before) / 1024.0 / static_cast<double>(o.rooms), opened,
      totals.done.load(), totals.failed.load(), totals.refused.load(), totals.desyncs.load(),
      totals.join_retries.load(), all.size(), seconds, o.rate);
  return totals.failed == 0 && totals.desyncs == 0 ? 0 : 1;
}
