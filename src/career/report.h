// The end of the game: the announcement, the report with its rating, the loser's fate.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/game.h"

namespace vx {

// Entered when a hit lifted the scorer (turn) past rank 10.
Phase end_of_game(Game& g);
Phase show_report(Game& g);
// The ten fates of the loser, in the order the draw numbers them.
inline constexpr std::array<std::string_view, 10> kLoserFates = {
    "foi mandado para Andromeda amarrado num foguete...",
    "foi rebaixado a maquiador da Ten. Quendra...",
    "foi ejetado da nave sem roupa espacial...",
    "foi pilotar carrinho de supermercado...",
    "foi enviado para Alfa Centauro num foguete de Sao Joao...",
    "foi condenado a lustrador de naves espaciais...",
    "foi rebaixado a piloto de aviaozinho de carrossel...",
    "vai comer lesmas astorianas (eca!) pelo resto da vida...",
    "ganhou uma passagem (só de ida) para um buraco negro...",
    "foi teleportado para o fim da galaxia...",
};

// One of the ten fates (drawn with random_unit).
std::string loser_fate(Game& g);

}  // namespace vx
