#include "career/ranks.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "battle/panel.h"
#include "battle/restart.h"
#include "career/report.h"
#include "core/text.h"

namespace vx {
namespace {

constexpr std::array<std::string_view, 11> kRankTitles = {
    "[1] ALFERES ",    "[2] 2º.TEN. ",    "[3] 1º.TEN. ",         "[4] CAP.-TEN. ",
    "[5] COMANDANTE ", "[6] CAPITAO ",    "[7] COMODORO ",        "[8] CONTRA-ALM. ",
    "[9] VICE-ALM. ",  "[10] ALMIRANTE ", "[11] ALM. DE ARMADA ",
};

// The promotion jingle: five notes that play on while the game goes on.
constexpr TuneRef kJingle[] = {{"promocao", "o3 L8 E D+ E D+ E"}};
constexpr char kJingleString[] = "MB Xpromocao;";

constexpr char kFirstShotMessage[] = " DE PRIMEIRA ! GANHOU 2 PROMOCOES !  (tecle BARRA) ";
constexpr char kPromotionMessage[] = " PROMOCAO !  (tecle BARRA) ";
constexpr int kFirstShotColumn = 15;

struct ScorerLook {
  int colour;
  int promotion_column;
};
constexpr ScorerLook kScorers[] = {{15, 5}, {9, 43}};

// Spaces still waiting from the battle must not skip the message: the first read that is not a
// single space ends the flush, and that key is dropped too.
void flush_spaces(Game& g) {
  ReadingKeys reading(g, "score_hit");
  while (g.p.poll_key() == " ") {
  }
}

void promote(ShipState& ship, int ranks) {
  ship.posto += ranks;
  ship.rank_text = rank_title(ship.posto);
}

}  // namespace

std::string rank_title(int posto) {
  // A rank below 1 never happens in play; it shows the first title rather than reading outside
  // the table.
  const int row = std::clamp(posto, 1, static_cast<int>(kRankTitles.size()));
  return cp437(kRankTitles[row - 1]);
}

Phase score_hit(Game& g) {
  const Side s = static_cast<Side>(g.s.turn);
  const Side o = other_side(s);
  ShipState& scorer = g.s.ship(s);
  const ScorerLook& look = kScorers[side_index(s)];

  flush_spaces(g);
  g.p.play_music_string(kJingleString, kJingle);
  if (scorer.tiros == 1) {
    show_message(g, look.colour, kFirstShotColumn, kFirstShotMessage);
    promote(scorer, 2);
    scorer.de1a += 1;
    scorer.escudo += 1;
  }
  if (scorer.tiros > 1) {
    show_message(g, look.colour, look.promotion_column, kPromotionMessage);
    promote(scorer, 1);
  }
  draw_panel_half(g, s);
  if (scorer.posto > 10) return end_of_game(g);

  for (ShipState& ship : g.s.ships) ship.tiros = 0;
  g.s.turn = static_cast<int>(o);
  if (std::optional<Phase> next = wait_for_space_bar(g, "score_hit")) return *next;
  return Phase::battle_start;
}

}  // namespace vx
