/*
 * Builds each part from the one before it, so the order matters, and leaves the keyboard's source
 * alone when sides is 0.
 */
#include "app/assembly.h"

namespace vx {

GameAssembly::GameAssembly(Host& host, const ComputerChoice& computer)
    : platform(std::make_unique<Platform>(host)), game(std::make_unique<Game>(*platform)) {
  if (computer.sides == 0) return;
  officer = std::make_unique<ComputerOfficer>(
      *game,
      computer_setup(computer.sides, computer.levels, computer.human_pace, computer.start_of_day));
  platform->keyboard.set_source(officer.get());
}

}  // namespace vx
