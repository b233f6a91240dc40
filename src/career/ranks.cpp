#include "career/ranks.h"

#include <array>
#include <optional>
#include <string_view>

#include "battle/panel.h"
#include "battle/restart.h"
#include "career/report.h"
#include "core/rank_titles.h"
#include "core/text.h"

namespace vx {
namespace {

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
  ReadingKeys reading(g, Reading::score_hit);
  while (g.p.poll_key() == " ") {
  }
}

void promote(ShipState& ship, int ranks) {
  ship.posto += ranks;
  ship.rank_text = rank_title(ship.posto);
}

}  // namespace

Phase score_hit(Game& g) {
  const Side s = side_of(g.s.turn).value_or(Side::left);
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
  g.s.turn = turn_of(o);
  if (std::optional<Phase> next = wait_for_space_bar(g, Reading::score_hit)) return *next;
  return Phase::battle_start;
}

}  // namespace vx
