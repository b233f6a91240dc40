#include "key_chooser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "battle/shot.h"
#include "host/cp437.h"
#include "platform/float_maths.h"

namespace vx::soak {
namespace {

using namespace std::string_view_literals;

const Key kEnter = "\r";
const Key kEscape = "\x1b";
const Key kSpace = " ";
const Key kBackspace = "\b";
const Key kUp{'\0', kUpArrow};
const Key kDown{'\0', kDownArrow};
const Key kLeft{'\0', kLeftArrow};
const Key kRight{'\0', kRightArrow};
const Key kInsert{'\0', kInsertKey};
const Key kDelete{'\0', kDeleteKey};

// Extended keys the game has no use for, as the keyboard sends them.
constexpr std::string_view kOtherScanCodes = "GOIQ;<=>?@ABCD";

// Names as players might type them; the SDL host turns UTF-8 into code page 437 the same way.
constexpr std::array kUtf8Names = {
    "JOÃO"sv,  "Conceição"sv,  "ÂNGELA"sv,       "Zoë"sv,   "Ørsted"sv,       "Łukasz"sv,
    "Ñandú"sv, "André Luís"sv, "çÇãõÕ"sv,        "ß€£¥"sv,  "日本語"sv,       "🚀🚀"sv,
    "\xC3"sv,  "A\xE2\x82"sv,  "\xFF\xFE\x80"sv, "Ωμέγα"sv, "ÿÿÿÿÿÿÿÿÿÿÿÿ"sv, "½¼±²"sv,
};

std::string letters_and_digits(SoakRandom& rng, int length) {
  constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < length; ++i) s += kChars[rng.below(kChars.size())];
  return s;
}

// Whether a shot fired from height y at the angle meets the enemy before anything that stops
// it, on its first leg or after its rebound, flown as fire_shot flies it.
bool clear_shot(const Game& g, Side side, float y, float angle) {
  const ShipState& me = g.s.ship(side);
  const bool left = side == Side::left;
  const float dir = left ? 1.0f : -1.0f;
  const float degrees = left ? angle : 180 - angle;
  const float nose = degrees * 6.283f / 360;
  const float d = g.s.shot_offset + (left ? 8.0f : 6.0f);
  const float start_x = me.x + float_cos(nose) * d;
  const float start_y = y + (left ? 0.0f : 2.0f) + float_sin(nose) * d;
  const float slope_angle = degrees * 3.14f / 180;
  const float slope = float_tan(slope_angle);
  const Screen& screen = g.p.screen;
  const auto beyond_far_side = [&](float x) { return left ? x > 629 : x < 11; };
  // What the pixel at a step means: +1 the enemy, -1 the shot stops, 0 it flies on.
  const auto meets = [&](float x, float py) {
    const int p = screen.pixel_at(x, py);
    if (p == enemy_colour(side)) return 1;
    return p == 12 || is_stop_colour(p) ? -1 : 0;
  };
  float left_at = 0, left_y = 0, sign = 1, offset = 41;
  for (float t = 1;; t += 1) {
    const float x = start_x + dir * t;
    const float py = start_y + dir * slope * t;
    if (const int m = meets(x, py)) return m > 0;
    if (py < 21 || py > 350) {
      left_at = t;
      left_y = py;
      if (py > 350) sign = -1, offset = 0;
      break;
    }
    if (beyond_far_side(x)) return false;
  }
  const float rebound_slope = left ? float_tan(std::fabs(slope_angle) * sign) : slope;
  for (float t = 1;; t += 1) {
    const float base_x = start_x + dir * left_at + dir * t;
    const float py = rebound_slope * t - sign * left_y + offset;
    if (const int m = meets(base_x + 2, py)) return m > 0;
    if (beyond_far_side(base_x) || (sign > 0 && py > 350) || (sign < 0 && py < 21)) return false;
  }
}

}  // namespace

// Where one step draws twice, each draw is a statement of its own: the order in which a call's
// arguments, or an operator's operands, are worked out is the compiler's choice (GCC and the
// browser's clang differ), and a seed must give the same stream from every build. The orders are
// those the streams have always had.

