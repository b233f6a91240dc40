/*
 * Plays tones and note strings against a fake host and compares the schedule it collects with one
 * worked out by hand. Notes given to the music object become pairs of sound and silence in the
 * queue, which hands them to the host with a start and an end. The clock moves when a test sets it
 * or the queue waits, so how long a call blocked can be read from the host's time. The queue holds
 * 32 unfinished entries. One tick is 22 units, and a note of length L at tempo T takes 96000 / (T
 * × L) units.
 */
#include "platform/sound.h"
#include "platform/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "fake_host.h"

namespace vx {
namespace {

using test::FakeHost;

// A sound or a silence as the schedule holds it: (hz, units).
using Entry = std::pair<int, int>;

std::vector<Entry> entries(const FakeHost& host) {
  std::vector<Entry> out;
  for (const ScheduledSound& s : host.sounds) out.emplace_back(s.hz, s.units);
  return out;
}

// Turns schedule units into the seconds that the host's clock and the start and end of a sound are
// given in.
double units(double n) {
  return n * kUnitSeconds;
}

class SoundTest : public testing::Test {
 protected:
  // The order of declaration matters: the queue is built on the host and the music on the queue.
  // Each test gets a fresh set, with the clock at 0 and background off.
  FakeHost host;
  SoundQueue queue{host};
  Music music{queue};
};

TEST_F(SoundTest, ForegroundToneReturnsWhenTheSoundBeforeItEnds) {
  queue.tone(440, 1);  // nothing before it: returns at once
  EXPECT_TRUE(host.waits.empty());
  EXPECT_EQ(host.now(), 0);

  queue.tone(500, 2);
  EXPECT_DOUBLE_EQ(host.now(), units(22));
  queue.tone(600, 1);
  // The second tone runs from 22 to 22 + 44 = 66, so the third call blocks until 66 and leaves its
  // own tone still sounding.
  EXPECT_DOUBLE_EQ(host.now(), units(66));

  ASSERT_EQ(host.sounds.size(), 3u);
  EXPECT_DOUBLE_EQ(host.sounds[1].start, units(22));
  EXPECT_DOUBLE_EQ(host.sounds[1].end, units(66));
  EXPECT_DOUBLE_EQ(host.sounds[2].start, units(66));
  EXPECT_FALSE(host.sounds[2].background);
}

TEST_F(SoundTest, ToneStartsNowWhenTheQueueHasRunDry) {
  queue.tone(440, 1);
  // The first tone ended at 22 units, long before 10 seconds, so there is nothing left to wait for
  // or to follow.
  host.set_now(10);
  queue.tone(440, 1);
  EXPECT_EQ(host.sounds[1].start, 10);
  EXPECT_TRUE(host.waits.empty());
}

TEST_F(SoundTest, ALateToneStartsFromTheMomentTheGameWasDue) {
  queue.tone(440, 1);  // 0 to 22 units
  queue.tone(500, 1);  // 22 to 44, returns at 22
  // Woke 30 units late from the wait that ended at 22: follows the tone before without a gap.
  host.due_at = units(22);
  host.set_now(units(52));
  queue.tone(600, 1);
  // The start is the later of the queue's end and the due moment: here max(44, 22) = 44. The next
  // call compares 66 with 100.
  EXPECT_DOUBLE_EQ(host.sounds[2].start, units(44));
  // Due after the last tone ended: from that moment, not from now.
  host.due_at = units(100);
  host.set_now(units(104));
  queue.tone(600, 1);
  EXPECT_DOUBLE_EQ(host.sounds[3].start, units(100));
  // A pause of the game's own (the host is due at now): the silence stays.
  host.due_at.reset();
  host.set_now(units(300));
  queue.tone(600, 1);
  EXPECT_DOUBLE_EQ(host.sounds[4].start, units(300));
}

// At 22 units a tick, 0.25 gives 5.5 and goes up to 6, while 0.75 gives 16.5 and goes down to 16.
// Huge lengths stop at 2^24 units; negative ones and NaN make no sound.
TEST_F(SoundTest, LengthIsRoundedToUnitsHalvesToEven) {
  const std::pair<float, int> cases[] = {
      {1.0f, 22},     {0.25f, 6}, {0.75f, 16},      {0.125f, 3},
      {0.015625f, 0}, {-1.0f, 0}, {1e30f, 1 << 24},
  };
  for (auto [ticks, expected] : cases) {
    host.sounds.clear();
    queue.tone(440, ticks);
    // Zero ticks empties the queue, so the next case doesn't wait behind this one, which matters
    // after the tone of 2^24 units.
    queue.tone(0, 0);
    if (expected == 0) {
      EXPECT_TRUE(host.sounds.empty()) << ticks;
    } else {
      ASSERT_EQ(host.sounds.size(), 1u) << ticks;
      EXPECT_EQ(host.sounds[0].units, expected) << ticks;
    }
  }
  host.sounds.clear();
  queue.tone(440, std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(host.sounds.empty());
}

TEST_F(SoundTest, LengthOfNoUnitsDoesNothingAtAll) {
  queue.set_background(true);
  // Eight more than the queue holds, so the clock has already moved and the queue is full. A
  // foreground tone of any real length would have to wait here, which makes an unchanged clock
  // meaningful.
  for (int i = 0; i < 40; ++i) queue.tone(440, 1);
  const double before = host.now();
  queue.set_background(false);
  // Only the rounded length is zero. Exactly 0 ticks would cut the queue instead, hence the check
  // that no cut was made.
  queue.tone(440, 0.01f);  // 0.22 units
  EXPECT_EQ(host.sounds.size(), 40u);
  EXPECT_EQ(host.now(), before);
  EXPECT_TRUE(host.cuts.empty());
}

// Halves go to the even neighbour, then the result is held within 37 to 32767. NaN takes the lower
// bound.
TEST_F(SoundTest, PitchIsRoundedAndClamped) {
  const std::pair<float, int> cases[] = {
      {440.5f, 440},
      {441.5f, 442},
      {10.0f, 37},
      {-5.0f, 37},
      {1e9f, 32767},
      {std::numeric_limits<float>::quiet_NaN(), 37},
      {std::numeric_limits<float>::infinity(), 32767},
  };
  for (auto [hz, expected] : cases) {
    host.sounds.clear();
    queue.tone(hz, 1);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].hz, expected) << hz;
  }
}

TEST_F(SoundTest, BackgroundFillsTheQueueThenWaitsForRoom) {
  queue.set_background(true);
  for (int i = 0; i < 32; ++i) queue.tone(440, 1);
  EXPECT_TRUE(host.waits.empty());
  EXPECT_EQ(queue.unfinished(), 32u);

  queue.tone(880, 1);
  ASSERT_EQ(host.waits.size(), 1u);
  EXPECT_DOUBLE_EQ(host.now(), units(22));  // the first entry has ended
  // Room opens when the first entry ends at 22, but the new tone still goes behind the other 31,
  // at 32 × 22 = 704 units.
  EXPECT_DOUBLE_EQ(host.sounds[32].start, units(32 * 22));
  EXPECT_TRUE(host.sounds[32].background);
  EXPECT_EQ(queue.unfinished(), 32u);
  EXPECT_DOUBLE_EQ(queue.end_of_queue(), units(33 * 22));
}

TEST_F(SoundTest, ZeroTicksCutsAndEmptiesTheQueue) {
  queue.set_background(true);
  for (int i = 0; i < 10; ++i) queue.tone(440, 1);
  host.set_now(0.02);
  queue.tone(440, 0);
  ASSERT_EQ(host.cuts.size(), 1u);
  EXPECT_EQ(host.cuts[0], 0.02);
  EXPECT_EQ(queue.unfinished(), 0u);
  // The host's list is a log of what was scheduled: a cut empties the queue but takes nothing out
  // of the log.
  EXPECT_EQ(host.sounds.size(), 10u);

  queue.tone(440, 1);  // plays at once, not after what was cut
  EXPECT_EQ(host.sounds.back().start, 0.02);
}

TEST_F(SoundTest, ForegroundToneAfterABackgroundTuneWaitsForItsEnd) {
  queue.set_background(true);
  for (int i = 0; i < 32; ++i) queue.tone(440, 1);
  // Reset switches background off but leaves the 32 queued tones in place, which is why the next
  // call has so much to wait for.
  queue.reset();
  queue.tone(440, 1);
  // Room first (one entry ended), then the wait for everything before it.
  EXPECT_DOUBLE_EQ(host.now(), units(32 * 22));
  EXPECT_EQ(queue.unfinished(), 1u);
}

TEST_F(SoundTest, EighthNotesAtTempo120) {
  // An eighth at tempo 120 is 96000 / (120 × 8) = 100 units. Seven eighths sound and one eighth is
  // silent, each rounded down: 87.5 to 87 and 12.5 to 12, so a note takes 99 units, not 100.
  music.play("o3 L8 E D+ E D+ E");
  const std::vector<Entry> expected = {{659, 87}, {0, 12},   {622, 87}, {0, 12},   {659, 87},
                                       {0, 12},   {622, 87}, {0, 12},   {659, 87}, {0, 12}};
  EXPECT_EQ(entries(host), expected);
  // Foreground: the last silence is queued once the last note has ended.
  EXPECT_DOUBLE_EQ(host.now(), units(4 * 99 + 87));
  EXPECT_EQ(music.octave(), 3);
  EXPECT_EQ(music.length(), 8);
}

TEST_F(SoundTest, ReferencedTuneInBackgroundReturnsWithoutWaiting) {
  // The wanted tune comes second, so the name has to pick it.
  const TuneRef tunes[] = {{"other", "c"}, {"hit", "o3 L8 E D+ E D+ E"}};
  music.play(
      "MB X"
      "hit;",
      tunes);
  EXPECT_EQ(host.sounds.size(), 10u);
  EXPECT_EQ(host.sounds[0].hz, 659);
  EXPECT_TRUE(host.sounds[0].background);
  EXPECT_TRUE(host.waits.empty());
  EXPECT_EQ(host.now(), 0);
  EXPECT_TRUE(queue.background());

  queue.tone(440, 1);  // background stays on for later tones
  EXPECT_TRUE(host.waits.empty());
}

TEST_F(SoundTest, ReferencesThatCannotBePlayedAreIgnored) {
  const TuneRef tunes[] = {{"loop", "c xloop;"}};
  music.play("mb xnone; xloop; x", {});
  music.play("xnone; x", tunes);
  EXPECT_TRUE(host.sounds.empty());
  // A tune that plays itself stops after a bounded depth.
  music.play("xLoop;", tunes);
  // Each level plays one c, a sound and a silence, before it calls itself: 16 entries are 8
  // levels. Background is still on from the first string.
  EXPECT_EQ(host.sounds.size(), 16u);
  EXPECT_EQ(host.sounds[0].hz, 1047);
}

TEST_F(SoundTest, OctaveStepsStopAtTheEnds) {
  // A step past either end is ignored and the note is played in the octave already set.
  music.play("mb o0 < c");
  music.play("o6 > c");
  EXPECT_EQ(music.octave(), 6);
  EXPECT_EQ(entries(host), (std::vector<Entry>{{65, 175}, {0, 25}, {4186, 175}, {0, 25}}));
}

TEST_F(SoundTest, DotsAddHalfOfWhatWasAddedLast) {
  // The dotted quarter is 300 units: 262.5 sound and 37.5 silence, both rounded down. The last
  // note adds up to 187, as its third dot's 12.5 loses the half.
  music.play("mb c. c.. c8...");
  // 200 + 100; 200 + 100 + 50; 100 + 50 + 25 + 12.
  EXPECT_EQ(entries(host),
            (std::vector<Entry>{{1047, 262}, {0, 37}, {1047, 306}, {0, 43}, {1047, 163}, {0, 23}}));
}

TEST_F(SoundTest, ReadingIgnoresCaseBlanksAndStrayCharacters) {
  // Blanks may split a number or part a note from its sharp; the compact string below must give
  // the same pitches.
  music.play("mb O 2 l 1 6 T1 5 0 e + ? z c");
  music.play("MBo2L16T150E+C");
  ASSERT_EQ(host.sounds.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(host.sounds[i].hz, host.sounds[i + 4].hz);
  EXPECT_EQ(entries(host)[0], Entry(349, 35));  // e+ is f: 5588 / 16
}

TEST_F(SoundTest, NumbersOutOfRangeAreClamped) {
  music.play("mb o9 l0 t1000");
  EXPECT_EQ(music.octave(), 6);
  EXPECT_EQ(music.length(), 1);
  EXPECT_EQ(music.tempo(), 255);
  music.play("o-3 l999 t-5 c99");
  EXPECT_EQ(music.octave(), 0);
  EXPECT_EQ(music.length(), 64);
  EXPECT_EQ(music.tempo(), 32);
  // The note's own length of 99 is clamped to 64 as well. That leaves 46 whole units, split into
  // 40 and 5.
  EXPECT_EQ(entries(host), (std::vector<Entry>{{65, 40}, {0, 5}}));  // 96000 / (32 × 64)
}

TEST_F(SoundTest, ReportTuneQueuesItsNotesAndWaitsOnlyForRoom) {
  music.reset();
  music.play("MbT250L8O2B>EGAA+BA+AL4G<B>DL2E.L32F+.G.F+.L8EL4DL2E.");
  // Only the units of these shapes are used; the pitch comes from the note. An eighth at tempo 250
  // is 48 units, split 42 and 6; the dotted 32nd is 12 + 6 = 18, split 15 and 2.
  const Entry eighth[] = {{0, 42}, {0, 6}};
  const Entry quarter[] = {{0, 84}, {0, 12}};
  const Entry dotted_half[] = {{0, 252}, {0, 36}};
  const Entry dotted_32nd[] = {{0, 15}, {0, 2}};
  struct Note {
    int hz;
    const Entry* shape;
  };
  const Note notes[] = {{494, eighth},      {659, eighth},      {784, eighth},
                        {880, eighth},      {932, eighth},      {988, eighth},
                        {932, eighth},      {880, eighth},      {784, quarter},
                        {494, quarter},     {587, quarter},     {659, dotted_half},
                        {740, dotted_32nd}, {784, dotted_32nd}, {740, dotted_32nd},
                        {659, eighth},      {587, quarter},     {659, dotted_half}};
  std::vector<Entry> expected;
  for (const Note& n : notes) {
    expected.emplace_back(n.hz, n.shape[0].second);
    expected.emplace_back(0, n.shape[1].second);
  }
  EXPECT_EQ(entries(host), expected);

  // 36 entries: the last four each waited for the oldest to end, and nothing else waited.
  ASSERT_EQ(host.waits.size(), 4u);
  // A wait is logged as the moment it waits for, so entry 33 waits for the end of entry 1, entry
  // 34 for that of entry 2, and so on.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(host.waits[i], host.sounds[i].end);
  EXPECT_DOUBLE_EQ(host.now(), host.sounds[3].end);
  EXPECT_EQ(queue.unfinished(), 32u);
}

TEST_F(SoundTest, StateCarriesOverUntilReset) {
  music.play("mb o2 l8 t200");
  music.play("c");
  // The 60 units split into 52.5, rounded down to 52, and a silence. The second string sets
  // nothing itself, so pitch and length come from the first.
  EXPECT_EQ(entries(host)[0], Entry(262, 52));  // 96000 / 1600 = 60
  music.reset();
  EXPECT_EQ(music.octave(), 4);
  EXPECT_EQ(music.length(), 4);
  EXPECT_EQ(music.tempo(), 120);
  EXPECT_FALSE(queue.background());
}

}  // namespace
}  // namespace vx
