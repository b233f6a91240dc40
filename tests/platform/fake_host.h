// A host for the platform's own tests: virtual time that only moves when asked to wait, a list
// of keys to hand out, and a record of every wait and every sound.
#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace vx::test {

// Thrown when a test's keys are used up and the code under test keeps reading.
struct KeysUsedUp : std::runtime_error {
  KeysUsedUp() : std::runtime_error("the test's keys are used up") {}
};

class FakeHost : public Host {
 public:
  static constexpr double kIdleSeconds = 0.001;

  double now() override { return now_; }
  double time_of_day() override { return time_of_day_; }
  void wait_until(double t) override {
    waits.push_back(t);
    now_ = std::max(now_, t);
  }
  void wait_frame() override { now_ += 1.0 / 60; }
  double due() override { return due_at.value_or(now_); }
  void idle() override {
    ++idles;
    now_ += kIdleSeconds;
    if (keys.empty() && ++empty_idles_ > 1000) throw KeysUsedUp();
  }
  void poll_keys(KeyQueue& queue) override {
    while (!keys.empty() && queue.push(keys.front())) keys.pop_front();
  }
  void set_screen(ScreenSource) override {}
  void schedule_sound(const ScheduledSound& sound) override { sounds.push_back(sound); }
  void cut_sound(double at) override { cuts.push_back(at); }

  void set_now(double t) { now_ = t; }
  void set_time_of_day(double t) { time_of_day_ = t; }
  void type(std::string_view text) {
    for (char c : text) keys.push_back(Key(1, c));
  }

  std::deque<Key> keys;
  std::optional<double> due_at;  // what due() says; now() when empty
  std::vector<double> waits;
  std::vector<ScheduledSound> sounds;
  std::vector<double> cuts;
  int idles = 0;

 private:
  double now_ = 0;
  double time_of_day_ = 0;
  int empty_idles_ = 0;
};

}  // namespace vx::test
