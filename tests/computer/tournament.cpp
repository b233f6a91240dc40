/*
 * Plays a numbered run of games across several threads, then boils the results down to totals and
 * one printable line. Each game's number alone fixes its sides and its clock, so threads may take
 * games in whatever order they get to them. Results stay in game order, and summing starts only
 * after every thread has been joined.
 */
#include "tournament.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace vx::test {

// The sum is not wrapped at midnight: game 100 gets 121330 s, past the 86400 of one day.
double clock_of_game(int n) {
  return 6 * 3600.0 + 997.3 * n;
}

std::vector<GameResult> play_tournament(const Tournament& t) {
  // Sized before the threads start and never resized, so references into it stay valid; a negative
  // count gives no games.
  std::vector<GameResult> results(static_cast<std::size_t>(std::max(t.games, 0)));
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to one thread only, so the slots need no lock.
    for (std::size_t i = next++; i < results.size(); i = next++) {
      GameResult& r = results[i];
      r.game = t.first_game + static_cast<int>(i);
      r.first_left = r.game % 2 == 0;
      GameSetup setup;
      setup.sides = r.first_left ? std::array{t.pairing.first, t.pairing.second}
                                 : std::array{t.pairing.second, t.pairing.first};
      setup.time_of_day = clock_of_game(r.game);
      setup.check_clear_lines = t.check_clear_lines;
      r.report = play_game(setup);
    }
  };
  std::vector<std::thread> workers;
  // Counts from 1 because the calling thread works too: two workers mean one extra thread.
  for (int w = 1; w < std::max(t.workers, 1); ++w) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  return results;
}

Summary summarize(const std::vector<GameResult>& results) {
  Summary s;
  std::vector<int> turns;
  for (const GameResult& g : results) {
    const DuelReport& r = g.report;
    ++s.games;
    s.ended += r.ended;
    s.first_wins += g.first_won();
    s.left_wins += r.winner == 1;
    turns.push_back(r.turns);
    s.most_turns = std::max(s.most_turns, r.turns);
    for (const BattleRecord& b : r.battles) {
      // A battle without a winner counts nowhere; for the others began must be 1 or 2, as it
      // indexes the arrays below.
      if (b.won == 0) continue;
      ++s.battles;
      s.won_by_beginner += b.won == b.began;
      ++s.began[static_cast<std::size_t>(b.began - 1)];
      s.began_and_won[static_cast<std::size_t>(b.began - 1)] += b.won == b.began;
    }
    s.most_officer_shots = std::max(s.most_officer_shots, r.most_officer_shots);
    s.tanks_dry += r.tank_dry;
    s.mispredicted += r.mispredicted;
    s.shots += r.shots;
    const int first = g.first_left ? 0 : 1;
    s.first_shots += r.side_shots[first];
    s.first_hits += r.side_hits[first];
    s.clear_line_turns += r.clear_line_turns;
    s.clear_line_hits += r.clear_line_hits;
    s.attacks += r.attacks;
    s.bomb_hits += r.bomb_hits;
  }
  if (!turns.empty()) {
    std::sort(turns.begin(), turns.end());
    // For an even count this is the upper middle value: 10, 20, 30, 40 gives 30.
    s.median_turns = turns[turns.size() / 2];
  }
  return s;
}

std::string describe(const Pairing& p, const Summary& s) {
  const auto percent = [](int part, int whole) { return whole ? 100.0 * part / whole : 0.0; };
  char line[512];
  std::snprintf(line, sizeof line,
                "%s vs %s: won %d of %d (%.0f %%), median %d turns (longest %d), %d shots per "
                "hit; left won %.0f %%, the side that began a battle won %d of %d (%.0f %%: "
                "%.0f %% when the left began, %.0f %% when the right did); most officer shots in "
                "a battle %d",
                label(p.first).c_str(), label(p.second).c_str(), s.first_wins, s.games,
                percent(s.first_wins, s.games), s.median_turns, s.most_turns,
                s.first_hits ? s.first_shots / s.first_hits : s.first_shots,
                percent(s.left_wins, s.games), s.won_by_beginner, s.battles,
                percent(s.won_by_beginner, s.battles), percent(s.began_and_won[0], s.began[0]),
                percent(s.began_and_won[1], s.began[1]), s.most_officer_shots);
  return line;
}

}  // namespace vx::test
