// A host without a window: virtual time, a scripted keyboard and a log of every sound, so that
// the same script and start time always give the same game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace vx {

// Thrown by a read of the keyboard that finds the script used up: the run is over.
struct ScriptEnded {};
// Thrown when the run has read the keyboard the allowed number of times.
struct PollLimitReached {};

// One line of the sound log: a scheduled entry, or a cut (a tone of 0 ticks).
struct LoggedSound {
  bool cut = false;
  ScheduledSound sound;  // for a cut, only sound.start (the moment) is set
};

class HeadlessHost : public Host {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr double kIdleSeconds = 0.001;

  // Virtual time starts at the given time of day (seconds since midnight).
  explicit HeadlessHost(double start_time_of_day = 12 * 3600.0);

  // The key script, read in order: each read of the keyboard takes one key, or one empty read.
  // Repeats are kept as one item, so a long script costs no more memory than a short one.
  void type_key(Key key, std::uint64_t times = 1);
  void type_text(std::string_view cp437, std::uint64_t times = 1);  // one key per character
  void idle_reads(std::uint64_t n);                                 // the next n reads find nothing
  // The next reading of the time of day, once the script has come this far, gives this value
  // instead of the virtual clock's: how a recording brings back the clock of the run it noted.
  void pin_time_of_day(double seconds);
  // Moves the start of the virtual clock: the time of day at the start of the run.
  void set_start_of_day(double seconds);
  bool script_used_up() const { return script_.empty(); }
  // A script too long to hold: the feed is asked for more whenever what is queued runs out, and
  // answers false once it has nothing left.
  using ScriptFeed = std::function<bool(HeadlessHost&)>;
  void set_script_feed(ScriptFeed feed) { feed_ = std::move(feed); }
  void set_max_polls(std::uint64_t n) { max_polls_ = n; }
  std::uint64_t polls() const { return polls_; }

  const std::vector<LoggedSound>& sound_log() const { return log_; }
  // Every entry goes to the sink instead of the log, which then stays empty: a long run need not
  // keep its sounds, or can write them out as they come.
  using SoundSink = std::function<void(const LoggedSound&)>;
  void set_sound_sink(SoundSink sink) { sink_ = std::move(sink); }
  const Framebuffer& framebuffer() const { return *screen_.pixels; }
  std::uint64_t frames() const { return frames_; }

  double now() override { return now_; }
  double time_of_day() override;
  void wait_until(double t) override;
  void wait_frame() override;  // 1/60 s of virtual time
  void idle() override;        // 1 ms of virtual time
  void poll_keys(KeyQueue& keys) override;
  void set_screen(ScreenSource source) override { screen_ = source; }
  void schedule_sound(const ScheduledSound& sound) override;
  void cut_sound(double at) override;

 protected:
  // A read that finds the script used up and no key waiting: throws ScriptEnded. A build that
  // cannot catch exceptions (the browser's) ends the run here instead.
  [[noreturn]] virtual void end_of_script();

 private:
  // One step of the script, repeated: a whole key, the characters of a text one by one, or
  // empty reads.
  struct ScriptItem {
    enum class Kind { key, text, idle, pin } kind = Kind::idle;
    std::string keys;  // the key, or the text
    std::uint64_t repeats_left = 0;
    std::size_t next_char = 0;  // in a text
    double pinned = 0;          // for a pin, the time of day
  };
  // Pins the script has reached wait for the clock's next readings.
  void refill_script();
  void take_reached_pins();
  double start_of_day_;
  double now_ = 0;
  std::deque<ScriptItem> script_;
  std::deque<double> pinned_;
  ScriptFeed feed_;
  SoundSink sink_;
  std::uint64_t polls_ = 0;
  std::uint64_t max_polls_ = 10'000'000;
  std::uint64_t frames_ = 0;
  std::vector<LoggedSound> log_;
  ScreenSource screen_;

  void log_sound(const LoggedSound& entry);
};

}  // namespace vx
