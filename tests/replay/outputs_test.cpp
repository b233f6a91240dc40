/*
 * Three writers are checked here through text held in memory: the battle state as JSON, the
 * screen's text as a grid, and the sounds as a log. Each test fills its input by hand, calls one
 * writer on a string stream and looks at what came out. The grid and log tests compare whole
 * lines, while the JSON tests search for fragments and follow brackets and quotes, so the order of
 * the fields is left open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "replay/outputs.h"
#include "support/game_fixture.h"

namespace vx {
namespace {

TEST(StateJson, EveryFieldUnderItsNameWithTextsInUtf8) {
  test::TestGame t;
  BattleState& s = t.g.s;
  // The escape \x80 ends at the O, which is no hex digit; a letter from A to F there would be read
  // as part of it.
  s.ship(Side::left).name = "JO\x80O \"Z\"";  // JOÇO "Z"
  s.ship(Side::left).x = 52;
  s.ship(Side::right).rank_text = "[2] TENENTE ";
  s.ship(Side::right).angulo = -12.5f;
  s.ship_scale = 0.9f;
  s.turn = Turn::right;
  s.start_clock = "08:15:30";
  t.g.waiting_in = Reading::end_of_game;

  std::ostringstream out;
  write_state_json(out, t.g);
  const std::string json = out.str();

  for (const char* field : {"ships", "turn", "scenario", "ship_scale", "shot_offset",
                            "fuel_gauge_scale", "impact_radius", "y_max", "sound_flag",
                            "background_colour", "effect_colour", "start_clock", "waiting_in"})
    EXPECT_NE(json.find("\"" + std::string(field) + "\": "), std::string::npos) << field;
  for (const char* field :
       {"x", "y", "angulo", "colour", "comb", "name", "last_shot_angle", "tiros", "tiros_total",
        "de1a", "posto", "rank_text", "escudo", "event_phase", "event_die", "event_kind"}) {
    // The quotes on both sides keep "tiros" from matching "tiros_total". The second search starts
    // one byte past the first hit, so a field written for one ship only fails.
    const std::string key = "\"" + std::string(field) + "\": ";
    std::size_t first = json.find(key);
    ASSERT_NE(first, std::string::npos) << field;
    EXPECT_NE(json.find(key, first + 1), std::string::npos) << field << " in both ships";
  }
  EXPECT_NE(json.find(R"("name": "JOÇO \"Z\"")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("x": 52,)"), std::string::npos);
  EXPECT_NE(json.find(R"("angulo": -12.5,)"), std::string::npos);
  // Widened to a double, 0.9f would print as 0.89999997..., so the writer has to format it as a
  // float.
  EXPECT_NE(json.find(R"("ship_scale": 0.9,)"), std::string::npos) << "shortest single";
  EXPECT_NE(json.find(R"("turn": 2,)"), std::string::npos);
  EXPECT_NE(json.find(R"("waiting_in": "end_of_game")"), std::string::npos);
  EXPECT_NE(json.find(R"("rank_text": "[2] TENENTE ")"), std::string::npos);

  // Well formed as far as brackets and quotes go.
  int depth = 0, max_depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (in_string) {
      // A backslash takes the next byte with it, so the \" around Z does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      else
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control character";
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      max_depth = std::max(max_depth, ++depth);
    } else if (c == '}' || c == ']') {
      // Checked at each closing bracket, because a bracket closed too early could still leave a
      // total of zero.
      EXPECT_GE(--depth, 0);
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_FALSE(in_string);
  EXPECT_EQ(max_depth, 3);
  EXPECT_EQ(json.front(), '{');
}

TEST(StateJson, ControlCharactersAndOddNumbersStayValid) {
  test::TestGame t;
  // The length is given because a plain literal would end at the zero byte.
  t.g.s.ship(Side::left).name = std::string("A\0B", 3);
  // JSON has no infinity, so null stands in for it.
  t.g.s.y_max = INFINITY;
  std::ostringstream out;
  write_state_json(out, t.g);
  EXPECT_NE(out.str().find(R"("y_max": null)"), std::string::npos);
  // Byte 0 is no character of a name the game typed, but it must not break the file.
  EXPECT_NE(out.str().find(R"("name": "A\u0000B")"), std::string::npos) << out.str();
}

TEST(TextGrid, ThirtyLinesOfEightyCharactersInUtf8) {
  Screen screen;
  screen.move_text_cursor(2, 3);
  screen.print_text("CAF\x90 \x18", false);  // CAFÉ ↑
  std::ostringstream out;
  write_text_grid(out, screen);

  std::istringstream lines(out.str());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    if (count == 2) {
      // Two blanks and six characters fill 8 of the 80 columns. The line is longer in bytes, as É
      // takes two and ↑ three.
      EXPECT_EQ(line, "  CAFÉ ↑" + std::string(80 - 8, ' '));
    } else {
      EXPECT_EQ(line, std::string(80, ' ')) << "row " << count;
    }
  }
  EXPECT_EQ(count, 30);
  // getline also accepts a last line with no newline, so the final one is checked apart.
  EXPECT_EQ(out.str().back(), '\n');
}

TEST(SoundLog, OneLinePerEntryWithSixDecimals) {
  std::vector<LoggedSound> log;
  // The second number, 0.3 here, has no place in the log line; the last flag chooses fg or bg.
  log.push_back({false, {0.25, 0.3, 440, 22, false}});
  log.push_back({false, {1.0 / 3, 0.5, 0, 7, true}});
  LoggedSound cut;
  // A cut entry is written with its start alone.
  cut.cut = true;
  cut.sound.start = 2;
  log.push_back(cut);
  std::ostringstream out;
  write_sound_log(out, log);
  EXPECT_EQ(out.str(),
            "0.250000 440 22 fg\n"
            "0.333333 0 7 bg\n"
            "cut 2.000000\n");
}

}  // namespace
}  // namespace vx
