// The tokens a recording adds to key scripts, and what a recording writes for each key and
// clock reading, which must read back as the very same key and value.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "script/key_script.h"

namespace vx {
namespace {

using Kind = ScriptStep::Kind;

TEST(RecordingTokens, HeaderStartPinAndStamp) {
  struct Case {
    std::string token;
    ScriptStep step;
  } cases[] = {
      {"recording:1", {Kind::header, "", 1, 0}},
      {"start:09:00:00", {Kind::start, "", 1, 9 * 3600.0}},
      {"time:23:59:59.5", {Kind::pin, "", 1, 86399.5}},
      {"time:00:00:00.000001", {Kind::pin, "", 1, 0.000001}},
      {"at:12.345", {Kind::stamp, "", 1, 12.345}},
      {"at:0", {Kind::stamp, "", 1, 0}},
      {"at:999999999.999999999", {Kind::stamp, "", 1, 999999999.999999999}},
  };
  for (const Case& c : cases) {
    ScriptStep got;
    ASSERT_NO_THROW(got = parse_token(c.token)) << c.token;
    EXPECT_EQ(got.kind, c.step.kind) << c.token;
    // Near 999999999 neighbouring doubles lie about 0.0000001 apart, so for that stamp this
    // tolerance amounts to equality.
    EXPECT_NEAR(got.seconds, c.step.seconds, 1e-9) << c.token;
  }
}

// Stamps are read with integers only, so that every build reads them alike: the value must be
// the very double the standard library reads from the same decimal.
TEST(RecordingTokens, StampsReadAsTheNearestDouble) {
  // The digits of the last decimal, 9007199254740993, are 2^53 + 1, which no double holds. A
  // reader that put them in a double before dividing would round twice.
  std::vector<std::string> decimals = {"0.1",
                                       "0.5",
                                       "1.000000001",
                                       "999999999.5",
                                       "123456789.123456789",
                                       "0.000000001",
                                       "9007199.254740993"};
  std::uint64_t state = 1;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned overflow wraps by definition, so the same decimals come up in every run.
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The remainder is taken before the shift, which then spreads the sizes: a shift of 29 leaves
    // 0 or 1, a shift of 0 up to nine digits.
    const std::string whole = std::to_string((state >> 20) % 1'000'000'000 >> (i % 30));
    std::string fraction = std::to_string((state >> 3) % 1'000'000'000);
    // Gives one to nine decimals by cutting or by adding zeros: 123456789 becomes 123 when i is 2,
    // and 42 becomes 420000000 when i is 8.
    fraction.resize(1 + i % 9, '0');
    decimals.push_back(whole + "." + fraction);
  }
  for (const std::string& d : decimals) {
    double expected = 0;
    std::from_chars(d.data(), d.data() + d.size(), expected);
    EXPECT_EQ(parse_token("at:" + d).seconds, expected) << d;
  }
}

TEST(RecordingTokens, MisuseIsNamedWithItsLine) {
  struct Case {
    std::string script;
    std::size_t line;
    std::string why;
  } cases[] = {
      {"recording:2", 1, "another format"},
      {"recording:", 1, "another format"},
      {"Space\n\n  recording:1", 3, "must be the first token"},
      {"recording:1 recording:1", 1, "must be the first token"},
      {"recording:1\nstart:08:00:00\nSpace start:09:00:00", 3, "a second start: token"},
      {"time:24:00:00", 1, "a time of day is"},
      {"time:9:00:00", 1, "a time of day is"},
      {"start:12:00:00.1234567890", 1, "a time of day is"},
      {"Enter\ntime:12:00:00*2", 2, "takes no *N"},
      {"at:12:00", 1, "a stamp is seconds"},
      {"at:-1", 1, "a stamp is seconds"},
      {"at:1e3", 1, "a stamp is seconds"},
      {"at:1.", 1, "a stamp is seconds"},
      {"at:", 1, "a stamp is seconds"},
      {"at:1*2", 1, "takes no *N"},
  };
  for (const Case& c : cases) {
    try {
      // The whole script is parsed, not one token, since the place of the header, a second start
      // and the line number depend on what came before. Lines count from 1 and blank ones count
      // too.
      parse_script(c.script);
      ADD_FAILURE() << "accepted " << c.script;
    } catch (const BadToken& e) {
      EXPECT_EQ(e.line(), c.line) << c.script;
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

TEST(RecordingTokens, EveryKeyAHostCanGiveReadsBackAsItself) {
  std::vector<Key> keys;
  // Byte 0 is left out: alone it has no token, and in a pair it marks an extended key.
  for (int byte = 1; byte < 256; ++byte) keys.push_back(Key(1, static_cast<char>(byte)));
  // The first ten codes are the arrow and editing keys, the last ten F1 to F10. Looping over a
  // std::string keeps the literal's closing zero byte out.
  for (char scan : std::string("HPKMRSGOIQ;<=>?@ABCD")) keys.push_back(Key{'\0', scan});
  for (const Key& key : keys) {
    const std::string token = key_token(key);
    ASSERT_FALSE(token.empty()) << "no token for byte " << +static_cast<unsigned char>(key.back());
    const ScriptStep step = parse_token(token);
    EXPECT_TRUE(step.kind == Kind::text || step.kind == Kind::key) << token;
    EXPECT_EQ(step.keys, key) << token;
    // A blank, a # or a quote must stay inside its token, or the recorded key would be split or
    // dropped as a comment.
    EXPECT_EQ(split_tokens(token).size(), 1u) << token;
  }
  EXPECT_EQ(key_token(" "), "Space");
  EXPECT_EQ(key_token("\""), R"("\"")");
  EXPECT_EQ(key_token(Key{'\0', 'X'}), "") << "an extended key with no name";
  EXPECT_EQ(key_token(Key(1, '\0')), "");
}

TEST(RecordingTokens, TimeOfDayTextReadsBackAsTheSameValue) {
  // These values sit on rounding edges, at the end of the day, or outside what a clock can show;
  // the last three must still give a readable time of day.
  const double cases[] = {0,
                          0.0000004,
                          1.0000005,
                          45296.123456,
                          45296.1234565,
                          86399.9999996,
                          -5,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN()};
  for (double t : cases) {
    const std::string text = time_of_day_text(t);
    const std::optional<double> back = parse_time_of_day(text);
    ASSERT_TRUE(back) << text;
    // Rounding may happen once, at the first writing; after that the text must not drift.
    EXPECT_EQ(time_of_day_text(*back), text) << "a recording of a playback keeps the value";
    EXPECT_GE(*back, 0);
    EXPECT_LT(*back, 86400);
    // Just before midnight the text is held inside the day: 86399.9999996 is written as
    // 23:59:59.999999, which is 0.0000006 off and beyond the tolerance below.
    if (std::isfinite(t) && t >= 0 && t < 86399.99) {
      // Six decimals are off by at most 0.0000005; the rest is room for the double's own rounding.
      EXPECT_NEAR(*back, t, 0.00000051) << text;
    }
  }
  EXPECT_EQ(time_of_day_text(45296.25), "12:34:56.250000");
  EXPECT_EQ(time_of_day_text(86399.9999996), "23:59:59.999999");
}

TEST(RecordingTokens, OnlyARecordingLosesAnUnfinishedLastLine) {
  struct Case {
    std::string script;
    // The number of bytes to keep. The header line takes 12 and "at:1 Space" with its newline 11,
    // hence 23. A header with no line end is itself unfinished, which leaves 0.
    std::size_t complete;
  } cases[] = {
      {"Space Ent", 9},                           // an ordinary script is taken whole
      {"recording:1\nat:1 Space\n", 23},          // ends with its line
      {"recording:1\nat:1 Space\nat:2 Ent", 23},  // cut inside its last line
      {"# made by hand\nrecording:1\nat:1 Sp", 27},
      {"recording:1", 0},
      {"recording:12\nEnter", 18},  // not this header: an ordinary (bad) script
      // Lines that end with a CR alone, or with CR LF.
      {"recording:1\rat:1 Space\r", 23},
      {"# made by hand\rrecording:1\rat:1 Space\rat:2 Ent", 38},
      {"recording:1\r\nat:1 Space\r\nat:2 Ent", 25},
  };
  for (const Case& c : cases) EXPECT_EQ(complete_length(c.script), c.complete) << c.script;
}

}  // namespace
}  // namespace vx
