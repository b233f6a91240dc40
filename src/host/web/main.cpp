// The game for players in a browser: the page's canvas, keyboard and sound. When the game
// ends, the page says so on a black screen; reloading it starts a new game.
#include <memory>
#include <string_view>

#include "core/game.h"
#include "host/cp437.h"
#include "host/web/web_host.h"
#include "host/web/web_page.h"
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

}  // namespace

int main() {
  // The host, the screen and the game's state are large: they live on the heap, not the stack.
  auto host = std::make_unique<vx::WebHost>();
  auto platform = std::make_unique<vx::Platform>(*host);
  auto game = std::make_unique<vx::Game>(*platform);
  vx::run_game(*game);

  host->cut_sound(host->now());
  show_game_over(*platform);
  host->present();
  host->close();
  vx_page_game_over();
  return 0;
}
