// Whole screens compared pixel for pixel with the pictures kept in this folder: the title, each
// scene, the panel in play, the restart box, the history page and the report. A test that
// samples pixels lets a changed ellipse or fill slip through; these do not.
//
// A picture's name carries the clock its game starts at. A missing picture fails. On a mismatch
// the screen and a picture of the differing pixels are written to golden-failures/ in the
// test's working directory (beside the build). VELIXOR_REGENERATE_GOLDEN=1 writes the pictures
// here instead; never set it in CI.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/png_writer.h"
#include "support/whole_game.h"

namespace vx {
namespace {

const std::filesystem::path kGoldenDir = std::filesystem::path(__FILE__).parent_path();
const std::filesystem::path kFailureDir = "golden-failures";

// An 8-bit indexed PNG of the screen's size, as the headless host writes it; nothing otherwise.
std::optional<Framebuffer> read_indexed_png(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  auto pixels = std::make_unique<Framebuffer>();
  std::vector<png_bytep> rows(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) rows[y] = pixels->data() + y * kScreenWidth;
  volatile bool ok = false;  // set between setjmp and a possible longjmp
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    if (png_get_image_width(png, info) == kScreenWidth &&
        png_get_image_height(png, info) == kScreenHeight && png_get_bit_depth(png, info) == 8 &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
      png_read_image(png, rows.data());
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return *pixels;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kRegistration = R"(Space "ANA" Enter "BETO" Enter idle:2 )";

struct Shot {
  const char* name;  // the picture's name, ending in the clock
  double clock;      // seconds since midnight at the start
  std::string script;
  int scenario;  // the scene the clock gives (0: not in a battle)
  Reading waiting_in;
};

double at(int h, int m, int s) {
  return h * 3600.0 + m * 60 + s;
}

// One clock per scene, each one where every figure's fill seed falls on a clear pixel.
std::vector<Shot> shots() {
  std::vector<Shot> out = {
      {"title-10-00-00", at(10, 0, 0), "idle:40", 0, Reading::title_screen},
      {"scene-01-10-00-00", at(10, 0, 0), kRegistration, 1, Reading::key_loop},
      {"scene-02-10-00-02", at(10, 0, 2), kRegistration, 2, Reading::key_loop},
      {"scene-03-10-00-04", at(10, 0, 4), kRegistration, 3, Reading::key_loop},
      {"scene-04-10-00-08", at(10, 0, 8), kRegistration, 4, Reading::key_loop},
      {"scene-05-10-00-10", at(10, 0, 10), kRegistration, 5, Reading::key_loop},
      {"scene-06-10-00-56", at(10, 0, 56), kRegistration, 6, Reading::key_loop},
      {"scene-07-10-00-12", at(10, 0, 12), kRegistration, 7, Reading::key_loop},
      {"scene-08-10-00-14", at(10, 0, 14), kRegistration, 8, Reading::key_loop},
      {"scene-09-10-00-22", at(10, 0, 22), kRegistration, 9, Reading::key_loop},
      {"scene-10-10-00-34", at(10, 0, 34), kRegistration, 10, Reading::key_loop},
      {"scene-11-10-00-06", at(10, 0, 6), kRegistration, 11, Reading::key_loop},
      {"scene-12-10-00-58", at(10, 0, 58), kRegistration, 12, Reading::key_loop},
      // Both halves of the panel with their numbers moved: the left side turned, moved and
      // missed; the right side, now acting, turned and raised a shield.
      {"panel-10-00-00", at(10, 0, 0),
       kRegistration + R"(Left*4 Up*6 Enter idle:3 Right*3 "e" idle:1)", 1, Reading::key_loop},
      {"restart-10-00-00", at(10, 0, 0), kRegistration + R"("r")", 1, Reading::ask_restart},
      {"history-10-00-00", at(10, 0, 0), kRegistration + R"("x")", 1, Reading::end_menu},
      {"report-09-00-00", at(9, 0, 0),
       slurp(kGoldenDir.parent_path() / "replay" / "data" / "whole_game.keys"), 0,
       Reading::end_menu},
  };
  return out;
}

// The differing pixels in light red over the rest of the screen in dark grey.
std::unique_ptr<Framebuffer> diff_picture(const Framebuffer& actual, const Framebuffer& golden) {
  auto diff = std::make_unique<Framebuffer>();
  for (std::size_t i = 0; i < actual.size(); ++i)
    (*diff)[i] = actual[i] != golden[i] ? 12 : actual[i] != 0 ? 8 : 0;
  return diff;
}

TEST(Golden, ScreensMatchTheirPicturesExactly) {
  const bool regenerate = std::getenv("VELIXOR_REGENERATE_GOLDEN") != nullptr;
  for (const Shot& shot : shots()) {
    SCOPED_TRACE(shot.name);
    test::TestGame t(shot.clock);
    test::keys(t.host, {shot.script});
    EXPECT_EQ(t.run(), test::Ended::script);
    EXPECT_EQ(t.g.waiting_in, shot.waiting_in) << "the script stopped somewhere else";
    if (shot.scenario != 0) {
      EXPECT_EQ(t.g.s.scenario, shot.scenario) << "the clock's scene";
    }
    const Framebuffer& actual = t.p.screen.pixels();
    const std::filesystem::path golden_path = kGoldenDir / (std::string(shot.name) + ".png");
    if (regenerate) {
      EXPECT_TRUE(write_indexed_png(golden_path.string(), actual)) << golden_path;
      continue;
    }
    const std::optional<Framebuffer> golden = read_indexed_png(golden_path);
    if (!golden) {
      ADD_FAILURE() << "no golden picture " << golden_path
                    << " (VELIXOR_REGENERATE_GOLDEN=1 writes it)";
      continue;
    }
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = actual.size(); i-- > 0;) {
      if (actual[i] != (*golden)[i]) {
        ++differing;
        first = i;
      }
    }
    if (differing == 0) continue;
    std::filesystem::create_directories(kFailureDir);
    const std::string base = (kFailureDir / shot.name).string();
    write_indexed_png(base + ".png", actual);
    write_indexed_png(base + ".diff.png", *diff_picture(actual, *golden));
    ADD_FAILURE() << differing << " pixels differ, the first at (" << first % kScreenWidth << ", "
                  << first / kScreenWidth << "); the screen and the difference are in "
                  << std::filesystem::absolute(base).string() << "{,.diff}.png";
  }
}

}  // namespace
}  // namespace vx