// The soak's sharpshooter, so that hits, and so whole games, come often enough: the aim that
// was clear before while it still is; else, from the nearest height the fuel allows, an angle
// that flies straight at the enemy or at its mirror images in the top and bottom edges (a
// rebound); else the straight line from where the ship is.
Aim KeyChooser::sharpshooter(const Game& g, Side side) {
  const ShipState& me = g.s.ship(side);
  const ShipState& enemy = g.s.ship(other_side(side));
  const auto usable = [&](const Aim& aim) {
    return aim.y >= 70 && aim.y <= g.s.y_max && clear_shot(g, side, aim.y, aim.angle);
  };
  const float dx = std::fabs(enemy.x - me.x);
  const auto angle_to = [&](float from_y, float to_y) {
    return std::round(std::atan2(to_y - from_y, dx) * 57.29578f);
  };
  Aim& kept = kept_aims_[side_index(side)];
  if (usable(kept)) return kept;
  const int reach = std::min(me.comb - 10, 80);
  for (int dy = 0; dy <= reach; dy += 2) {
    for (int sign : {1, -1}) {
      const float y = me.y + static_cast<float>(sign * dy);
      for (float target : {enemy.y, 2 * 21 - enemy.y, 2 * 350 - enemy.y}) {
        const float straight = angle_to(y, target);
        for (float turn : {0.0f, -1.0f, 1.0f, -2.0f, 2.0f}) {
          const Aim aim{y, straight + turn};
          if (std::fabs(aim.angle) <= 90 && usable(aim)) return kept = aim;
        }
      }
      if (dy == 0) break;
    }
  }
  return {me.y, angle_to(me.y, enemy.y)};
}

Key KeyChooser::random_key(bool escape_too) {
  switch (rng_.pick({30, 20, 8, 6, 4, 6, 6, 4, 4, escape_too ? 1u : 0u, 3, 3, 4})) {
    case 0: {  // a letter, either case: among them E, S, A, R, N, X, H
      const char first = rng_.one_in(2) ? 'a' : 'A';
      return Key(1, static_cast<char>(first + rng_.below(26)));
    }
    case 1:
      return Key(1, ",. "[rng_.below(3)]);
    case 2:
      return std::array{kUp, kDown, kLeft, kRight}[rng_.below(4)];
    case 3:
      return kEnter;
    case 4:
      return rng_.one_in(2) ? kInsert : kDelete;
    case 5:
      return Key(1, static_cast<char>('0' + rng_.below(10)));
    case 6:
      return Key{'\0', kOtherScanCodes[rng_.below(kOtherScanCodes.size())]};
    case 7:  // punctuation and the rest of the printable range
      return Key(1, static_cast<char>(33 + rng_.below(94)));
    case 8:  // the high half of code page 437
      return Key(1, static_cast<char>(128 + rng_.below(128)));
    case 9:
      return kEscape;
    case 10: {  // control characters, Backspace, Tab and Enter among them
      const char c = static_cast<char>(1 + rng_.below(31));
      return c == '\x1b' && !escape_too ? kBackspace : Key(1, c);
    }
    case 11:
      return Key(1, '\x7f');
    default:
      return kBackspace;
  }
}

void KeyChooser::any_key(HeadlessHost& host, unsigned idle_weight, bool escape_too) {
  switch (rng_.pick({100, idle_weight, 3})) {
    case 0:
      host.type_key(random_key(escape_too));
      break;
    case 1:
      host.idle_reads(static_cast<std::uint64_t>(rng_.between(1, 4)));
      break;
    default: {  // a key held down
      const auto times = static_cast<std::uint64_t>(rng_.between(2, 20));
      host.type_key(random_key(false), times);
      break;
    }
  }
}

