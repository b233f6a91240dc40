// The game as every program starts it: the platform over the program's host, the game over the
// platform, and the computer officer at the keyboard when one is asked for.
#pragma once

#include <array>
#include <memory>

#include "computer/officer.h"
#include "core/game.h"
#include "host/host.h"
#include "platform/platform.h"

namespace vx {

// The officer a program asks for (--computer and --level), and where its generator starts: each
// program gives its own clock, so that a recording in the window pins only the game's readings.
struct ComputerChoice {
  int sides = 0;  // 1 left, 2 right, 3 both; 0: people play both ships
  std::array<int, 2> levels{kOfficer, kOfficer};  // left, right
  bool human_pace = true;  // the window's and the page's pace; the replay tool plays at once
  double start_of_day = 0;
};

// The screen and the game's state are large: all three live on the heap, not the stack.
struct GameAssembly {
  GameAssembly(Host& host, const ComputerChoice& computer);

  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> game;
  std::unique_ptr<ComputerOfficer> officer;  // null when people play both ships
};

}  // namespace vx
