// A whole game from the title to the end menu, as two players played it: they line up and fire,
// miss into the scenery, drop bombs in their space attacks, and BETO passes rank 10. The key
// script in data/whole_game.keys was recorded at the clock named on its first line; played again
// on the headless host it must end at the end menu with the same report.
#include <gtest/gtest.h>

#include "career/report.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"
#include "script/key_script.h"
#include "support/game_fixture.h"
#include "support/whole_game.h"

namespace vx {
namespace {

// Found from this source file's own path as the compiler saw it, so the source tree must be in
// place when the test runs.
const std::filesystem::path kScriptPath =
    std::filesystem::path(__FILE__).parent_path() / "data" / "whole_game.keys";

// A file that cannot be read gives an empty string, which the suite's set-up then reports.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The script's first line: "# --clock HH:MM:SS".
std::string clock_text(const std::string& script) {
  constexpr std::string_view kHeader = "# --clock ";
  // Returns an empty text when the line does not start with the header, a script shorter than the
  // header included.
  if (script.compare(0, kHeader.size(), kHeader) != 0) return {};
  const std::size_t end = script.find('\n');
  // For "# --clock 09:00:00" the header is 10 characters and the newline stands at 18, which
  // leaves the 8 of "09:00:00". Without a newline the count runs to the end of the text.
  return script.substr(kHeader.size(), end - kHeader.size());
}

// Colour numbers found in one text cell's 8 x 16 pixels, as a count per colour.
std::vector<int> cell_colours(const test::TestGame& t, int row, int column, int length) {
  // Rows and columns count from 1: row 4, column 51, length 4 covers y 48 to 63 and x 400 to 431.
  std::vector<int> count(16, 0);
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = (column - 1) * 8; x < (column - 1 + length) * 8; ++x) {
      const int p = t.pixel(x, y);
      // A negative value is no colour number and would index before the vector.
      if (p >= 0) ++count[p];
    }
  return count;
}

// Plays the script once for the whole suite, and each test then looks at the finished game. As the
// game is shared, a test that changed it would spoil the ones after it.
class WholeGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    script_ = new std::string(slurp(kScriptPath));
    // A failed assertion leaves this function at once, with game_ still null, and SetUp then skips
    // every test.
    ASSERT_FALSE(script_->empty()) << "cannot read " << kScriptPath;
    ASSERT_FALSE(clock_text(*script_).empty()) << "no clock on the script's first line";
    // The clock must be set when the game is built, before any step is queued, because the script
    // was recorded for that start time.
    game_ = new test::TestGame(parse_clock(clock_text(*script_)));
    for (const ScriptStep& step : parse_script(*script_)) add_to_script(game_->host, step);
    ended_ = game_->run();
  }
  static void TearDownTestSuite() {
    // Deleting null does nothing, so this also holds when the set-up stopped early. Clearing the
    // pointers lets SetUp notice a failed set-up if the suite is run again in the same process.
    delete game_;
    delete script_;
    game_ = nullptr;
    script_ = nullptr;
  }
  void SetUp() override {
    if (!game_) GTEST_SKIP() << "the game did not run";
  }

  static test::TestGame& t() { return *game_; }

  static std::string* script_;
  static test::TestGame* game_;
  static test::Ended ended_;
};

std::string* WholeGame::script_ = nullptr;
test::TestGame* WholeGame::game_ = nullptr;
// Starts as the ending the first test does not expect, so that Ended::script can come only from a
// real run.
test::Ended WholeGame::ended_ = test::Ended::program;

TEST_F(WholeGame, EndsAtTheEndMenuWhenTheScriptRunsOut) {
  test::ScreenOnFailure keep(t());
  EXPECT_EQ(ended_, test::Ended::script);
  EXPECT_EQ(t().g.waiting_in, Reading::end_menu);
  // The length 38 counts characters, not bytes: the ç takes two bytes in UTF-8.
  EXPECT_EQ(t().text_at(26, 20, 38), "(R)ecomeçar    (H)istoria    (ESC)sair");
}

TEST_F(WholeGame, TheWinnerPassedRankTenAndIsReportedAtEleven) {
  const BattleState& s = t().g.s;
  EXPECT_EQ(s.turn, Turn::right) << "the last hit was BETO's";
  EXPECT_EQ(s.ship(Side::right).posto, 11) << "capped by the report";
  EXPECT_EQ(s.ship(Side::left).posto, 10);
  EXPECT_EQ(s.ship(Side::right).tiros_total, 16);
  EXPECT_EQ(s.ship(Side::left).tiros_total, 15);
  EXPECT_EQ(s.ship(Side::right).de1a, 5);
  EXPECT_EQ(s.ship(Side::left).de1a, 4);
}

