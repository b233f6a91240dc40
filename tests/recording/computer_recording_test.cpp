// The computer officer's games brought back: the officer keeps its hands off the game's clock, so
// a pinned reading is the game's, and the keys it pressed replay its game without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/assembly.h"
#include "app/session.h"
#include "host/headless/headless_host.h"
#include "host/headless/png_writer.h"
#include "replay/outputs.h"
#include "replay/replay.h"
#include "script/run.h"
#include "support/scratch_files.h"

namespace vx {
namespace {

// The tool's run, its state file's text; the run must end with its script.
std::string replayed_state(std::vector<std::string_view> args, const std::string& state) {
  args.insert(args.end(), {"--state", state});
  std::ostringstream out, err;
  EXPECT_EQ(run_replay(args, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  return slurp(state);
}

// A time: pin is the next reading of the game's own clock, with a computer at the keyboard as
// without one: the registration shows it.
TEST(ComputerRecording, APinnedTimeIsTheGamesNextReading) {
  const std::string state = scratch("pinned.json");
  for (std::vector<std::string_view> args : std::vector<std::vector<std::string_view>>{
           {"\"BETO\"", "Enter"}, {"--computer", "1"}, {"--computer", "2"}}) {
    args.insert(args.begin(),
                {"--clock", "12:00:00", "time:10:00:00", "Space", "\"ANA\"", "Enter"});
    EXPECT_NE(replayed_state(args, state).find("\"start_clock\": \"10:00:00\""), std::string::npos)
        << args[6] << " " << args[7];
  }
  std::filesystem::remove(state);
}

// Two officers of different levels recorded as the window records, on the headless host: the
// recording replays without --computer, and the tool's own --level 1,5 plays the same game.
TEST(ComputerRecording, APairOfLevelsReplaysFromItsRecording) {
  const std::string keys = scratch("pair.keys"), state = scratch("pair.json"),
                    png = scratch("pair.png"), live_png = scratch("pair_live.png");
  std::string live_state;
  {
    auto window = std::make_unique<HeadlessHost>(7.5 * 3600.0);
    SessionFiles files;
    files.record.emplace(keys);
    std::ostringstream err;
    Session session(*window, std::move(files), err);
    GameAssembly assembly(
        session.host(),
        {.sides = 3, .levels = {1, 5}, .human_pace = false, .start_of_day = window->time_of_day()});
    session.attach(assembly.platform->keyboard);
    ASSERT_EQ(run_to_end(*assembly.game), RunEnd::script);
    for (Side side : {Side::left, Side::right})
      EXPECT_GT(assembly.game->s.ship(side).tiros_total, 0) << side_index(side);
    std::ostringstream written;
    write_state_json(written, *assembly.game);
    live_state = written.str();
    ASSERT_TRUE(write_indexed_png(live_png, assembly.platform->screen.pixels()));
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_EQ(replayed_state({"--keys", keys, "--png", png}, state), live_state);
  EXPECT_EQ(slurp(png), slurp(live_png));
  EXPECT_EQ(
      replayed_state({"--computer", "both", "--level", "1,5", "--clock", "07:30:00", "--png", png},
                     state),
      live_state);
  EXPECT_EQ(slurp(png), slurp(live_png));
  for (const std::string& path : {keys, state, png, live_png}) std::filesystem::remove(path);
}

}  // namespace
}  // namespace vx
