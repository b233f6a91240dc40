// The line of choices after the report, and the page about how the game came to be.
#include "career/end_menu.h"

#include <string_view>

#include "core/text.h"

namespace vx {
namespace {

struct HistoryLine {
  int row;
  int colour;
  std::string_view text;
};

constexpr HistoryLine kHistory[] = {
    {2, 5, "███████  V  E  L  I  X  O  R  ███████"},
    {3, 5, "2009 - SETEMBRO"},
    {4, 5, "Após criar o jogo ZIPO, pensei em criar um novo jogo"},
    {5, 5, "envolvendo a ORBIVANTEL."},
    {6, 5, "Iniciei a criaçao e os cenarios aproveitando a logica"},
    {7, 5, "de tiro do ZIPO."},
    {8, 5, "Comecei a esboçar os desenhos."},
    {9, 2, "██████████████"},
    {10, 2, "Alguns cenarios foram inspirados na serie classica,"},
    {11, 2, "como a TEIA MERAVINA."},
    {12, 2, "Consegui concluir mais este jogo e estou dando por encerrado"},
    {13, 2, "o ciclo de jogos de tiro, mas..."},
    {14, 2, "Pode ser que a ideia de aproveitar a logica do programa"},
    {15, 2, "para criar jogos em outras epocas, tipo idade media,"},
    {16, 2, "acabe me inspirando novamente!"},
    {17, 3, "██████████████"},
    {18, 3, "Espero que seja divertido para vcs jogar, como foi divertido"},
    {19, 3, "para mim criar!!! Obrigado."},
    {20, 8, "Desenvolvido pela equipe VELIXOR, para dois jogadores e um teclado."},
};

constexpr int kRowWithoutLineEnd = 3;

}  // namespace

Phase end_menu(Game& g) {
  Screen& screen = g.p.screen;
  screen.fill_box(5, 400, 635, 417, 0);
  print_at(g, 26, 20, 6, "(R)ecomeçar    (H)istoria    (ESC)sair", true);
  // Laid by exclusive-or, the strip turns the black ground blue and the letters grey.
  screen.put_image(5, 400, g.strip_image, PutMode::exclusive_or);

  ReadingKeys reading(g, Reading::end_menu);
  for (;;) {
    switch (g.p.keyboard.poll_last()) {
      case 'r':
      case 'R':
        return Phase::program_start;
      case kEscape:
        return Phase::quit;
      case 'h':
      case 'H':
        return Phase::history;
      default:
        break;
    }
  }
}

Phase show_history(Game& g) {
  Screen& screen = g.p.screen;
  screen.clear_screen();
  screen.draw_box(10, 5, 630, 327, 8);
  screen.draw_box(11, 6, 629, 326, 8);
  for (const HistoryLine& line : kHistory)
    print_at(g, line.row, 4, line.colour, line.text, line.row != kRowWithoutLineEnd);
  // The end menu is entered by the caller, so that reading the page again and again never
  // deepens the chain of calls.
  return Phase::end_menu;
}

}  // namespace vx
