// The SDL host on SDL's dummy drivers: it opens, presents, waits, and turns synthesized events
// into the game's keys.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"

namespace vx {
namespace {

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forced, not defaulted: a real window would take real keys in the middle of a test.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    host_.emplace();
  }
  void TearDown() override { host_.reset(); }

  SdlHost& host() { return *host_; }

  std::vector<Key> poll() {
    KeyQueue queue;
    host().poll_keys(queue);
    std::vector<Key> keys;
    while (auto key = queue.pop()) keys.push_back(*key);
    return keys;
  }

  static void push_text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void push_keydown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  static void push_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

 private:
  std::optional<SdlHost> host_;
};

TEST_F(SdlHostTest, PresentsOnlyAChangedScreenAndAtMostOncePerFrame) {
  Framebuffer pixels{};
  std::uint64_t generation = 1;
  host().set_screen({&pixels, &generation});
  const std::uint64_t before = host().presents();

  host().wait_frame();
  EXPECT_EQ(host().presents(), before + 1);

  // Unchanged: frames pass, nothing is presented.
  for (int i = 0; i < 3; ++i) host().wait_frame();
  host().idle();
  EXPECT_EQ(host().presents(), before + 1);

  // Changed at every idle moment: presented, but never twice in one frame.
  const double start = host().now();
  for (int i = 0; i < 50; ++i) {
    pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 16);
    ++generation;
    host().idle();
  }
  host().wait_frame();
  const double frames = (host().now() - start) / host().frame_seconds();
  EXPECT_GE(host().presents(), before + 2);
  EXPECT_LE(static_cast<double>(host().presents() - before), frames + 2);
}

TEST_F(SdlHostTest, WaitUntilReturnsNoEarlierThanAsked) {
  for (double wait : {0.0, 0.0004, 0.003, 0.02}) {
    const double target = host().now() + wait;
    host().wait_until(target);
    EXPECT_GE(host().now(), target) << wait;
  }
  const double past = host().now() - 1;
  host().wait_until(past);  // a moment gone returns at once
  EXPECT_GE(host().now(), past);
}

TEST_F(SdlHostTest, DueAtTheLastWaitsDeadlineUntilAPauseOrALongLateness) {
  double t = host().now() + 0.002;
  host().wait_until(t);
  // However late the wait returned, within a slip (25 ms); a test descheduled for longer than
  // that, as on a machine with every core busy, has overslept on the host's own terms.
  const double before = host().now();
  const double due = host().due();
  const double after = host().now();
  if (after - t <= 0.025)
    EXPECT_EQ(due, t);
  else if (before - t > 0.025)
    EXPECT_GE(due, before);
  else
    EXPECT_TRUE(due == t || due >= before) << due;
  host().idle();  // an empty read: a pause of the game's own
  EXPECT_GT(host().due(), t);

  t = host().now() + 0.001;
  host().wait_until(t);
  SDL_Delay(40);  // far more than a slip: time the game spent
  EXPECT_GT(host().due(), t + 0.039);
}

TEST_F(SdlHostTest, ClockAndTimeOfDayStayInRange) {
  const double a = host().now();
  const double b = host().now();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
  const double day = host().time_of_day();
  EXPECT_GE(day, 0);
  EXPECT_LT(day, 86400);
}

