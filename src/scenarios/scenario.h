// The twelve scenes a battle is fought in.
#pragma once

#include <string_view>

#include "core/game.h"

namespace vx {

enum class Scenario : int {
  batalha_no_espaco = 1,
  teia_meravina,
  nave_a_deriva,
  asteroides,
  satelites,
  congestionamento_espacial,
  ovni,
  tempestade_magnetica,
  estrela_radiante,
  missao_terra,
  meteoros,
  ondas_de_energia,
};

// What a scene's table gives: its name and column on row 21, burst radius, lowest ship height
// and the range of the ships' starting heights (y = floor(r × height_range + 70)).
struct SceneInfo {
  std::string_view name;  // UTF-8
  int column;
  float impact_radius;
  float y_max;
  float height_range;
};
// scenario 1..12; any other number throws std::out_of_range, as does set_up_scenario.
const SceneInfo& scene_info(int scenario);

// Builds the scene of g.s.scenario: its scenery, its name, the ships' heights, y_max and
// impact_radius.
void set_up_scenario(Game& g);

// The set-up routines, one per scene.
void set_up_batalha_no_espaco(Game& g);
void set_up_teia_meravina(Game& g);
void set_up_nave_a_deriva(Game& g);
void set_up_asteroides(Game& g);
void set_up_satelites(Game& g);
void set_up_congestionamento_espacial(Game& g);
void set_up_ovni(Game& g);
void set_up_tempestade_magnetica(Game& g);
void set_up_estrela_radiante(Game& g);
void set_up_missao_terra(Game& g);
void set_up_meteoros(Game& g);
void set_up_ondas_de_energia(Game& g);

}  // namespace vx
