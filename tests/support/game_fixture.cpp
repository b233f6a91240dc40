/*
 * Builds a game on a headless host, feeds it scripted keys and reads its screen back as pixels,
 * UTF-8 text or a PNG. Keys queue on the host before the game runs. Failures to parse a key or
 * write a picture are reported through GoogleTest, and a scope guard saves the screen of a failed
 * test.
 */
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "host/cp437.h"
#include "host/headless/png_writer.h"
#include "replay/outputs.h"
#include "script/key_script.h"

namespace vx::test {

// p refers to host and g to p, so the members must stay declared in this order.
TestGame::TestGame(double time_of_day) : host(time_of_day), p(host), g(p) {}

int TestGame::pixel(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return -1;
  return p.screen.pixels()[static_cast<std::size_t>(y) * kScreenWidth + x];
}

std::string TestGame::text_row(int row) const {
  return text_row_utf8(p.screen, row);
}

std::string TestGame::text_at(int row, int column, int length) const {
  std::string cells;
  // Clips to the screen: with 80 columns, column 78 and length 5 give three cells.
  int last = std::min(column + length - 1, kTextColumns);
  for (int c = std::max(column, 1); c <= last; ++c) {
    std::uint8_t ch = p.screen.text_at(row, c);
    cells.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
  }
  return cp437_to_utf8(cells);
}

void TestGame::save_png(const std::string& name) const {
  if (!write_indexed_png(name + ".png", p.screen.pixels()))
    ADD_FAILURE() << "cannot write " << name << ".png";
}

void keys(HeadlessHost& host, std::initializer_list<std::string_view> tokens) {
  for (std::string_view token : tokens) {
    try {
      for (const ScriptStep& step : parse_script(token)) add_to_script(host, step);
    } catch (const BadToken& e) {
      ADD_FAILURE() << e.what();
      // ADD_FAILURE lets the test go on, so the rethrow is what stops it.
      throw;
    }
  }
}

namespace {

std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "screen";
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests carry "/" in their names.
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace

ScreenOnFailure::ScreenOnFailure(const TestGame& t, std::string name)
    : t_(t), name_(name.empty() ? current_test_name() : std::move(name)) {}

ScreenOnFailure::~ScreenOnFailure() {
  // Runs before the TestGame is destroyed only if declared after it.
  if (::testing::Test::HasFailure()) t_.save_png(name_);
}

}  // namespace vx::test
