// A probe, not a benchmark: whole games between computer officers of two levels on the headless
// host, many at once, with what tells the levels apart: who wins, how long games last, shots per
// hit, shields, sideways moves, bombs, the lean of the sides, and how a person-like officer's
// misses close in over the shots of an engagement.
//
//   computer_ladder [--games N] [--threads T] [--pairs 2:1,3:2,...]
//
// Each game is its own: host, platform, game and officer, started at its own time of day; the
// stronger level plays the left ship in even games and the right ship in odd ones.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "computer/officer.h"
#include "script/run.h"

namespace vx {
namespace {

constexpr std::uint64_t kMostReads = 4'000'000;
constexpr int kShotNumbers = 8;

struct PerSide {
  int shots = 0, hits = 0, shields = 0, sideways = 0, attacks = 0, bomb_hits = 0;
  double slowest_turn = 0;  // seconds: the officer decides at its turn's first key read
  int stray_hits = 0;       // hits on a pixel of the enemy's colour away from its ship
};

// Misses by level (1..4) and shot number (1..kShotNumbers): of the shots that reached the
// enemy's column, how far from it they passed; and how many stopped short of it.
struct Misses {
  std::map<std::pair<int, int>, std::vector<float>> reached;
  std::map<std::pair<int, int>, int> stopped_short;

  void add(int level, int number, bool short_stop, float miss) {
    if (number < 1 || number > kShotNumbers) return;
    if (short_stop)
      ++stopped_short[{level, number}];
    else
      reached[{level, number}].push_back(miss);
  }
  void add(const Misses& other) {
    for (const auto& [key, values] : other.reached)
      reached[key].insert(reached[key].end(), values.begin(), values.end());
    for (const auto& [key, count] : other.stopped_short) stopped_short[key] += count;
  }
};

struct GameFacts {
  bool ended = false;
  int winner = 0;  // 1 left, 2 right
  int turns = 0;
  std::array<PerSide, 2> sides;
  int battles = 0, battles_won_by_beginner = 0;
  Misses by_tiros;        // numbered by the shooter's tiros
  Misses from_one_place;  // numbered along the shots from one place at one enemy place
  Misses after_a_miss;    // the same, for the places whose first shot reached and missed
};

struct TooLong {};

class Watcher : public KeyObserver {
 public:
  Watcher(const Game& g, std::array<int, 2> levels, GameFacts& f) : g_(g), levels_(levels), f_(f) {}

  void key_read(const Key& key) override {
    const auto now = std::chrono::steady_clock::now();
    const double since = std::chrono::duration<double>(now - last_read_).count();
    last_read_ = now;
    if (++reads_ > kMostReads) throw TooLong{};
    note_shot();
    const Reading op = g_.waiting_in;
    const Side side = side_of(g_.s.turn).value_or(Side::left);
    PerSide& acting = f_.sides[side_index(side)];
    if (op == Reading::key_loop && op_ != Reading::key_loop)
      acting.slowest_turn = std::max(acting.slowest_turn, since);
    if (op == Reading::key_loop && key.size() == 1 && (key[0] == ',' || key[0] == '.'))
      ++acting.sideways;
    if (op == op_) return;
    const Reading previous = op_;
    op_ = op;
    if (op == Reading::turn_dispatch) ++f_.turns;
    if (op == Reading::raise_shield) ++acting.shields;
    if (op == Reading::space_attack) ++acting.attacks;
    if (op == Reading::score_hit && previous == Reading::space_attack) ++acting.bomb_hits;
    if (op == Reading::score_hit) ++acting.hits;
    if (op == Reading::battle_start) settle_battle();
    if (op == Reading::turn_dispatch && !beginner_) beginner_ = side;
  }

  void finish() { settle_battle(); }

 private:
  void note_shot() {
    const ShotSighting& seen = g_.last_shot;
    if (seen.count == shots_seen_) return;
    shots_seen_ = seen.count;
    const ShipState& shooter = g_.s.ship(seen.side);
    ++f_.sides[side_index(seen.side)].shots;
    const int level = levels_[side_index(seen.side)];
    const SeenShot shot = last_shot_seen(g_);
    std::pair<ShotPoint, ShotPoint>& last_place = last_place_[side_index(seen.side)];
    int& along = along_[side_index(seen.side)];
    // A hit ship has fallen by the time the end is seen: only the shooter's place tells.
    const bool hit = seen.end == ShotSighting::End::enemy;
    const bool same =
        last_place.first.x == shot.from.x && last_place.first.y == shot.from.y &&
        (hit || (last_place.second.x == shot.target.x && last_place.second.y == shot.target.y));
    along = same && shooter.tiros > 1 ? along + 1 : 1;
    last_place = {shot.from, shot.target};
    const ShipState& target = g_.s.ship(other_side(seen.side));
    if (seen.end == ShotSighting::End::enemy && std::fabs(seen.x - target.x) > 45)
      ++f_.sides[side_index(seen.side)].stray_hits;
    if (level >= kAce) return;
    const float miss = miss_distance(g_, shot, picture_centre(g_, other_side(seen.side)));
    // A shot stopped short of the enemy's column says nothing of the aim: it counts apart.
    const bool short_stop =
        (seen.end == ShotSighting::End::stop || seen.end == ShotSighting::End::crystal) &&
        std::fabs(seen.x - shooter.x) < std::fabs(target.x - shooter.x) - 40;
    f_.by_tiros.add(level, shooter.tiros, short_stop, miss);
    f_.from_one_place.add(level, along, short_stop, miss);
    // The closing in: from a place whose first shot passed the enemy by, every shot until a hit.
    bool& chasing = chasing_[side_index(seen.side)];
    if (along == 1) chasing = !short_stop && !hit;
    if (chasing) {
      f_.after_a_miss.add(level, along, short_stop, miss);
      if (hit) chasing = false;
    }
  }

