/*
 * Replays a recorded key script through the real game once and turns it into the token stream two
 * seats would send. The script feeds a headless host, a forwarding host around it notes clock
 * readings, and the same object observes key reads and phase changes. Start tokens are gathered
 * before the run, so they precede everything noted during it. The result is built on the first
 * call and shared by later callers.
 */
#include "seat_stream.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "core/digest.h"
#include "host/forwarding_host.h"
#include "host/headless/headless_host.h"
#include "net/referee.h"
#include "platform/platform.h"
#include "script/key_script.h"
#include "shell/run_game.h"

namespace vx {
namespace {

const std::filesystem::path kRecording =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "replay" / "data" /
    "whole_game_recorded.keys";

// The recording played on the headless host with every read and clock reading noted with its
// owner, as a client would send them: a run of one seat's empty reads as one idle:N.
class Tagger : public ForwardingHost, public KeyObserver, public PhaseObserver {
 public:
  explicit Tagger(HeadlessHost& h) : ForwardingHost(h) {}
  // Must be set before the game runs, since finding a token's owner dereferences it.
  Game* game = nullptr;
  std::vector<SeatToken> stream;
  std::vector<std::uint64_t> turn_digests;
  std::uint64_t idle = 0;
  NetSeat idle_seat = NetSeat::left;

  NetSeat owner_now() const { return net_seat(owner(game->waiting_in, game->s)); }
  // Uses the seat stored with the run, because the current read may already belong to the other
  // seat.
  void flush() {
    if (idle > 0) stream.push_back({idle_seat, "idle:" + std::to_string(idle)});
    idle = 0;
  }
  void add(const std::string& token) {
    // Waiting idles go out first, keeping the stream in reading order.
    flush();
    stream.push_back({owner_now(), token});
  }
  double time_of_day() override {
    const double t = inner().time_of_day();
    add("time:" + time_of_day_text(t));
    return t;
  }
  void key_read(const Key& key) override {
    if (!key.empty()) return add(key_token(key));
    // A change of owner ends the run: three empty left reads, then two right ones, give idle:3 for
    // left and idle:2 for right.
    if (idle > 0 && idle_seat != owner_now()) flush();
    idle_seat = owner_now();
    ++idle;
  }
  void entering(Game& g, Phase phase) override {
    if (phase == Phase::turn_start) turn_digests.push_back(game_digest(g));
  }
};

}  // namespace

const Replayed& whole_game() {
  static const Replayed replayed = [] {
    std::ifstream in(kRecording, std::ios::binary);
    const std::string script(std::istreambuf_iterator<char>(in), {});
    HeadlessHost headless;
    Tagger tagger(headless);
    auto platform = std::make_unique<Platform>(tagger);
    auto game = std::make_unique<Game>(*platform);
    tagger.game = game.get();
    platform->keyboard.set_observer(&tagger);
    game->phase_observer = &tagger;
    Replayed r;
    for (const ScriptStep& step : parse_script(script)) {
      add_to_script(headless, step);
      if (step.kind == ScriptStep::Kind::start)
        r.stream.push_back({NetSeat::left, "start:" + time_of_day_text(step.seconds)});
    }
    try {
      run_game(*game);
    } catch (const ScriptEnded&) {
    }
    // Idles at the very end have no later token to push them out.
    tagger.flush();
    r.stream.insert(r.stream.end(), tagger.stream.begin(), tagger.stream.end());
    r.turn_digests = tagger.turn_digests;
    r.end_digest = game_digest(*game);
    return r;
  }();
  return replayed;
}

}  // namespace vx
