// The player's keys as the game's own: at a battle's reads, a bound key gives its action's key
// and a default key its action no longer has gives nothing; everywhere else, and for every key
// the settings leave alone, a key gives what it always gives. The rules and the recordings see
// only the game's keys, so a recording plays back without the settings.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/game.h"
#include "host/sdl/sdl_keys.h"
#include "settings/settings.h"

namespace vx {

class BoundKeys : public KeyTranslation {
 public:
  BoundKeys(const Game& g, const KeyBindings& keys);

  std::optional<Key> translate(SDL_Keycode key, SDL_Scancode scancode) override;

 private:
  const Game& g_;
  std::vector<std::pair<BoundKey, Key>> given_;  // a key bound to an action it did not have
  std::vector<BoundKey> dropped_;                // a default key its action no longer has
};

}  // namespace vx
