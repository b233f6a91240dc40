#include "net/referee.h"

#include <new>

#include "core/digest.h"
#include "host/forwarding_host.h"
#include "host/headless/headless_host.h"
#include "net/fiber.h"
#include "platform/platform.h"
#include "shell/run_game.h"

namespace vx {
namespace {

// Thrown on the game's stack where it waits, when the referee goes away mid-game.
struct Stopped {};

bool is_key_step(const ScriptStep& step) {
  return step.kind == ScriptStep::Kind::key || step.kind == ScriptStep::Kind::text ||
         step.kind == ScriptStep::Kind::idle;
}

// The reads a token answers.
std::uint64_t reads_of(const ScriptStep& step) {
  if (step.kind == ScriptStep::Kind::text) return step.times * step.keys.size();
  return step.kind == ScriptStep::Kind::pin ? 1 : step.times;
}

std::string with_count(const std::string& token, std::uint64_t times) {
  return times == 1 ? token : token + "*" + std::to_string(times);
}

// The first `reads` reads of a token cut short, as tokens of their own.
std::vector<std::string> played_part(const ScriptStep& step, std::uint64_t reads) {
  std::vector<std::string> out;
  if (reads == 0) return out;
  switch (step.kind) {
    case ScriptStep::Kind::idle:
      out.push_back("idle:" + std::to_string(reads));
      break;
    case ScriptStep::Kind::key:
      out.push_back(with_count(key_token(step.keys), reads));
      break;
    default:  // a text: each character it typed; a clock reading is never cut
      for (std::uint64_t i = 0; i < reads; ++i)
        out.push_back(key_token(Key(1, step.keys[i % step.keys.size()])));
      break;
  }
  return out;
}

std::string seat_named(NetSeat seat) {
  return "the " + std::string(seat_word(seat)) + " seat's";
}

}  // namespace

NetSeat net_seat(Seat seat) {
  return seat == Seat::right ? NetSeat::right : NetSeat::left;
}

// The game and the hooks through which the referee answers its reads.
struct Referee::Match {
  class Clock : public ForwardingHost {
   public:
    Clock(Host& inner, Referee& r) : ForwardingHost(inner), r_(r) {}
    double time_of_day() override { return r_.answer(Want::time).seconds; }

   private:
    Referee& r_;
  };
  class Keys : public KeySource {
   public:
    explicit Keys(Referee& r) : r_(r) {}
    Key read(Keyboard&) override { return r_.answer(Want::key).keys; }

   private:
    Referee& r_;
  };
  class TurnStarts : public PhaseObserver {
   public:
    explicit TurnStarts(Referee& r) : r_(r) {}
    void entering(Game& g, Phase phase) override {
      if (phase == Phase::turn_start) r_.digests_.push_back(game_digest(g));
    }

   private:
    Referee& r_;
  };

  Match(Referee& r, double start_of_day)
      : headless(start_of_day),
        clock(headless, r),
        platform(clock),
        game(platform),
        keys(r),
        turn_starts(r) {
    // A room's game may be long; its tones are of no use here.
    headless.set_sound_sink([](const LoggedSound&) {});
    platform.keyboard.set_source(&keys);
    game.phase_observer = &turn_starts;
  }

  HeadlessHost headless;
  Clock clock;
  Platform platform;
  Game game;
  Keys keys;
  TurnStarts turn_starts;
};

Referee::Referee() = default;

Referee::~Referee() {
  stopping_ = true;
  if (fiber_) fiber_->resume();  // the game's wait throws Stopped, and its stack unwinds
}

void Referee::run() {
  try {
    run_game(match_->game);
  } catch (...) {
    // Stopped, or a fault of the game's own: either way this room's game is over, and the
    // server goes on.
  }
  ended_ = true;
  want_ = Want::nothing;
  given_.reset();
}

bool Referee::fits(Want want, NetSeat owner) const {
  if (!given_ || given_by_ != owner) return false;
  return want == Want::key ? is_key_step(*given_) : given_->kind == ScriptStep::Kind::pin;
}

ScriptStep Referee::answer(Want want) {
  const Game& g = match_->game;
  const NetSeat owner = net_seat(vx::owner(g.waiting_in, g.s));
  for (;;) {
    if (stopping_) throw Stopped{};
    if (fits(want, owner)) {
      ScriptStep one = *given_;
      if (one.kind == ScriptStep::Kind::text)
        one.keys = Key(1, given_->keys[reads_played_ % given_->keys.size()]);
      if (++reads_played_ == reads_of(*given_)) given_.reset();
      return one;
    }
    // The token is used up, or runs into a read it may not answer: the rest is dropped.
    given_.reset();
    want_ = want;
    want_owner_ = owner;
    fiber_->suspend();
  }
}

Taken Referee::take(NetSeat from, std::string_view token) {
  if (ended_) return {{}, "the game has ended"};
  ScriptStep step;
  try {
    step = parse_token(token);
  } catch (const BadToken& bad) {
    return {{}, bad.what()};
  }
  if (!started_) {
    if (step.kind != ScriptStep::Kind::start || from != NetSeat::left)
      return {{}, "the stream begins with the left seat's start:"};
    try {
      match_ = std::make_unique<Match>(*this, step.seconds);
      fiber_ = std::make_unique<Fiber>([this] { run(); });
    } catch (const std::bad_alloc&) {
      match_.reset();
      ended_ = true;
      return {{}, "the server has no room for another game now"};
    }
    started_ = true;
    fiber_->resume();
    return {{std::string(token)}, {}};
  }
  if (!is_key_step(step) && step.kind != ScriptStep::Kind::pin)
    return {{}, "only the game's start holds a start:, and a stream has no header or stamps"};
  if (from != want_owner_) return {{}, "the read is " + seat_named(want_owner_)};
  if (is_key_step(step) != (want_ == Want::key))
    return {{},
            want_ == Want::key ? "the game reads a key here, not the clock"
                               : "the game reads the clock here, not a key"};
  given_ = step;
  given_by_ = from;
  reads_played_ = 0;
  want_ = Want::nothing;
  fiber_->resume();
  if (reads_played_ == reads_of(step)) return {{std::string(token)}, {}};
  return {played_part(step, reads_played_), ended_ ? "the game ended part way through the token"
                                                   : "the token runs into a read that is " +
                                                         seat_named(want_owner_) +
                                                         "; its rest is dropped"};
}

std::optional<NetSeat> Referee::owner() const {
  if (ended_) return std::nullopt;
  return want_owner_;
}

bool Referee::ended() const {
  return ended_;
}

std::vector<std::uint64_t> Referee::turn_digests() const {
  return digests_;
}

std::optional<std::uint64_t> Referee::turn_digest(std::uint64_t n) const {
  if (n == 0 || n > digests_.size()) return std::nullopt;
  return digests_[n - 1];
}

std::uint64_t Referee::turn_starts() const {
  return digests_.size();
}

std::uint64_t Referee::digest() const {
  return match_ ? game_digest(match_->game) : 0;
}

}  // namespace vx
