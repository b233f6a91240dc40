#include "settings/bound_keys.h"

#include <algorithm>

namespace vx {
namespace {

bool contains(const std::vector<BoundKey>& keys, const BoundKey& key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A battle's reads: the key loop, and the reads before it and after a shot and a shield, which
// swallow a held fire or shield key.
bool in_battle(Reading reading) {
  switch (reading) {
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::key_loop:
    case Reading::fire_shot:
    case Reading::raise_shield:
      return true;
    default:
      return false;
  }
}

}  // namespace

BoundKeys::BoundKeys(const Game& g, const KeyBindings& keys) : g_(g) {
  const KeyBindings& defaults = default_key_bindings();
  for (std::size_t a = 0; a < kActions; ++a) {
    const Key key(action_key(static_cast<Action>(a)));
    for (const BoundKey& k : keys[a]) {
      // A character key the action always had already types what it reads.
      if (!k.by_position && contains(defaults[a], k)) continue;
      given_.emplace_back(k, key);
    }
  }
  for (std::size_t a = 0; a < kActions; ++a) {
    for (const BoundKey& d : defaults[a]) {
      const bool given =
          std::any_of(given_.begin(), given_.end(), [&](const auto& g) { return g.first == d; });
      if (!contains(keys[a], d) && !given) dropped_.push_back(d);
    }
  }
}

std::optional<Key> BoundKeys::translate(SDL_Keycode key, SDL_Scancode scancode) {
  if (!in_battle(g_.waiting_in)) return std::nullopt;
  const BoundKey as_character{false, static_cast<int>(key)};
  const BoundKey as_position{true, static_cast<int>(scancode)};
  for (const FixedKey& f : fixed_keys())
    if (f.key == as_character) return std::nullopt;
  for (const BoundKey& k : {as_character, as_position}) {
    for (const auto& [bound, given] : given_)
      if (bound == k) return given;
  }
  for (const BoundKey& k : {as_character, as_position})
    if (contains(dropped_, k)) return Key();
  return std::nullopt;
}

}  // namespace vx