  // The battle just decided: whoever gained on the other in rank won it.
  void settle_battle() {
    const std::array<int, 2> posto{g_.s.ships[0].posto, g_.s.ships[1].posto};
    if (beginner_ && started_) {
      const int gain = (posto[0] - posto_[0]) - (posto[1] - posto_[1]);
      if (gain != 0) {
        ++f_.battles;
        const Side won = gain > 0 ? Side::left : Side::right;
        if (won == *beginner_) ++f_.battles_won_by_beginner;
      }
    }
    posto_ = posto;
    started_ = true;
    beginner_.reset();
  }

  const Game& g_;
  std::array<int, 2> levels_;
  GameFacts& f_;
  std::uint64_t reads_ = 0;
  std::chrono::steady_clock::time_point last_read_ = std::chrono::steady_clock::now();
  std::uint64_t shots_seen_ = 0;
  std::array<std::pair<ShotPoint, ShotPoint>, 2> last_place_{};
  std::array<int, 2> along_{};
  std::array<bool, 2> chasing_{};
  Reading op_ = Reading::none;
  std::optional<Side> beginner_;
  bool started_ = false;
  std::array<int, 2> posto_{};
};

GameFacts play(std::array<int, 2> levels, double time_of_day) {
  GameFacts f;
  auto host = std::make_unique<HeadlessHost>(time_of_day);
  auto platform = std::make_unique<Platform>(*host);
  auto game = std::make_unique<Game>(*platform);
  ComputerOfficer officer(*game, computer_setup(3, levels, false, time_of_day));
  Watcher watcher(*game, levels, f);
  platform->keyboard.set_source(&officer);
  platform->keyboard.set_observer(&watcher);
  try {
    f.ended = run_to_end(*game) == RunEnd::script && game->waiting_in == Reading::end_menu;
  } catch (const TooLong&) {
  }
  watcher.finish();
  for (Side side : {Side::left, Side::right})
    if (game->s.ship(side).posto > 10) f.winner = static_cast<int>(side);
  return f;
}

double median(std::vector<float> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Pair {
  int strong, weak;
};

struct AllMisses {
  Misses by_tiros, from_one_place, after_a_miss;
};

void report(const Pair& pair, const std::vector<GameFacts>& games, AllMisses& misses) {
  int strong_wins = 0, left_wins = 0, unfinished = 0, battles = 0, beginner_wins = 0;
  std::vector<float> turns;
  std::array<PerSide, 2> by_rank{};  // 0 the stronger level, 1 the weaker
  std::array<PerSide, 2> by_side{};  // 0 the left ship, 1 the right
  for (std::size_t n = 0; n < games.size(); ++n) {
    const GameFacts& f = games[n];
    const int strong_side = n % 2 == 0 ? 1 : 2;
    if (!f.ended) ++unfinished;
    if (f.winner == strong_side) ++strong_wins;
    if (f.winner == 1) ++left_wins;
    turns.push_back(static_cast<float>(f.turns));
    battles += f.battles;
    beginner_wins += f.battles_won_by_beginner;
    for (int s = 0; s < 2; ++s) {
      PerSide& to = by_rank[(s + 1 == strong_side) ? 0 : 1];
      const PerSide& from = f.sides[static_cast<std::size_t>(s)];
      to.shots += from.shots;
      to.hits += from.hits;
      to.shields += from.shields;
      to.sideways += from.sideways;
      to.attacks += from.attacks;
      to.bomb_hits += from.bomb_hits;
      to.slowest_turn = std::max(to.slowest_turn, from.slowest_turn);
      by_side[static_cast<std::size_t>(s)].shots += from.shots;
      by_side[static_cast<std::size_t>(s)].hits += from.hits;
      by_side[static_cast<std::size_t>(s)].stray_hits += from.stray_hits;
    }
    misses.by_tiros.add(f.by_tiros);
    misses.from_one_place.add(f.from_one_place);
    misses.after_a_miss.add(f.after_a_miss);
  }
  const double n = static_cast<double>(games.size());
  std::printf("level %d vs %d: %d games, level %d won %.1f %%, median %.0f turns, %d unfinished\n",
              pair.strong, pair.weak, static_cast<int>(games.size()), pair.strong,
              100.0 * strong_wins / n, median(turns), unfinished);
  for (int r = 0; r < 2; ++r) {
    const PerSide& p = by_rank[static_cast<std::size_t>(r)];
    std::printf(
        "  level %d: %.1f shots per hit, %.2f shields and %.1f sideways steps a game, %d of %d "
        "bombs hit, the slowest turn %.0f ms\n",
        r == 0 ? pair.strong : pair.weak, p.hits ? static_cast<double>(p.shots) / p.hits : 0.0,
        p.shields / n, p.sideways / n, p.bomb_hits, p.attacks, p.slowest_turn * 1000);
  }
  std::printf(
      "  the left ship won %.1f %% of games; the side that began a battle won %.1f %% of %d\n",
      100.0 * left_wins / n, battles ? 100.0 * beginner_wins / battles : 0.0, battles);
  const auto per_hit = [](const PerSide& p) {
    return p.hits ? static_cast<double>(p.shots) / p.hits : 0.0;
  };
  std::printf(
      "  shots per hit: %.1f on the left, %.1f on the right; hits away from the enemy's ship "
      "(a pixel of its colour elsewhere): %d on the left, %d on the right\n",
      per_hit(by_side[0]), per_hit(by_side[1]), by_side[0].stray_hits, by_side[1].stray_hits);
}

void print_misses(const char* numbered_by, Misses& m) {
  std::printf(
      "by %s: the median miss in pixels of the shots that reached the enemy's column (how far "
      "above or below it they passed), the share of those that hit, and the share stopped short\n"
      "level",
      numbered_by);
  for (int k = 1; k <= kShotNumbers; ++k) std::printf("%17d", k);
  std::printf("\n");
  for (int level = kLowestLevel; level < kAce; ++level) {
    if (m.reached.find({level, 1}) == m.reached.end()) continue;
    std::printf("%5d", level);
    for (int k = 1; k <= kShotNumbers; ++k) {
      const std::vector<float>& reached = m.reached[{level, k}];
      const int short_stops = m.stopped_short[{level, k}];
      const double all = static_cast<double>(reached.size()) + short_stops;
      const auto hits = std::count(reached.begin(), reached.end(), 0.0f);
      std::printf("  %3.0f %3.0f%% %3.0f%%", median(reached),
                  reached.empty() ? 0.0 : 100.0 * static_cast<double>(hits) / reached.size(),
                  all > 0 ? 100.0 * short_stops / all : 0.0);
    }
    std::printf("\n");
  }
}

// From the places whose first shot passed the enemy by: at each shot number, the mean miss of
// the shots that reached the enemy's column (a hit counts 0) and the share of those places
// where a hit had come by then.
void print_closing_in(Misses& m) {
  std::printf(
      "after a first miss from one place: the mean miss in pixels of the shots that reached the "
      "enemy's column (a hit 0), and the share of those places hit by then\nlevel");
  for (int k = 1; k <= kShotNumbers; ++k) std::printf("%12d", k);
  std::printf("\n");
  for (int level = kLowestLevel; level < kAce; ++level) {
    const std::vector<float>& first = m.reached[{level, 1}];
    if (first.empty()) continue;
    std::printf("%5d", level);
    long hits_so_far = 0;
    for (int k = 1; k <= kShotNumbers; ++k) {
      const std::vector<float>& reached = m.reached[{level, k}];
      hits_so_far += std::count(reached.begin(), reached.end(), 0.0f);
      double sum = 0;
      for (float v : reached) sum += v;
      // A handful of shots says nothing: the column shows only the share hit by then.
      if (reached.size() < 10)
        std::printf("     — %4.0f%%", 100.0 * static_cast<double>(hits_so_far) / first.size());
      else
        std::printf("  %4.1f %4.0f%%", sum / reached.size(),
                    100.0 * static_cast<double>(hits_so_far) / first.size());
    }
    std::printf("  (%zu places)\n", first.size());
  }
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  using namespace vx;
  int games = 60;
  int threads = 8;
  std::vector<Pair> pairs = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {5, 5}};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--games")) games = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--threads")) threads = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--pairs")) {
      pairs.clear();
      for (const char* p = argv[i + 1]; *p;) {
        Pair pair{};
        if (std::sscanf(p, "%d:%d", &pair.strong, &pair.weak) == 2) pairs.push_back(pair);
        const char* comma = std::strchr(p, ',');
        p = comma ? comma + 1 : p + std::strlen(p);
      }
    }
  }
  AllMisses misses;
  for (const Pair& pair : pairs) {
    std::vector<GameFacts> results(static_cast<std::size_t>(games));
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (int n; (n = next++) < games;) {
          const std::array<int, 2> levels =
              n % 2 == 0 ? std::array{pair.strong, pair.weak} : std::array{pair.weak, pair.strong};
          results[static_cast<std::size_t>(n)] = play(levels, 6 * 3600.0 + 997.3 * n);
        }
      });
    }
    for (std::thread& t : pool) t.join();
    report(pair, results, misses);
    std::fflush(stdout);
  }
  print_misses("the shot's number in the engagement (the shooter's tiros)", misses.by_tiros);
  print_misses("the shot's number from one place at the enemy in one place", misses.from_one_place);
  print_closing_in(misses.after_a_miss);
}
