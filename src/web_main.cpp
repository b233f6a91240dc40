// The game for players in a browser: the page's canvas, keyboard, gamepads and sound. When the
// game ends, the page says so on a black screen; reloading it starts a new game. The page's
// address may ask for a computer officer (?computer=2&level=3, or ?computer=both&level=1,5 for
// one on each ship): the page hands it over as the desktop program's --computer and --level.
// It may ask for an online game too, which the page hands over as --online, --join CODE or
// --watch CODE with --server URL.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/options.h"
#include "host/cp437.h"
#include "host/web/web_host.h"
#include "host/web/web_page.h"
#include "link/page/page_link.h"
#include "net/online_client.h"
#include "net/online_hello.h"
#include "net/online_host.h"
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

constexpr double kHelloSeconds = 15;

// Why an online game ended, for the page's bar; the details go to the console in English.
std::string ended_text(const vx::OnlineEnded& e) {
  if (!e.fault) return "o outro jogador saiu da partida";
  return "a partida online parou: " +
         (e.why.empty() ? std::string("a conexão terminou") : "veja o motivo no console");
}

// The game through a server, as the window plays it: this page's seat answers its own reads
// from its keys, pads or on-screen pad, the other seat's answers come from the stream. Returns
// the exit status.
int play_online(const vx::Options& o, vx::WebHost& host) {
  vx::ClientMessage hello;
  hello.kind = vx::ClientMessage::Kind::hello;
  hello.version = VELIXOR_VERSION;
  hello.hello = o.online ? vx::Hello::create : !o.join.empty() ? vx::Hello::join : vx::Hello::watch;
  hello.code = o.online ? std::string() : !o.join.empty() ? o.join : o.watch;
  if (!o.online && !vx::is_room_code(hello.code)) {
    std::fprintf(stderr, "velixor: '%s' is not a room's code\n", hello.code.c_str());
    vx::page_online_ended("o endereço não tem o código de uma sala");
    return 2;
  }
  if (hello.hello == vx::Hello::join) hello.seat_key = vx::page_kept_key(hello.code);
  vx::PageLink link(o.server);
  std::string error;
  const std::optional<vx::Welcome> welcome = vx::say_hello(link, hello, kHelloSeconds, error);
  if (!welcome) {
    std::fprintf(stderr, "velixor: %s\n", error.c_str());
    vx::page_online_ended("não foi possível entrar na partida online; veja o motivo no console");
    return 1;
  }
  vx::page_welcome(*welcome);
  vx::OnlineHost online(host);
  vx::GameAssembly assembly(online, {});
  auto pads = std::make_unique<vx::PadKeys>(*assembly.game, vx::PadSetup{.shared = false});
  assembly.platform->keyboard.set_person_keys(pads.get());
  vx::OnlineSetup setup;
  setup.seat = welcome->seat;
  setup.code = welcome->code;
  setup.catching_up = !o.online;
  if (o.online) setup.start_of_day = host.time_of_day();
  int status = 0;
  {
    vx::OnlineClient client(*assembly.game, online, link, setup, std::cerr);
    client.on_status = [&client](const std::string& text) {
      vx::page_status(text, client.can_hand_over());
    };
    vx::page_status("VELIXOR — sala " + welcome->code, false);
    std::string end = "a partida terminou";
    try {
      vx::run_game(*assembly.game);
    } catch (const vx::OnlineEnded& e) {
      if (!e.why.empty()) std::fprintf(stderr, "velixor: %s\n", e.why.c_str());
      end = ended_text(e);
      status = e.fault ? 1 : 0;
    }
    client.leave();
    // The game's last picture stays on the page; the screen goes with the game.
    host.cut_sound(host.now());
    host.present();
    vx::page_online_ended("VELIXOR — sala " + welcome->code + " — " + end);
  }
  assembly.platform->keyboard.set_person_keys(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const vx::Options choice = computer_choice(argc, argv);
  // The host is large too: it lives on the heap, not the stack.
  auto host = std::make_unique<vx::WebHost>();
  if (vx::plays_online(choice)) {
    const int status = play_online(choice, *host);
    host->close();
    vx_page_game_over();
    return status;
  }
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
