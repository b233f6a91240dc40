/*
 * Turns a scene number into its fixed settings and its set-up routine through two tables indexed
 * alike; the shared scenery helpers read the settings back through scene_info while a routine
 * runs.
 */
#include "scenarios/scenario.h"

#include <array>

namespace vx {
namespace {

// Scene number 1..12 is the index plus one.
constexpr std::array<SceneInfo, 12> kScenes = {{
    {"BATALHA NO ESPAÇO", 32, 5, 310, 240},
    {"TEIA MERAVINA", 34, 6, 310, 240},
    {"NAVE `A DERIVA", 34, 5, 310, 240},
    {"ASTEROIDES", 35, 5, 310, 240},
    {"SATELITES", 35, 5, 310, 240},
    {"CONGESTIONAMENTO ESPACIAL", 30, 5, 310, 240},
    {"O. V. N. I.", 35, 5, 310, 240},
    {"TEMPESTADE MAGNETICA", 30, 6, 310, 240},
    {"ESTRELA RADIANTE", 33, 6, 310, 240},
    {"MISSAO TERRA", 33, 6, 290, 220},
    {"METEOROS", 36, 6, 310, 240},
    {"ONDAS DE ENERGIA", 33, 6, 310, 240},
}};

using SetUp = void (*)(Game&);
// Must keep the order of kScenes and of Scenario: number 4 takes index 3 in both, ASTEROIDES and
// set_up_asteroides.
constexpr std::array<SetUp, 12> kSetUps = {
    set_up_batalha_no_espaco,
    set_up_teia_meravina,
    set_up_nave_a_deriva,
    set_up_asteroides,
    set_up_satelites,
    set_up_congestionamento_espacial,
    set_up_ovni,
    set_up_tempestade_magnetica,
    set_up_estrela_radiante,
    set_up_missao_terra,
    set_up_meteoros,
    set_up_ondas_de_energia,
};

}  // namespace

// battle_start only ever draws 1..12; any other number is a caller's fault, reported by at().
const SceneInfo& scene_info(int scenario) {
  // Number 0 gives -1, which the cast wraps to a huge index, so at() throws for it too.
  return kScenes.at(static_cast<std::size_t>(scenario - 1));
}

void set_up_scenario(Game& g) {
  // The index is checked before the call, so a bad number throws with nothing drawn.
  kSetUps.at(static_cast<std::size_t>(g.s.scenario - 1))(g);
}

}  // namespace vx
