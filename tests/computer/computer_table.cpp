// The tables of docs/computer.md's measured section, in Markdown: the ladder of levels, the two
// sides of level 5 against itself, and the scripted players against every level.
//   computer_table [--games N] [--workers W] [--first GAME] [--only LIST]
// LIST, comma-separated, picks the pairings to play while tuning: "ladder", "fair", a player's
// label ("rebound": against every level) or a player at one level ("rebound@3"). Cells left
// out print as "–". --first picks other seeds (a soak row's, say). scripts/computer-table gives
// every core.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tournament.h"

namespace {

using namespace vx;
using namespace vx::test;

struct Options {
  int games = 200;
  int first_game = 10000;  // seeds of their own, apart from the soak tests'
  int workers = static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
  std::vector<std::string> only;  // empty: every pairing

  bool wants(std::string_view what) const {
    return only.empty() || std::find(only.begin(), only.end(), what) != only.end();
  }
  bool wants(PlayerKind kind, int level) const {
    const std::string player(traits_of(kind).label);
    return wants(player) || wants(player + "@" + std::to_string(level));
  }
};

std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> items;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) items.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return items;
}

int percent(int part, int whole) {
  return whole ? static_cast<int>(100.0 * part / whole + 0.5) : 0;
}

Summary play(const Options& o, const Pairing& p) {
  const Summary s = summarize(play_tournament({p, o.first_game, o.games, o.workers, false}));
  std::fprintf(stderr, "%s\n", describe(p, s).c_str());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "--games") o.games = std::max(std::atoi(argv[i + 1]), 1);
    if (flag == "--workers") o.workers = std::max(std::atoi(argv[i + 1]), 1);
    if (flag == "--first") o.first_game = std::max(std::atoi(argv[i + 1]), 0);
    if (flag == "--only") o.only = split(argv[i + 1]);
  }
  const auto start = std::chrono::steady_clock::now();
  std::printf("%d seeded games per pairing, sides alternated.\n\n", o.games);

  if (o.wants("ladder")) {
    std::printf("| Pairing | Stronger side wins | Turns per game (median) |\n|---|---|---|\n");
    for (int level = kLowestLevel; level < kHighestLevel; ++level) {
      const Summary s = play(o, {officer_at(level + 1), officer_at(level)});
      std::printf("| level %d vs %d | %d %% | %d |\n", level + 1, level,
                  percent(s.first_wins, s.games), s.median_turns);
    }
  }

  if (o.wants("fair")) {
    const Summary top = play(o, {officer_at(kAce), officer_at(kAce)});
    std::printf(
        "\nLevel 5 against level 5: the left side won %d of %d games (%d %%); over all %d battles "
        "the side that began the battle won %d %% (%d %% of the %d the left began, %d %% of the %d "
        "the right began). Median %d turns.\n\n",
        top.left_wins, top.games, percent(top.left_wins, top.games), top.battles,
        percent(top.won_by_beginner, top.battles), percent(top.began_and_won[0], top.began[0]),
        top.began[0], percent(top.began_and_won[1], top.began[1]), top.began[1], top.median_turns);
  }

  std::printf("| Player |");
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) std::printf(" vs %d |", level);
  std::printf("\n|---|");
  for (int level = kLowestLevel; level <= kHighestLevel; ++level) std::printf("---|");
  std::printf("\n");
  for (PlayerKind kind : kPlayerKinds) {
    std::printf("| %s |", std::string(traits_of(kind).label).c_str());
    int most_shots = 0;
    bool played = false;
    for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
      if (!o.wants(kind, level)) {
        std::printf(" – |");
        continue;
      }
      const Summary s = play(o, {person(kind), officer_at(level)});
      played = true;
      std::printf(" %d %%, %d turns", percent(s.first_wins, s.games), s.median_turns);
      if (s.ended < s.games) std::printf(" (%d did not end)", s.games - s.ended);
      std::printf(" |");
      most_shots = std::max(most_shots, s.most_officer_shots);
    }
    std::printf("\n");
    if (kind == PlayerKind::statue && played)
      std::printf("\nAgainst the statue the longest battle took %d of the officer's shots.\n",
                  most_shots);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "%.0f s on %d workers\n", seconds, o.workers);
  return 0;
}
