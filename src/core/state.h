// The shared state of a game and of its current battle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

// 1 = the left ship ORBIVANTEL, 2 = the right ship VORGASH.
enum class Side : int { left = 1, right = 2 };

inline constexpr int side_index(Side s) {
  return static_cast<int>(s) - 1;
}
inline constexpr Side other_side(Side s) {
  return s == Side::left ? Side::right : Side::left;
}

struct ShipState {
  float x = 0;
  float y = 0;
  float angulo = 0;
  int colour = 0;
  int comb = 0;
  std::string name;  // code page 437, at most 10 characters
  float last_shot_angle = 0;
  int tiros = 0;
  int tiros_total = 0;
  int de1a = 0;
  int posto = 0;
  std::string rank_text;
  int escudo = 0;
  int event_phase = 0;
  int event_die = 0;
  int event_kind = 0;
};

struct BattleState {
  std::array<ShipState, 2> ships{};
  int turn = 0;  // the Side whose turn it is, 1 or 2 (0 before registration)
  int scenario = 0;
  float ship_scale = 0;
  float shot_offset = 0;
  float fuel_gauge_scale = 0;
  float impact_radius = 0;
  float y_max = 0;
  int sound_flag = 0;
  int background_colour = 0;
  int effect_colour = 0;
  std::string start_clock;

  ShipState& ship(Side s) { return ships[side_index(s)]; }
  const ShipState& ship(Side s) const { return ships[side_index(s)]; }
};

// One entry of the title's star table and of the cache of where each star was last drawn.
struct Star {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t depth = 0;
};
struct StarCacheEntry {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t size = 0;
};
inline constexpr int kStarCount = 301;

}  // namespace vx