TEST_F(WholeGame, ReportRowsShowBothCareers) {
  test::ScreenOnFailure keep(t());
  // 31 is the 15 and 16 shots of the two ships together.
  EXPECT_EQ(t().text_at(2, 8, 11), " TIROS: 31 ");
  // Left column from 24, right column from 50.
  EXPECT_EQ(t().text_at(4, 9, 13), "      Jogador");
  // The 26 cells from column 24 end at 49, right before BETO's column, so this also checks the
  // padding between the two.
  EXPECT_EQ(t().text_at(4, 24, 26), " ANA                      ");
  EXPECT_EQ(t().text_at(4, 50, 6), " BETO ");
  EXPECT_EQ(t().text_at(5, 9, 13), "        Posto");
  EXPECT_EQ(t().text_at(5, 24, 26), " [10] ALMIRANTE           ");
  EXPECT_EQ(t().text_at(5, 50, 21), " [11] ALM. DE ARMADA ");
  EXPECT_EQ(t().text_at(6, 9, 13), "        Tiros");
  EXPECT_EQ(t().text_at(6, 24, 4), " 15 ");
  EXPECT_EQ(t().text_at(6, 50, 4), " 16 ");
  EXPECT_EQ(t().text_at(7, 24, 3), " 4 ");
  EXPECT_EQ(t().text_at(7, 50, 3), " 5 ");
  // 9 of 15 shots is 60 % and 10 of 16 is 62.5 %; the same 9 and 10 are the promotions on row 9.
  EXPECT_EQ(t().text_at(8, 24, 5), " 60 %");
  EXPECT_EQ(t().text_at(8, 50, 7), " 62.5 %");
  EXPECT_EQ(t().text_at(9, 9, 13), "    Promoçoes");
  EXPECT_EQ(t().text_at(9, 24, 3), " 9 ");
  EXPECT_EQ(t().text_at(9, 50, 4), " 10 ");
  EXPECT_EQ(t().text_at(11, 9, 13), "Classificaçao");
  EXPECT_EQ(t().text_at(11, 24, 8), " 64.2  %");
  EXPECT_EQ(t().text_at(11, 50, 8), " 71.4  %");
  EXPECT_EQ(t().text_at(13, 24, 5), " BOM ");
  EXPECT_EQ(t().text_at(13, 50, 7), " OTIMO ");
}

TEST_F(WholeGame, WinnerInLightBlueLoserInGrey) {
  test::ScreenOnFailure keep(t());
  // Starts one column after the field's own, whose first cell is a space, and spans just the
  // letters of the name.
  const std::vector<int> winner = cell_colours(t(), 4, 51, 4);  // BETO
  const std::vector<int> loser = cell_colours(t(), 4, 25, 3);   // ANA
  // Colour 9 is the light blue and 7 the grey. Checking that the other is absent catches a name
  // drawn partly in each.
  EXPECT_GT(winner[9], 0);
  EXPECT_EQ(winner[7], 0);
  EXPECT_GT(loser[7], 0);
  EXPECT_EQ(loser[9], 0);
  EXPECT_GT(cell_colours(t(), 16, 10, 4)[9], 0) << "the winner's line";
}

TEST_F(WholeGame, WinnerLineThenTheLoserAndOneOfTheTenFates) {
  test::ScreenOnFailure keep(t());
  const std::string line = "BETO tornou-se o senhor de nosso amado espaço !!!";
  EXPECT_EQ(t().text_at(16, 10, 49), line);
  EXPECT_EQ(t().text_at(18, 10, 5), "ANA  ");

  std::string row19 = t().text_row(19);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  row19.erase(row19.find_last_not_of(' ') + 1);
  bool found = false;
  for (std::string_view fate : kLoserFates)
    found = found || row19 == std::string(9, ' ') + std::string(fate);
  EXPECT_TRUE(found) << "row 19: '" << row19 << "'";
}

TEST_F(WholeGame, TheReplayToolEndsAtTheEndMenuToo) {
  const std::string state = ::testing::TempDir() + "whole_game_state.json";
  const std::string keys = kScriptPath.string();
  // Kept in a variable because args holds views: a temporary would be gone before run_replay reads
  // it.
  const std::string clock = clock_text(*script_);
  std::vector<std::string_view> args = {"--clock", clock, "--keys", keys, "--state", state};
  std::ostringstream out, err;
  ASSERT_EQ(run_replay(args, out, err), 0) << err.str();
  // Searching backwards from position 0 can match only at the very start, so nothing may be
  // printed before the ending.
  EXPECT_EQ(out.str().rfind("ended: script ", 0), 0u) << out.str();
  const std::string json = slurp(state);
  EXPECT_NE(json.find(R"("waiting_in": "end_menu")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("rank_text": "[11] ALM. DE ARMADA ")"), std::string::npos);
  std::filesystem::remove(state);
}

}  // namespace
}  // namespace vx