TEST_F(SdlHostTest, TextAndKeyDownBecomeTheGamesKeys) {
  push_text("ç");  // code page 437 has it
  push_text("õ");  // it has not: the unaccented letter
  push_text("ab");
  push_keydown(SDLK_a);  // also typed as text: must not arrive twice
  push_keydown(SDLK_UP);
  push_keydown(SDLK_DOWN);
  push_keydown(SDLK_LEFT);
  push_keydown(SDLK_RIGHT);
  push_keydown(SDLK_INSERT);
  push_keydown(SDLK_DELETE);
  push_keydown(SDLK_RETURN);
  push_keydown(SDLK_KP_ENTER);
  push_keydown(SDLK_ESCAPE);
  push_keydown(SDLK_BACKSPACE);
  EXPECT_EQ(poll(), (std::vector<Key>{"\x87",
                                      "o",
                                      "a",
                                      "b",
                                      {'\0', 'H'},
                                      {'\0', 'P'},
                                      {'\0', 'K'},
                                      {'\0', 'M'},
                                      {'\0', 'R'},
                                      {'\0', 'S'},
                                      "\r",
                                      "\r",
                                      "\x1b",
                                      "\b"}));

  push_keydown(SDLK_TAB);
  push_keydown(SDLK_HOME);
  push_keydown(SDLK_END);
  push_keydown(SDLK_PAGEUP);
  push_keydown(SDLK_PAGEDOWN);
  push_keydown(SDLK_F1);
  push_keydown(SDLK_F10);
  push_keydown(SDLK_F11);       // not a key of the game
  push_keydown(SDLK_UP, 0, 1);  // the system's key repeat counts
  EXPECT_EQ(poll(), (std::vector<Key>{"\t",
                                      {'\0', 'G'},
                                      {'\0', 'O'},
                                      {'\0', 'I'},
                                      {'\0', 'Q'},
                                      {'\0', ';'},
                                      {'\0', 'D'},
                                      {'\0', 'H'}}));
}

TEST_F(SdlHostTest, AltEnterTogglesTheWindowAndIsNoEnter) {
  ASSERT_TRUE(host().fullscreen());
  push_keydown(SDLK_RETURN, KMOD_LALT);
  EXPECT_TRUE(poll().empty());
  EXPECT_FALSE(host().fullscreen());
  push_keydown(SDLK_RETURN, KMOD_RALT, 1);  // held down: no more toggling
  EXPECT_TRUE(poll().empty());
  EXPECT_FALSE(host().fullscreen());
  push_keydown(SDLK_KP_ENTER, KMOD_LALT);
  push_keydown(SDLK_RETURN);
  EXPECT_EQ(poll(), std::vector<Key>{"\r"});
  EXPECT_TRUE(host().fullscreen());
}

TEST_F(SdlHostTest, AFloodOfKeysKeepsTheFirstFifteen) {
  for (int i = 0; i < 1000; ++i) push_text(std::string(1, static_cast<char>('a' + i % 26)).c_str());
  KeyQueue queue;
  host().poll_keys(queue);
  ASSERT_EQ(queue.size(), KeyQueue::kCapacity);
  EXPECT_EQ(*queue.pop(), "a");
  // What arrived while the buffer was full is gone, not waiting.
  queue.clear();
  host().poll_keys(queue);
  EXPECT_TRUE(queue.empty());
}

TEST_F(SdlHostTest, KeysArrivingDuringAWaitAreKeptForTheNextRead) {
  push_text("x");
  host().wait_until(host().now() + 0.005);
  EXPECT_EQ(poll(), std::vector<Key>{"x"});
}

TEST_F(SdlHostTest, AClosedWindowEndsEveryKindOfWait) {
  push_quit();
  KeyQueue queue;
  EXPECT_THROW(host().poll_keys(queue), WindowClosed);
  push_quit();
  EXPECT_THROW(host().wait_until(host().now() + 10), WindowClosed);
  push_quit();
  EXPECT_THROW(
      {
        for (int i = 0; i < 10; ++i) host().wait_frame();
      },
      WindowClosed);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  EXPECT_THROW(host().poll_keys(queue), WindowClosed);
}

