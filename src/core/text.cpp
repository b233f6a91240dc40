#include "core/text.h"

#include "host/cp437.h"
#include "platform/number_format.h"

namespace vx {

std::string cp437(std::string_view utf8) {
  return utf8_to_cp437(utf8);
}

void print_at(Game& g, int row, int column, int colour, std::string_view utf8, bool line_end) {
  g.p.screen.move_text_cursor(row, column);
  g.p.screen.set_text_colour(colour);
  g.p.screen.print_text(cp437(utf8), line_end);
}

std::string number_text(float v) {
  return format_number(v) + " ";
}

}  // namespace vx