void KeyChooser::name_entry(HeadlessHost& host) {
  std::string name;  // code page 437
  switch (rng_.pick({30, 18, 14, 8, 6, 2, 1, 8, 10})) {
    case 0:
      name = letters_and_digits(rng_, rng_.between(1, 12));
      break;
    case 1:
      name = utf8_to_cp437(kUtf8Names[rng_.below(kUtf8Names.size())]);
      break;
    case 2:  // any bytes: control characters, Escape and the high half included; an Enter
             // among them ends the name there, and what follows would be typed into the battle
      for (int i = rng_.between(1, 40); i > 0; --i) name += static_cast<char>(rng_.below(256));
      name.resize(std::min(name.find('\r'), name.size()));
      break;
    case 3: {  // far longer than the ten characters kept
      const int length = rng_.one_in(2) ? 300 : rng_.between(11, 299);
      for (int i = 0; i < length; ++i) name += static_cast<char>(32 + rng_.below(224));
      break;
    }
    case 4:  // an empty name
      break;
    case 5:
      name = "  ";
      break;
    case 6:  // as a first name, one space ends the program
      name = " ";
      break;
    case 7: {  // typed, then rubbed out further back than it goes
      name = letters_and_digits(rng_, rng_.between(1, 10));
      host.type_text(name);
      host.type_key(kBackspace, static_cast<std::uint64_t>(rng_.between(1, 14)));
      name = letters_and_digits(rng_, rng_.between(0, 6));
      break;
    }
    default:  // letters with keys that are not text among them
      for (int i = rng_.between(1, 16); i > 0; --i) {
        if (rng_.one_in(3)) {
          host.type_key(random_key(true));
        } else {
          host.type_text(letters_and_digits(rng_, 1));
        }
      }
      break;
  }
  host.type_text(name);
  if (rng_.one_in(8)) host.idle_reads(static_cast<std::uint64_t>(rng_.between(1, 30)));
  host.type_key(kEnter);
}

void KeyChooser::key_loop(HeadlessHost& host, const Game& g, bool in_key_loop) {
  const std::optional<Side> acting = side_of(g.s.turn);
  if (!acting) return any_key(host, 10);
  const Side side = *acting;
  const ShipState& ship = g.s.ship(side);
  // Each time the key loop is entered the shooter aims anew: mostly as the sharpshooter would,
  // sometimes a little off, for rebounds, crystals and shots lost past the scenery.
  if (!in_key_loop) {
    aim_ = sharpshooter(g, side);
    if (rng_.one_in(5)) aim_.angle += static_cast<float>(rng_.between(-25, 25));
  }
  // The right arrow turns Side 1's nose down (angulo + 1) and Side 2's up (angulo - 1).
  const bool right_arrow_lowers = side == Side::left;

  // Out of 10000 reads: mostly the aim; now and then the other keys of the loop; the keys that
  // end the battle or the program (X, Escape) rarely, so that whole games get played.
  switch (rng_.pick({6800, 250, 250, 25, 40, 70, 90, 25, 3, 1, 10, 100, 500})) {
    case 0: {  // to the height, then to the angle of the aim, then fire
      const float climb = aim_.y - ship.y;
      const float error = aim_.angle - ship.angulo;
      if (std::fabs(climb) >= 1 && ship.comb > 1) {
        host.type_key(climb > 0 ? kDown : kUp);
      } else if (std::fabs(error) >= 1 && std::fabs(ship.angulo) < 90) {
        host.type_key((error > 0) == right_arrow_lowers ? kRight : kLeft);
      } else {
        host.type_key(kEnter);
      }
      break;
    }
    case 1: {
      const auto times = static_cast<std::uint64_t>(rng_.between(1, 8));
      host.type_key(rng_.one_in(2) ? kLeft : kRight, times);
      break;
    }
    case 2: {  // moves cost fuel; enough of them run the tank dry
      const auto times = static_cast<std::uint64_t>(rng_.between(1, 12));
      host.type_key(std::array{Key(","), Key("."), kUp, kDown}[rng_.below(4)], times);
      break;
    }
    case 3:
      host.type_key(kEnter);
      break;
    case 4: {  // a shield, or a held E that raises none
      const std::uint64_t times = rng_.one_in(4) ? 2 : 1;
      host.type_key(rng_.one_in(2) ? "e" : "E", times);
      break;
    }
    case 5:
      host.type_key(rng_.one_in(3) ? kDelete : Key(rng_.one_in(2) ? "s" : "S"));
      break;
    case 6:
      host.type_key(rng_.one_in(2) ? "a" : "A");
      break;
    case 7:
      host.type_key(rng_.one_in(3) ? kInsert : Key(rng_.one_in(2) ? "r" : "R"));
      break;
    case 8:
      host.type_key(rng_.one_in(2) ? "x" : "X");
      break;
    case 9:
      host.type_key(kEscape);
      break;
    case 10:
      host.type_key(kEnter, static_cast<std::uint64_t>(rng_.between(2, 20)));
      break;
    case 11:
      any_key(host, 0);
      break;
    default:
      host.idle_reads(static_cast<std::uint64_t>(rng_.between(1, 3)));
      break;
  }
}

