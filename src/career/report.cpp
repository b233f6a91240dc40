// The end of the game: the announcement, the report of both careers, the winner's line and
// the loser's fate.
#include "career/report.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "battle/panel.h"
#include "battle/restart.h"
#include "core/reseed.h"
#include "core/text.h"
#include "platform/number_format.h"

namespace vx {
namespace {

// The name must match the one after X in the string that end_of_game plays, which is how that
// string picks out these notes.
constexpr TuneRef kEndTunes[] = {{"fimdabatalha", "o3 L8 E D+ E D+ E o2 B o3 D C L2 o2 A"}};
constexpr std::string_view kVictoryTune = "MbT250L8O2B>EGAA+BA+AL4G<B>DL2E.L32F+.G.F+.L8EL4DL2E.";

// A first-shot hit adds two ranks at once, so a scorer at posto 10 arrives here with 12.
constexpr int kHighestReportedPosto = 11;

// What differs per side in the report.
struct ReportColumn {
  int column;
  int winner_colour;
};
// Indexed by side_index, so the order of the entries must follow it.
constexpr ReportColumn kColumns[] = {{24, 3}, {50, 9}};

struct RowTitle {
  int row;
  std::string_view text;
};
// The rows are paired by hand with those in show_career; a title moved here needs its value moved
// there too.
constexpr RowTitle kRowTitles[] = {
    {4, "      Jogador"}, {5, "        Posto"}, {6, "        Tiros"},  {7, "       De 1a."},
    {8, "     Precisao"}, {9, "    Promoçoes"}, {11, "Classificaçao"},
};

// score_hit enters end_of_game before it passes the turn to the other side, and the report relies
// on that.
Side winner_of(const Game& g) {
  // turn still names the scorer of the last hit; anything else is read as the left side
  // rather than as an index outside the two ships.
  return side_of(g.s.turn).value_or(Side::left);
}

// The first five characters of the number's text, sign place included.
std::string first_five(float v) {
  // Cuts and does not round: with its sign place, 71.42857 becomes " 71.4". A shorter text is
  // returned whole.
  return format_number(v).substr(0, 5);
}

// A player without a single shot has nothing to divide by: shown as 0.
std::string accuracy_text(int promotions, int tiros_total) {
  if (tiros_total == 0) return first_five(0) + " %";
  // Dividing as floats keeps the fraction: 3 promotions in 8 shots give 37.5, where integers would
  // give 0.
  const float ratio = static_cast<float>(promotions) / static_cast<float>(tiros_total);
  return first_five(ratio * 100.0f) + " %";
}

// The score is read back from the cut text, so the rating judges the same number the player sees.
// Ten promotions give 1000 / 14 = 71.42857, cut to 71.4.
float score_of(int promotions) {
  const std::string text = first_five(static_cast<float>(promotions) * 100.0f / 14.0f);
  return std::strtof(text.c_str(), nullptr);
}

std::string_view classification_of(float score) {
  // Only this bound is exclusive; the later ones belong to the lower class. Four promotions (28.5)
  // are PESSIMO, and seven, exactly 50, are still REGULAR.
  if (score < 30) return "PESSIMO";
  if (score <= 50) return "REGULAR";
  if (score <= 70) return "BOM";
  if (score <= 90) return "OTIMO";
  return "EXCELENTE";
}

// Names and rank titles are already in code page 437.
void print_cp437_at(Game& g, int row, int column, std::string_view text, bool line_end) {
  // No colour is passed, so the text takes the screen's current one; show_career sets that first.
  g.p.screen.move_text_cursor(row, column);
  g.p.screen.print_text(text, line_end);
}

void show_career(Game& g, Side side, bool winner) {
  const ReportColumn& c = kColumns[side_index(side)];
  ShipState& ship = g.s.ship(side);
  g.p.screen.set_text_colour(winner ? c.winner_colour : 7);
  // Written back to the game's own state, and before the subtraction below, so 12 counts as ten
  // promotions.
  if (ship.posto > kHighestReportedPosto) ship.posto = kHighestReportedPosto;
  const int promotions = ship.posto - 1;
  const float score = score_of(promotions);
  const int colour = g.p.screen.text_colour();
  print_cp437_at(g, 4, c.column, " " + ship.name, true);
  print_cp437_at(g, 5, c.column, " " + ship.rank_text, true);
  print_at(g, 6, c.column, colour, number_text(static_cast<float>(ship.tiros_total)), true);
  print_at(g, 7, c.column, colour, number_text(static_cast<float>(ship.de1a)), true);
  print_at(g, 8, c.column, colour, accuracy_text(promotions, ship.tiros_total), true);
  print_at(g, 9, c.column, colour, number_text(static_cast<float>(promotions)), true);
  // The line is left open so that the percent sign follows the number on the same row.
  print_at(g, 11, c.column, colour, number_text(score), false);
  g.p.screen.print_text(" %", true);
  print_at(g, 13, c.column, colour, " " + std::string(classification_of(score)) + " ", true);
}

}  // namespace

Phase end_of_game(Game& g) {
  g.p.play_music_string("MB Xfimdabatalha;", kEndTunes);
  show_message(g, 5, 10, "  FIM DA BATALHA ! FIM DA BATALHA !        ( tecle BARRA )  ");
  // A phase returned by the wait takes precedence, and the report is then not shown.
  if (std::optional<Phase> next = wait_for_space_bar(g, Reading::end_of_game)) return *next;
  return show_report(g);
}

Phase show_report(Game& g) {
  Screen& screen = g.p.screen;
  screen.clear_screen();
  // Boxes are painted before any text, as a later fill would cover it.
  screen.fill_box(0, 10, 630, 37, 8);
  screen.draw_box(50, 44, 600, 145, 8);
  screen.draw_box(50, 156, 600, 178, 8);
  screen.fill_box(50, 187, 600, 211, 8);

  const int all_shots = g.s.ship(Side::left).tiros_total + g.s.ship(Side::right).tiros_total;
  print_at(g, 2, 8, 8, " TIROS:");
  screen.print_text(number_text(static_cast<float>(all_shots)), true);
  for (const RowTitle& title : kRowTitles) print_at(g, title.row, 9, 8, title.text, true);

  const Side winner = winner_of(g);
  for (Side side : {Side::left, Side::right}) show_career(g, side, side == winner);

  g.p.play_music_string(kVictoryTune);

  const ShipState& w = g.s.ship(winner);
  screen.move_text_cursor(16, 10);
  screen.set_text_colour(kColumns[side_index(winner)].winner_colour);
  screen.print_text(w.name, false);
  // The literal needs converting, while the name before it is already in code page 437.
  screen.print_text(cp437(" tornou-se o senhor de nosso amado espaço !!!"), true);

  const ShipState& l = g.s.ship(other_side(winner));
  screen.move_text_cursor(18, 10);
  screen.set_text_colour(7);
  screen.print_text(l.name + " ", false);
  const std::string fate = loser_fate(g);
  print_at(g, 19, 10, 7, fate, true);
  // The report stays visible behind the menu, since end_menu blanks only its own strip, from 400
  // to 417.
  return Phase::end_menu;
}

std::string loser_fate(Game& g) {
  reseed_from_clock(g);
  const int n = static_cast<int>(g.p.random.draw(10, 1));
  // The draw is taken as 1 to 10 and shifted to index 0 to 9; the array access itself checks no
  // bounds.
  return std::string(kLoserFates[static_cast<std::size_t>(n - 1)]);
}

}  // namespace vx
