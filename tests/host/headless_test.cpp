/*
 * Checks the headless host and the indexed PNG writer without a window. A HeadlessHost holds a
 * script of keys and empty reads, a virtual clock that the calls move, and a log of sounds; each
 * test fills the script first, then polls it into a KeyQueue and looks at what came out. Once the
 * script is used up and the queue is empty, the next poll throws, which is how a run ends. The PNG
 * tests write a framebuffer to disk, read it back through libpng and compare size, palette and
 * pixels.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/png_writer.h"

namespace vx {
namespace {

TEST(HeadlessHostTime, VirtualClockMovesOnlyWhenAsked) {
  HeadlessHost host(10 * 3600.0);
  EXPECT_EQ(host.now(), 0);
  EXPECT_EQ(host.time_of_day(), 10 * 3600.0);

  host.wait_until(2.5);
  EXPECT_EQ(host.now(), 2.5);
  host.wait_until(1.0);  // already past
  EXPECT_EQ(host.now(), 2.5);
  // Neither a NaN nor an infinite deadline moves the clock; a jump to infinity would leave no
  // usable time for the steps below.
  host.wait_until(std::nan(""));
  host.wait_until(INFINITY);
  EXPECT_EQ(host.now(), 2.5);

  // One idle moves the clock a millisecond, from 2.5 to 2.501, and each frame adds a sixtieth of a
  // second.
  host.idle();
  EXPECT_DOUBLE_EQ(host.now(), 2.501);
  host.wait_frame();
  host.wait_frame();
  EXPECT_DOUBLE_EQ(host.now(), 2.501 + 2.0 / 60);
  EXPECT_EQ(host.frames(), 2u);
  EXPECT_DOUBLE_EQ(host.time_of_day(), 10 * 3600.0 + host.now());
}

// The start plus the time waited is wrapped into one day: 86399.5 + 1 gives 86400.5, which reads
// as 0.5, and -1 reads as 86399. A NaN start counts as midnight.
TEST(HeadlessHostTime, TimeOfDayStaysInsideOneDay) {
  struct Case {
    double start, wait, time_of_day;
  } cases[] = {
      {86399.5, 1.0, 0.5},     // past midnight
      {86400.0, 0.0, 0.0},     // midnight itself
      {-1.0, 0.0, 86399.0},    // a start before midnight
      {NAN, 3.0, 3.0},         // a start that is no time at all
      {0.0, 86400 * 2 + 7, 7}  // days of waiting
  };
  for (const Case& c : cases) {
    // Each case needs a fresh host, because waiting never turns the clock back.
    HeadlessHost host(c.start);
    host.wait_until(c.wait);
    EXPECT_NEAR(host.time_of_day(), c.time_of_day, 1e-9) << c.start << " + " << c.wait;
    // Midnight reads as 0 and never as 86400, so the range is closed below and open above.
    EXPECT_GE(host.time_of_day(), 0);
    EXPECT_LT(host.time_of_day(), 86400);
  }
}

// One read of the keyboard as the platform does it: the host fills the queue, one key is taken.
std::string read(HeadlessHost& host, KeyQueue& q) {
  host.poll_keys(q);
  return q.pop().value_or("<none>");
}

TEST(HeadlessHostScript, EachReadTakesOneItemInOrder) {
  HeadlessHost host;
  host.type_key("\r");
  host.type_text("AB", 2);
  host.idle_reads(2);
  // The length is given because the key starts with a zero byte, at which a plain literal would
  // end.
  host.type_key(std::string("\0H", 2), 2);
  host.idle_reads(0);     // nothing
  host.type_text("", 5);  // nothing
  host.type_key("x", 0);  // nothing
  KeyQueue q;
  std::vector<std::string> got;
  // Nine reads use the script up exactly: one Enter, four letters, two empty reads and two of the
  // two-byte key.
  for (int i = 0; i < 9; ++i) got.push_back(read(host, q));
  EXPECT_EQ(got, (std::vector<std::string>{"\r", "A", "B", "A", "B", "<none>", "<none>",
                                           std::string("\0H", 2), std::string("\0H", 2)}));
  EXPECT_TRUE(host.script_used_up());
  EXPECT_THROW(host.poll_keys(q), ScriptEnded);
  // The poll that threw is counted as well, hence ten and not nine.
  EXPECT_EQ(host.polls(), 10u);
}

TEST(HeadlessHostScript, KeysStillQueuedAreReadBeforeTheRunEnds) {
  HeadlessHost host;
  host.type_text("ab");
  KeyQueue q;
  host.poll_keys(q);
  // Nothing is popped between the polls, so the queue grows by one key each time.
  host.poll_keys(q);  // two keys waiting, script used up
  EXPECT_NO_THROW(host.poll_keys(q));
  EXPECT_EQ(q.size(), 2u);
  q.clear();
  EXPECT_THROW(host.poll_keys(q), ScriptEnded);
}

TEST(HeadlessHostScript, PollLimitEndsTheRunEvenWithScriptLeft) {
  HeadlessHost host;
  host.idle_reads(1'000'000'000'000);  // kept as one item, however long
  host.set_max_polls(3);
  KeyQueue q;
  for (int i = 0; i < 3; ++i) host.poll_keys(q);
  // Three polls are allowed; the fourth throws, with a different exception from the one for a
  // used-up script.
  EXPECT_THROW(host.poll_keys(q), PollLimitReached);
  EXPECT_FALSE(host.script_used_up());
}

TEST(HeadlessHostSound, LogKeepsEntriesAndCutsInOrder) {
  HeadlessHost host;
  host.schedule_sound({0.5, 0.6, 440, 40, false});
  host.cut_sound(0.55);
  host.schedule_sound({0.7, 0.8, 0, 40, true});
  const auto& log = host.sound_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(log[0].cut);
  EXPECT_EQ(log[0].sound.hz, 440);
  EXPECT_TRUE(log[1].cut);
  // A cut has no pitch of its own to log; its time is kept in the start of the entry.
  EXPECT_EQ(log[1].sound.start, 0.55);
  EXPECT_TRUE(log[2].sound.background);
}

struct PngImage {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// Gives an empty image when the file can't be opened or libpng reports an error, so the caller's
// size checks fail instead of the test crashing.
PngImage read_png(const std::string& path) {
  PngImage img;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return img;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so the structs are freed on this path too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngImage{};
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  png_get_IHDR(png, info, &img.width, &img.height, &img.bit_depth, &img.colour_type, nullptr,
               nullptr, nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  // The palette belongs to libpng's info struct and has to be copied before that is destroyed.
  if (png_get_PLTE(png, info, &palette, &entries)) img.palette.assign(palette, palette + entries);
  // One byte a pixel, so this reader is for 8-bit indexed pictures.
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  std::vector<png_bytep> rows(img.height);
  for (png_uint_32 y = 0; y < img.height; ++y) rows[y] = img.pixels.data() + y * img.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return img;
}

TEST(IndexedPng, PixelIndexIsTheColourNumber) {
  auto fb = std::make_unique<Framebuffer>();
  // Uses all 16 colours and shifts the pattern from row to row, so swapped or slipped rows show:
  // at x 20, y 5 the colour is (2 + 15) % 16 = 1.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) (*fb)[y * kScreenWidth + x] = (x / 7 + y * 3) % 16;
  const std::string path = "indexed_png_test.png";
  ASSERT_TRUE(write_indexed_png(path, *fb));

  PngImage img = read_png(path);
  EXPECT_EQ(img.width, 640u);
  EXPECT_EQ(img.height, 480u);
  EXPECT_EQ(img.bit_depth, 8);
  EXPECT_EQ(img.colour_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(img.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    // Packed as 0xRRGGBB to compare with kPalette.
    std::uint32_t rgb =
        (img.palette[i].red << 16) | (img.palette[i].green << 8) | img.palette[i].blue;
    EXPECT_EQ(rgb, kPalette[i]) << "colour " << i;
  }
  EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), fb->begin(), fb->end()));
  std::filesystem::remove(path);
}

TEST(IndexedPng, UnwritablePathIsReportedNotFatal) {
  Framebuffer fb{};
  EXPECT_FALSE(write_indexed_png("no/such/folder/screen.png", fb));
  EXPECT_FALSE(write_indexed_png("", fb));
}

}  // namespace
}  // namespace vx