// With a device (SDL's disk driver, which writes what the card would play to a file) a tone
// scheduled behind more entries than the schedule holds is heard, and the cut silences it long
// before its end; without one the entries and the cut are taken and the clock still paces.
TEST(SdlHostSound, SoundEntriesAndCutsAreTakenWithOrWithoutADevice) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  // One file per process: the same test may be running in another build tree at the same time.
  const std::string file =
      ::testing::TempDir() + "velixor_sdl_host_sound_" + std::to_string(getpid()) + ".raw";
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    SdlHost host;
    ASSERT_TRUE(host.sound_playing());
    ScheduledSound tone;
    tone.start = host.now() + 0.02;
    tone.end = tone.start + 1.0;  // heard for a second if nothing cuts it
    tone.hz = 440;
    tone.units = 400;
    for (int i = 0; i < 1000; ++i) host.schedule_sound(tone);  // more than the schedule holds
    host.wait_until(tone.start + 0.1);
    host.cut_sound(host.now());
    host.wait_until(tone.start + 0.3);
  }  // closing the device writes out the last of the file
  std::vector<float> samples;
  if (std::FILE* raw = std::fopen(file.c_str(), "rb")) {
    float sample = 0;
    while (std::fread(&sample, sizeof sample, 1, raw) == 1) samples.push_back(sample);
    std::fclose(raw);
  }
  std::remove(file.c_str());
  const auto sounding = [](float v) { return v != 0.0f; };
  ASSERT_GT(samples.size(), 9600u) << "a third of a second at 48 kHz";
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), sounding)) << "the tone was not heard";
  EXPECT_TRUE(std::none_of(samples.end() - 4800, samples.end(), sounding))
      << "the tone still sounded a tenth of a second before the end";

  SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStderr();
  {
    SdlHost host;
    EXPECT_FALSE(host.sound_playing());
    ScheduledSound tone;
    tone.start = host.now();
    tone.end = tone.start + 0.01;
    tone.hz = 440;
    tone.units = 4;
    for (int i = 0; i < 1000; ++i) host.schedule_sound(tone);
    host.cut_sound(host.now());
    const double until = host.now() + 0.03;
    host.wait_until(until);
    EXPECT_GE(host.now(), until);
  }
  ::testing::internal::GetCapturedStderr();
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(SdlHostOptions, WindowScaleSoundAndTheirOneLineOnStderr) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    SdlHostOptions options;
    const char* audio_driver;
    bool fullscreen;
    int window_scale;  // SDL's dummy display is 1024 x 768: a scale of 1 fits, 2 does not
    bool sound;
    std::string stderr_text;
  };
  const Case cases[] = {
      {{}, "dummy", true, 1, true, ""},
      {{.start_windowed = true}, "dummy", false, 1, true, ""},
      {{.window_scale = 1}, "dummy", true, 1, true, ""},
      {{.window_scale = 3},
       "dummy",
       true,
       1,
       true,
       "velixor: window scale 3 does not fit the desktop; using 1\n"},
      {{.mute = true}, "dummy", true, 1, false, ""},
      {{.mute = true}, "no-such-driver", true, 1, false, ""},
      {{}, "no-such-driver", true, 1, false, "velixor: no audio device; playing silent\n"},
  };
  for (const Case& c : cases) {
    SDL_setenv("SDL_AUDIODRIVER", c.audio_driver, 1);
    ::testing::internal::CaptureStderr();
    std::optional<SdlHost> host;
    host.emplace(c.options);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host->fullscreen(), c.fullscreen);
    EXPECT_EQ(host->window_scale(), c.window_scale);
    EXPECT_EQ(host->sound_playing(), c.sound);
    EXPECT_EQ(said, c.stderr_text);
    host.reset();
  }
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A hang-up ends the game as a closed window (and SIGTERM, through SDL) does, at the next look at
// the events, rather than killing it before a recording has its last line.
TEST_F(SdlHostTest, AHangUpEndsTheGameAsAClosedWindow) {
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGHUP, nullptr, &now), 0);
  if (now.sa_handler == SIG_IGN) GTEST_SKIP() << "started under nohup: hang-ups are ignored";
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_THROW(poll(), WindowClosed);
}

// The line about a mistyped VELIXOR_RENDER comes through, though SDL's own chatter is hushed.
TEST(SdlHostRenderOverride, AnUnknownValueIsSaidOnce) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_setenv("VELIXOR_RENDER", "garbage", 1);
  ::testing::internal::CaptureStderr();
  std::optional<SdlHost> host;
  host.emplace();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "velixor: VELIXOR_RENDER='garbage' is neither software nor gpu; the display decides\n");
  EXPECT_EQ(host->render_path(), RenderPath::software);  // the dummy driver's own choice
  host.reset();
  ::unsetenv("VELIXOR_RENDER");
}

TEST(SdlHostWithoutDisplay, SaysWhyInsteadOfOpening) {
  SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  try {
    SdlHost host;
    FAIL() << "a host was made without a display";
  } catch (const NoDisplay& e) {
    EXPECT_NE(std::string(e.what()), "");
  }
  // And nothing was left half open: a host can still be made afterwards.
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlHost host;
  EXPECT_GT(host.frame_seconds(), 0);
}

}  // namespace
}  // namespace vx
