/*
 * Turns the final screen, the game state and the sound log into text on a stream the caller has
 * opened. Text from the game is held in code page 437 and converted to UTF-8 on its way out. The
 * JSON is written piece by piece as it is met, with no tree in memory, so the order of the calls
 * is the order of the output. Nothing here checks the stream: that is left to the caller.
 */
#include "outputs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include "host/cp437.h"

namespace vx {

namespace {

void put_json_string(std::ostream& out, std::string_view utf8) {
  out << '"';
  for (char c : utf8) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out << escaped;
    } else {
      // Bytes from 0x80 up pass unchanged, so the input must already be UTF-8.
      out << c;
    }
  }
  out << '"';
}

// Numbers as numbers: whole ones as they are, singles in the shortest text that reads back as
// the same value. JSON has no infinities or NaN.
template <class T>
void put_json_number(std::ostream& out, T v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) {
      out << "null";
      return;
    }
    char text[64];
    // Takes v in its own type: a float 0.1 gives 0.1, not the longer digits of its value as a
    // double.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    out << std::string_view(text, ec == std::errc{} ? static_cast<std::size_t>(end - text) : 0);
  } else {
    // The plus promotes one-byte integers to int, so that 65 is written as 65 and not as the
    // letter A.
    out << +v;
  }
}

// Writes "name": value pairs, separated by commas.
class JsonObject {
 public:
  // Opens the brace at once, but no destructor closes it: close() must be called after the last
  // pair.
  JsonObject(std::ostream& out, std::string_view indent) : out_(out), indent_(indent) {
    out_ << "{";
  }
  template <class T>
  void number(std::string_view name, T v) {
    key(name);
    put_json_number(out_, v);
  }
  void text(std::string_view name, std::string_view cp437) {
    key(name);
    put_json_string(out_, cp437_to_utf8(cp437));
  }
  // Leaves the value to the caller: exactly one must be written before the next key or close().
  // The comma goes before each pair but the first, so none is left hanging at the end.
  void key(std::string_view name) {
    out_ << (first_ ? "\n" : ",\n") << indent_ << "  ";
    first_ = false;
    put_json_string(out_, name);
    out_ << ": ";
  }
  void close() { out_ << "\n" << indent_ << "}"; }

 private:
  std::ostream& out_;
  std::string_view indent_;
  bool first_ = true;
};

void put_ship(std::ostream& out, const ShipState& ship) {
  // The indent is that of the closing brace; the names stand two spaces further in, here at six.
  JsonObject o(out, "    ");
  o.number("x", ship.x);
  o.number("y", ship.y);
  o.number("angulo", ship.angulo);
  o.number("colour", ship.colour);
  o.number("comb", ship.comb);
  o.text("name", ship.name);
  o.number("last_shot_angle", ship.last_shot_angle);
  o.number("tiros", ship.tiros);
  o.number("tiros_total", ship.tiros_total);
  o.number("de1a", ship.de1a);
  o.number("posto", ship.posto);
  o.text("rank_text", ship.rank_text);
  o.number("escudo", ship.escudo);
  o.number("event_phase", static_cast<int>(ship.event_phase));
  o.number("event_die", ship.event_die);
  o.number("event_kind", static_cast<int>(ship.event_kind));
  o.close();
}

}  // namespace

std::string text_row_utf8(const Screen& screen, int row) {
  std::string cells(kTextColumns, ' ');
  for (int column = 1; column <= kTextColumns; ++column) {
    std::uint8_t c = screen.text_at(row, column);
    // Columns count from 1 and the string from 0, so column 1 fills cells[0]. The row is converted
    // only when complete, because one cell may become several bytes.
    if (c != 0) cells[column - 1] = static_cast<char>(c);
  }
  return cp437_to_utf8(cells);
}

void write_text_grid(std::ostream& out, const Screen& screen) {
  for (int row = 1; row <= kTextRows; ++row) out << text_row_utf8(screen, row) << '\n';
}

void write_state_json(std::ostream& out, const Game& g) {
  const BattleState& s = g.s;
  JsonObject o(out, "");
  o.key("ships");
  out << "[\n    ";
  put_ship(out, s.ships[0]);
  out << ",\n    ";
  put_ship(out, s.ships[1]);
  out << "\n  ]";
  o.number("turn", static_cast<int>(s.turn));
  o.number("scenario", s.scenario);
  o.number("ship_scale", s.ship_scale);
  o.number("shot_offset", s.shot_offset);
  o.number("fuel_gauge_scale", s.fuel_gauge_scale);
  o.number("impact_radius", s.impact_radius);
  o.number("y_max", s.y_max);
  o.number("sound_flag", s.sound_flag);
  o.number("background_colour", s.background_colour);
  o.number("effect_colour", s.effect_colour);
  o.text("start_clock", s.start_clock);
  // The operation's name is ours, not a game text: it is written as it is.
  o.key("waiting_in");
  put_json_string(out, name(g.waiting_in));
  o.close();
  out << "\n";
}

void write_sound_entry(std::ostream& out, const LoggedSound& entry) {
  char line[96];
  const ScheduledSound& s = entry.sound;
  if (entry.cut)
    std::snprintf(line, sizeof line, "cut %.6f\n", s.start);
  else
    std::snprintf(line, sizeof line, "%.6f %d %d %s\n", s.start, s.hz, s.units,
                  s.background ? "bg" : "fg");
  out << line;
}

void write_sound_log(std::ostream& out, const std::vector<LoggedSound>& log) {
  for (const LoggedSound& entry : log) write_sound_entry(out, entry);
}

}  // namespace vx
