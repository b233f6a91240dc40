// The battle's actions by the names players bind keys and buttons to, each with the key the key
// loop knows it by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx {

enum class Action : std::uint8_t {
  fire,
  shield,
  move_left,
  move_right,
  up,
  down,
  turn_left,
  turn_right,
  restart,
  history,
  sound_off,
  sound_on,
  quit,
};
inline constexpr std::size_t kActions = 13;

struct ActionInfo {
  std::string_view name;
  std::string_view key;  // as the keyboard gives it: an extended key is a zero and its letter
};

inline constexpr std::array<ActionInfo, kActions> kActionInfo = {{
    {"fire", "\r"},
    {"shield", "e"},
    {"move_left", ","},
    {"move_right", "."},
    {"up", std::string_view("\0H", 2)},
    {"down", std::string_view("\0P", 2)},
    {"turn_left", std::string_view("\0K", 2)},
    {"turn_right", std::string_view("\0M", 2)},
    {"restart", "r"},
    {"history", "x"},
    {"sound_off", "s"},
    {"sound_on", "a"},
    {"quit", "\x1b"},
}};

inline constexpr std::size_t action_index(Action a) {
  return static_cast<std::size_t>(a);
}

inline constexpr std::string_view action_name(Action a) {
  return kActionInfo[action_index(a)].name;
}

inline constexpr std::string_view action_key(Action a) {
  return kActionInfo[action_index(a)].key;
}

inline constexpr std::optional<Action> action_named(std::string_view name) {
  for (std::size_t i = 0; i < kActions; ++i)
    if (kActionInfo[i].name == name) return static_cast<Action>(i);
  return std::nullopt;
}

}  // namespace vx
