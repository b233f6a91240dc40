#include "core/digest.h"

#include <bit>
#include <cstring>
#include <string>

namespace vx {
namespace {

// FNV-1a: small, fixed, and the same in every build.
class Fnv {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ ^= p[i];
      hash_ *= 0x100000001B3ull;
    }
  }
  void number(std::uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    bytes(b, sizeof b);
  }
  void number(int v) { number(static_cast<std::uint32_t>(v)); }
  // A float by its bits, so that -0 and 0, or two values one bit apart, differ.
  void number(float v) { number(std::bit_cast<std::uint32_t>(v)); }
  void text(const std::string& s) {
    number(static_cast<std::uint32_t>(s.size()));
    bytes(s.data(), s.size());
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

void add_ship(Fnv& h, const ShipState& ship) {
  h.number(ship.x);
  h.number(ship.y);
  h.number(ship.angulo);
  h.number(ship.colour);
  h.number(ship.comb);
  h.text(ship.name);
  h.number(ship.last_shot_angle);
  h.number(ship.tiros);
  h.number(ship.tiros_total);
  h.number(ship.de1a);
  h.number(ship.posto);
  h.text(ship.rank_text);
  h.number(ship.escudo);
  h.number(static_cast<int>(ship.event_phase));
  h.number(ship.event_die);
  h.number(static_cast<int>(ship.event_kind));
}

}  // namespace

std::uint64_t game_digest(const Game& g) {
  Fnv h;
  const BattleState& s = g.s;
  for (const ShipState& ship : s.ships) add_ship(h, ship);
  h.number(static_cast<int>(s.turn));
  h.number(s.scenario);
  h.number(s.ship_scale);
  h.number(s.shot_offset);
  h.number(s.fuel_gauge_scale);
  h.number(s.impact_radius);
  h.number(s.y_max);
  h.number(s.sound_flag);
  h.number(s.background_colour);
  h.number(s.effect_colour);
  h.text(s.start_clock);
  h.number(g.p.random.state());
  const Framebuffer& pixels = g.p.screen.pixels();
  h.bytes(pixels.data(), pixels.size());
  return h.value();
}

}  // namespace vx
