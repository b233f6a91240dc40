// The shared state of a game and of its current battle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

// Where a side is in the cycle of its event die, at the start of its next turn: the die is to
// be drawn, or the die drawn at the turn before is tested. none until registration.
enum class EventPhase : int { none = 0, draw_die = 1, test_die = 2 };

// The space attack the die announces: a steady flight of one pixel a step, or a jerky one of
// 0, 1 or 2 pixels a step, in red. none until the side's first die.
enum class EventKind : int { none = 0, steady = 1, jerky = 2 };

// The event die has five faces; this one brings the side's space attack.
inline constexpr int kAttackFace = 1;

// The side whose turn it is, or none before registration. It is not a Side: the tables by side
// have no row for none.
enum class Turn : int { none = 0, left = 1, right = 2 };

inline constexpr Turn turn_of(Side s) {
  return s == Side::left ? Turn::left : Turn::right;
}
inline constexpr std::optional<Side> side_of(Turn t) {
  if (t == Turn::none) return std::nullopt;
  return t == Turn::left ? Side::left : Side::right;
}

struct ShipState {
  float x = 0;       // the ship's reference point, pixels from the left
  float y = 0;       // its altitude ("Alt"), pixels growing downwards
  float angulo = 0;  // the firing angle in degrees, -90..90 while steering; positive is nose down
  int colour = 0;    // the side's colour: 15 (white) on the left, 9 (light blue) on the right
  int comb = 0;      // fuel: 150 at a battle's start, one unit per step of movement
  std::string name;  // code page 437, at most 10 characters
  float last_shot_angle = 0;  // |angulo| at the side's last shot, shown in brackets in the panel
  int tiros = 0;  // shots since the last rank change of either side; both go back to 0 together
  int tiros_total = 0;    // shots since registration, for the report at the end
  int de1a = 0;           // first-shot hits: hits made when tiros was 1
  int posto = 0;          // the rank, 1..10 in play; 11 or 12 only after the hit that ends the game
  std::string rank_text;  // the rank's title as the panel shows it, kept in step with posto
  int escudo = 0;         // shields left for the whole game; a first-shot hit gives one more
  EventPhase event_phase = EventPhase::none;  // whether the next turn draws or tests the die
  int event_die = 0;  // the face the side's event die showed, 1..5 (0 until the first)
  EventKind event_kind = EventKind::none;  // the attack the die announces, and its colour
};

struct BattleState {
  std::array<ShipState, 2> ships{};
  Turn turn = Turn::none;
  int scenario = 0;       // the battle's scene, 1..12
  float ship_scale = 0;   // both ships' drawing scale, 0.8..1.1; the right ship is drawn 1.1 times
  float shot_offset = 0;  // ship_scale + 9: from a ship to where its shot and its shield begin
  float fuel_gauge_scale = 0;  // pixels of fuel gauge per unit of comb
  float impact_radius = 0;     // the largest ring of a shot's impact burst
  float y_max = 0;             // the lowest a ship may be moved to: the largest y
  int sound_flag = 0;          // 1 sound on, 0 off (S); every tone's duration is multiplied by it
  int background_colour = 0;   // the colour of empty arena space, which shots pass through
  int effect_colour = 0;       // shared by the title's stars and the events' and scenes' drawings
  std::string start_clock;     // the time of day at registration, "hh:mm:ss", shown in the panel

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
