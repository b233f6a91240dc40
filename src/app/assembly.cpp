#include "app/assembly.h"

namespace vx {

GameAssembly::GameAssembly(Host& host, const ComputerChoice& computer)
    : platform(std::make_unique<Platform>(host)), game(std::make_unique<Game>(*platform)) {
  if (computer.sides == 0) return;
  ComputerSetup setup = computer_setup(computer.sides, computer.level, computer.human_pace);
  setup.start_time_of_day = computer.start_of_day;
  officer = std::make_unique<ComputerOfficer>(*game, setup);
  platform->keyboard.set_source(officer.get());
}

}  // namespace vx
