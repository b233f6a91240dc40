// The game for players in a browser: the page's canvas, keyboard, gamepads and sound. When the
// game ends, the page says so on a black screen; reloading it starts a new game. The page's
// address may ask for a computer officer (?computer=2&level=3, or ?computer=both&level=1,5 for
// one on each ship): the page hands it over as the desktop program's --computer and --level.
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/options.h"
#include "host/cp437.h"
#include "host/web/web_host.h"
#include "host/web/web_page.h"
#include "pads/pad_keys.h"
#include "platform/platform.h"
#include "shell/run_game.h"

namespace {

constexpr std::string_view kGameOver = "Fim do jogo. Recarregue a página para jogar de novo.";
constexpr int kGameOverRow = 15;
constexpr int kLightGrey = 7;

void show_game_over(vx::Platform& platform) {
  vx::Screen& screen = platform.screen;
  const std::string line = vx::utf8_to_cp437(kGameOver);
  screen.clear_screen();
  screen.set_text_colour(kLightGrey);
  screen.move_text_cursor(kGameOverRow, (vx::kTextColumns - static_cast<int>(line.size())) / 2 + 1);
  screen.print_text(line, false);
}

// The sides the computer plays (0: none) and its levels, from the page's arguments. A choice the
// parser refuses leaves both ships to people and says why on the console.
vx::Options computer_choice(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const vx::ParsedOptions parsed = vx::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velixor: %s; both ships are played by people\n", parsed.error.c_str());
    return {};
  }
  return parsed.options;
}

}  // namespace

int main(int argc, char** argv) {
  const vx::Options choice = computer_choice(argc, argv);
  // The host is large too: it lives on the heap, not the stack.
  auto host = std::make_unique<vx::WebHost>();
  // The officer plays at a person's pace: its pauses are the host's waits, which hand the
  // processor to the browser as every other wait of the game does.
  vx::GameAssembly assembly(*host, {.sides = choice.computer,
                                    .levels = choice.levels,
                                    .human_pace = true,
                                    .start_of_day = host->time_of_day()});
  // The pads play as the person at the keyboard does; against the computer every pad is the
  // one person's. Their letter chooser's picture is large: on the heap too.
  auto pads =
      std::make_unique<vx::PadKeys>(*assembly.game, vx::PadSetup{.shared = choice.computer != 0});
  assembly.platform->keyboard.set_person_keys(pads.get());
  vx::run_game(*assembly.game);
  assembly.platform->keyboard.set_person_keys(nullptr);
  pads.reset();

  host->cut_sound(host->now());
  show_game_over(*assembly.platform);
  host->present();
  host->close();
  vx_page_game_over();
  return 0;
}
