// The game for players in a browser: the page's canvas, keyboard, gamepads, taps and sound. When
// the game ends, the page says so on a black screen and offers "Jogar de novo", which starts a
// new run as a reload of the page would. The page's address may ask for a computer officer
// (?computer=2&level=3, or ?computer=both&level=1,5 for one on each ship): the page hands it
// over as the desktop program's --computer and --level. It may ask for an online game too, which
// the page hands over as --online, --join CODE or --watch CODE with --server URL.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/options.h"
#include "core/game.h"
#include "core/reading.h"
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

constexpr std::string_view kGameOver = "Fim do jogo.";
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

// What a read means to the page: where the space bar is what the rules wait for (a tap on the
// picture gives it there), and where a name is typed (the page's text entry is open there). In
// the registration a space is a letter of the name, so a tap gives nothing.
VxPageReading page_reading(vx::Reading reading) {
  switch (reading) {
    case vx::Reading::title_screen:
      return kVxPageTitle;
    case vx::Reading::score_hit:
    case vx::Reading::lose_promotion:
    case vx::Reading::space_attack:
    case vx::Reading::end_of_game:
      return kVxPageSpaceBar;
    case vx::Reading::register_left:
    case vx::Reading::register_right:
      return kVxPageName;
    default:
      return kVxPageOtherKeys;
  }
}

// The reads of a battle, whose screen shows the panel (the history page and the end of the game
// do not).
bool shows_panel(vx::Reading reading) {
  switch (reading) {
    case vx::Reading::battle_start:
    case vx::Reading::turn_dispatch:
    case vx::Reading::key_loop:
    case vx::Reading::fire_shot:
    case vx::Reading::raise_shield:
    case vx::Reading::space_attack:
    case vx::Reading::score_hit:
    case vx::Reading::lose_promotion:
    case vx::Reading::ask_restart:
      return true;
    default:
      return false;
  }
}

// The person's keys from beyond the keyboard: the pads', and a tap on the picture as the space
// bar where the rules wait for it. It also tells the page what is being read.
class PageKeys : public vx::PersonKeys {
 public:
  PageKeys(const vx::Game& g, vx::WebHost& host, vx::PadKeys& pads)
      : g_(g), host_(host), pads_(pads) {}

  std::optional<vx::Key> next_key() override {
    const VxPageReading reading = page_reading(g_.waiting_in);
    const int turn = shows_panel(g_.waiting_in) ? static_cast<int>(g_.s.turn) : 0;
    if (reading != shown_ || turn != shown_turn_) {
      shown_ = reading;
      shown_turn_ = turn;
      vx_page_show_reading(reading, turn);
    }
    // Taps elsewhere are dropped, as the rules drop keys they do not want.
    const bool space_bar = reading == kVxPageSpaceBar || reading == kVxPageTitle;
    if (host_.take_taps() > 0 && space_bar) return vx::Key(" ");
    return pads_.next_key();
  }

 private:
  const vx::Game& g_;
  vx::WebHost& host_;
  vx::PadKeys& pads_;
  VxPageReading shown_ = kVxPageOtherKeys;
  int shown_turn_ = -1;
};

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
  PageKeys person(*assembly.game, host, *pads);
  assembly.platform->keyboard.set_person_keys(&person);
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

// One run, as a load of the page starts it: a new host, platform and game, so the generator
// starts where every run starts.
void play_once(const vx::Options& choice) {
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
  PageKeys person(*assembly.game, *host, *pads);
  assembly.platform->keyboard.set_person_keys(&person);
  vx::run_game(*assembly.game);
  assembly.platform->keyboard.set_person_keys(nullptr);
  pads.reset();

  host->cut_sound(host->now());
  show_game_over(*assembly.platform);
  host->present();
  host->close();
  vx_page_game_over();
}

}  // namespace

int main(int argc, char** argv) {
  const vx::Options choice = computer_choice(argc, argv);
  if (vx::plays_online(choice)) {
    // The host is large too: it lives on the heap, not the stack.
    auto host = std::make_unique<vx::WebHost>();
    play_online(choice, *host);
    host->close();
    host.reset();
    vx_page_game_over();
    // Playing again after an online game is a game at this page's keyboard.
    vx_page_wait_again();
  }
  for (;;) {
    play_once(choice);
    vx_page_wait_again();
  }
}
