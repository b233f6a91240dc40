// A whole game to the end menu as the window recorded it (data/whole_game_recorded.keys): on
// the virtual clock, at any --clock, it must be the very game of data/whole_game.keys at its
// own clock: the same last picture, state and tones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay.h"
#include "script/key_script.h"

namespace vx {
namespace {

const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Replayed {
  std::string png, state, tones;  // tones without their start times
};

// velixor-replay's outputs for a key file at a clock.
Replayed replay(const std::filesystem::path& keys, const std::string& clock,
                const std::string& name) {
  const std::string out_base = ::testing::TempDir() + std::to_string(::getpid()) + "_" + name;
  const std::string png = out_base + ".png", state = out_base + ".json",
                    tones = out_base + ".tones";
  const std::string keys_path = keys.string();
  std::vector<std::string_view> args = {"--clock", clock,     "--keys", keys_path, "--png",
                                        png,       "--state", state,    "--tones", tones};
  std::ostringstream out, err;
  EXPECT_EQ(run_replay(args, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str().rfind("ended: script ", 0), 0u) << out.str();

  Replayed r{slurp(png), slurp(state), {}};
  std::istringstream lines(slurp(tones));
  for (std::string line; std::getline(lines, line);)
    r.tones += line.starts_with("cut ") ? "cut\n" : line.substr(line.find(' ') + 1) + "\n";
  for (const std::string& f : {png, state, tones}) std::filesystem::remove(f);
  return r;
}

TEST(WholeGameRecorded, IsTheWholeGameAtAnyClock) {
  const std::string recording = slurp(kData / "whole_game_recorded.keys");
  ASSERT_TRUE(is_recording(recording));
  const Replayed expected = replay(kData / "whole_game.keys", "09:00:00", "whole_game");
  ASSERT_FALSE(expected.tones.empty());
  EXPECT_NE(expected.state.find(R"("waiting_in": "end_menu")"), std::string::npos);

  for (const char* clock : {"09:00:00", "23:30:00"}) {
    const Replayed got = replay(kData / "whole_game_recorded.keys", clock, "whole_game_recorded");
    EXPECT_TRUE(got.png == expected.png) << "the end menus differ at --clock " << clock;
    EXPECT_EQ(got.state, expected.state) << clock;
    EXPECT_TRUE(got.tones == expected.tones) << "the tones differ at --clock " << clock;
  }
}

}  // namespace
}  // namespace vx
