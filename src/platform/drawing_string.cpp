#include "platform/drawing_string.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace vx {
namespace {

// Numbers saturate here, far beyond any picture, so no arithmetic on them can overflow.
constexpr std::int64_t kNumberLimit = 1'000'000'000;
// The pen stays within this many 1/256 pixels of the origin, however far the moves take it.
constexpr std::int64_t kPenLimit = std::int64_t{1} << 28;

// Reads a drawing string: letters in either case, blanks skipped everywhere, even inside
// numbers; never looks past the end of the text.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  // The next character, lowercased; call only when not at_end().
  char take() {
    skip_blanks();
    const char c = text_[pos_++];
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  bool accept(char lower) {
    skip_blanks();
    if (pos_ < text_.size() && (text_[pos_] | 0x20) == lower) {
      ++pos_;
      return true;
    }
    return false;
  }
  // An optional sign and a run of digits; nullopt when there are no digits.
  std::optional<std::int64_t> number() {
    skip_blanks();
    bool negative = false;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      negative = text_[pos_++] == '-';
      skip_blanks();
    }
    bool any = false;
    std::int64_t value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = std::min(value * 10 + (text_[pos_] - '0'), kNumberLimit);
      any = true;
      ++pos_;
      skip_blanks();
    }
    if (!any) return std::nullopt;
    return negative ? -value : value;
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Step {
  int dx;
  int dy;
};

std::optional<Step> move_direction(char command) {
  switch (command) {
    case 'u':
      return Step{0, -1};
    case 'd':
      return Step{0, 1};
    case 'l':
      return Step{-1, 0};
    case 'r':
      return Step{1, 0};
    case 'e':
      return Step{1, -1};
    case 'f':
      return Step{1, 1};
    case 'g':
      return Step{-1, 1};
    case 'h':
      return Step{-1, -1};
    default:
      return std::nullopt;
  }
}

// Cosine and sine of the turn angle, exact at the quarter turns so that straight pictures stay
// straight.
std::pair<double, double> turn_of(int degrees) {
  switch (degrees) {
    case 0:
      return {1, 0};
    case 90:
      return {0, 1};
    case 180:
      return {-1, 0};
    case 270:
      return {0, -1};
    default: {
      const double a = degrees * std::numbers::pi / 180;
      return {std::cos(a), std::sin(a)};
    }
  }
}

std::int64_t in_256ths(double pixels) {
  return static_cast<std::int64_t>(std::nearbyint(pixels * 256));
}

void move_pen(Screen& screen, Step direction, std::int64_t n, bool blank) {
  Pen& pen = screen.pen();
  const auto [c, s] = turn_of(pen.turn_angle);
  const double dx = static_cast<double>(direction.dx * n);
  const double dy = static_cast<double>(direction.dy * n);
  const int from_x = pen.pixel_x();
  const int from_y = pen.pixel_y();
  pen.x = std::clamp(pen.x + in_256ths(dx * c + dy * s), -kPenLimit, kPenLimit);
  pen.y = std::clamp(pen.y + in_256ths(dy * c - dx * s), -kPenLimit, kPenLimit);
  // The stroke keeps the pen's fraction: it is drawn between pixels, not placed on one.
  if (!blank) screen.line_pixels(from_x, from_y, pen.pixel_x(), pen.pixel_y(), pen.colour);
}

bool is_colour(std::int64_t v) {
  return v >= 0 && v <= 15;
}

}  // namespace

// Commands the game's strings never use, and numbers out of range, are passed over.
void run_drawing_string(Screen& screen, std::string_view text) {
  Reader in(text);
  Pen& pen = screen.pen();
  bool blank_next_move = false;
  while (!in.at_end()) {
    const char command = in.take();
    if (const std::optional<Step> direction = move_direction(command)) {
      move_pen(screen, *direction, in.number().value_or(1), blank_next_move);
      blank_next_move = false;
    } else if (command == 'b') {
      blank_next_move = true;
    } else if (command == 'c') {
      if (const auto n = in.number(); n && is_colour(*n)) pen.colour = static_cast<int>(*n);
    } else if (command == 't' && in.accept('a')) {
      if (const auto n = in.number(); n && *n >= -360 && *n <= 360)
        pen.turn_angle = static_cast<int>((*n + 360) % 360);
    } else if (command == 'p') {
      const auto fill = in.number();
      if (!fill || !in.accept(',')) continue;
      const auto border = in.number();
      if (!border || !is_colour(*fill) || !is_colour(*border)) continue;
      screen.fill_area(pen.pixel_x(), pen.pixel_y(), static_cast<int>(*fill),
                       static_cast<int>(*border));
      pen.colour = static_cast<int>(*fill);
    }
  }
}

}  // namespace vx