void KeyChooser::space_bar_wait(HeadlessHost& host, unsigned escape_weight) {
  switch (rng_.pick({500, 30, 10, 200, 260, 30, escape_weight})) {
    case 0:
      host.type_key(kSpace);
      break;
    case 1:
      host.type_key(rng_.one_in(2) ? "r" : "R");
      break;
    case 2:
      host.type_key(kInsert);
      break;
    case 3:
      host.idle_reads(static_cast<std::uint64_t>(rng_.between(1, 5)));
      break;
    case 4:
      any_key(host, 0);
      break;
    case 5:  // the space bar held down from the battle
      host.type_key(kSpace, static_cast<std::uint64_t>(rng_.between(2, 15)));
      break;
    default:
      host.type_key(kEscape);
      break;
  }
}

void KeyChooser::add_next(HeadlessHost& host, const Game& g) {
  const bool in_key_loop = last_asked_in_ == Reading::key_loop;
  last_asked_in_ = g.waiting_in;
  switch (g.waiting_in) {
    case Reading::title_screen:
      // Every pass of the title redraws 301 stars: a key comes soon.
      if (rng_.one_in(6))
        host.idle_reads(static_cast<std::uint64_t>(rng_.between(1, 3)));
      else
        host.type_key(random_key(true));
      break;
    case Reading::register_left:
    case Reading::register_right:
      name_entry(host);
      break;
    case Reading::key_loop:
      key_loop(host, g, in_key_loop);
      break;
    case Reading::score_hit:
    case Reading::lose_promotion:
    case Reading::end_of_game:
      space_bar_wait(host, 1);
      break;
    case Reading::space_attack:
      // The attacker's flight reads the keyboard at every step: Escape must be rarer still.
      if (rng_.one_in(20000))
        host.type_key(kEscape);
      else
        space_bar_wait(host, 0);
      break;
    case Reading::ask_restart:
      switch (rng_.pick({50, 5, 1, 37})) {
        case 0:
          host.type_key(rng_.one_in(2) ? "n" : "N");
          break;
        case 1:
          host.type_key(rng_.one_in(2) ? "s" : "S");
          break;
        case 2:
          host.type_key(kEscape);
          break;
        default:
          any_key(host, 10);
          break;
      }
      break;
    case Reading::end_menu:
      switch (rng_.pick({35, 25, 5, 5, 2, 22})) {
        case 0:
          host.type_key(rng_.one_in(2) ? "r" : "R");
          break;
        case 1:
          host.type_key(rng_.one_in(2) ? "h" : "H");
          break;
        case 2:
          host.type_key(kUp);
          break;
        case 3:
          host.type_key(kInsert);
          break;
        case 4:
          host.type_key(kEscape);
          break;
        default:
          any_key(host, 10);
          break;
      }
      break;
    case Reading::none:
    case Reading::battle_start:
    case Reading::turn_dispatch:
    case Reading::fire_shot:
    case Reading::raise_shield:
      // The short reads between screens.
      if (rng_.one_in(7))
        host.type_key(kEnter, rng_.one_in(3) ? static_cast<std::uint64_t>(rng_.between(2, 6)) : 1);
      else
        any_key(host, 30, true);
      break;
  }
}

}  // namespace vx::soak
