// A whole game on the headless host for the game tests: build it, give it a key script, run it
// and look at what a player would see.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "platform/platform.h"
#include "script/run.h"

namespace vx {
// Readings by their names, turns and event phases by their numbers in a failing test's message.
inline void PrintTo(Reading reading, std::ostream* out) {
  *out << name(reading);
}
inline void PrintTo(Turn turn, std::ostream* out) {
  *out << static_cast<int>(turn);
}
inline void PrintTo(EventPhase phase, std::ostream* out) {
  *out << static_cast<int>(phase);
}
}  // namespace vx

namespace vx::test {

using Ended = RunEnd;  // script, program, max_polls

struct TestGame {
  explicit TestGame(double time_of_day = 12 * 3600.0);
  HeadlessHost host;
  Platform p;
  Game g;
  Ended run();  // run_game until the script or the program ends (support/whole_game.h)
  int pixel(int x, int y) const;                               // colour number, -1 off screen
  std::string text_row(int row) const;                         // row 1..30 as 80 UTF-8 characters
  std::string text_at(int row, int column, int length) const;  // UTF-8
  void save_png(const std::string& name) const;  // writes <name>.png in the test's working dir
};

// A key script in the replay tool's token syntax, e.g. keys(t.host, {"Space", "\"ANA\"", "Enter"}).
// A bad token fails the test that wrote it.
void keys(HeadlessHost& host, std::initializer_list<std::string_view> tokens);

// Keeps the screen of a failing test: at the end of the scope, if the test has failed, writes
// <suite>.<test>.png (or the given name) next to the test log.
class ScreenOnFailure {
 public:
  explicit ScreenOnFailure(const TestGame& t, std::string name = {});
  ~ScreenOnFailure();
  ScreenOnFailure(const ScreenOnFailure&) = delete;
  ScreenOnFailure& operator=(const ScreenOnFailure&) = delete;

 private:
  const TestGame& t_;
  std::string name_;
};

}  // namespace vx::test
