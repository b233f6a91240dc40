#include "host/headless/headless_host.h"

#include <cmath>
#include <utility>

namespace vx {

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Any start the caller gives becomes a moment of one day, so the clock never reads out of range.
double within_day(double seconds) {
  if (!std::isfinite(seconds)) return 0;
  double d = std::fmod(seconds, kSecondsPerDay);
  if (d < 0) d += kSecondsPerDay;
  return d >= kSecondsPerDay ? 0 : d;
}

}  // namespace

HeadlessHost::HeadlessHost(double start_time_of_day)
    : start_of_day_(within_day(start_time_of_day)) {}

void HeadlessHost::type_key(Key key, std::uint64_t times) {
  if (times == 0) return;
  script_.push_back({ScriptItem::Kind::key, std::move(key), times, 0});
}

void HeadlessHost::type_text(std::string_view cp437, std::uint64_t times) {
  if (times == 0 || cp437.empty()) return;
  script_.push_back({ScriptItem::Kind::text, std::string(cp437), times, 0});
}

void HeadlessHost::idle_reads(std::uint64_t n) {
  if (n == 0) return;
  script_.push_back({ScriptItem::Kind::idle, {}, n, 0});
}

void HeadlessHost::pin_time_of_day(double seconds) {
  script_.push_back({ScriptItem::Kind::pin, {}, 1, 0, within_day(seconds)});
}

void HeadlessHost::set_start_of_day(double seconds) {
  start_of_day_ = within_day(seconds);
}

void HeadlessHost::refill_script() {
  while (script_.empty() && feed_) {
    if (!feed_(*this)) feed_ = nullptr;
  }
}

void HeadlessHost::take_reached_pins() {
  // A streamed script is refilled first, so a pin reads the same as with the whole script held.
  for (refill_script(); !script_.empty() && script_.front().kind == ScriptItem::Kind::pin;
       refill_script()) {
    pinned_.push_back(script_.front().pinned);
    script_.pop_front();
  }
}

double HeadlessHost::time_of_day() {
  take_reached_pins();
  if (!pinned_.empty()) {
    const double t = pinned_.front();
    pinned_.pop_front();
    return t;
  }
  return within_day(start_of_day_ + now_);
}

void HeadlessHost::wait_until(double t) {
  // A moment that is not finite would leave the clock unreadable; nothing waits for it.
  if (std::isfinite(t) && t > now_) now_ = t;
}

void HeadlessHost::wait_frame() {
  now_ += kFrameSeconds;
  ++frames_;
}

void HeadlessHost::idle() {
  now_ += kIdleSeconds;
}

void HeadlessHost::end_of_script() {
  throw ScriptEnded{};
}

void HeadlessHost::poll_keys(KeyQueue& keys) {
  if (++polls_ > max_polls_) throw PollLimitReached{};
  take_reached_pins();
  if (script_.empty()) {
    // Keys still waiting in the queue are read before the run ends.
    if (keys.empty()) end_of_script();
    return;
  }
  ScriptItem& item = script_.front();
  bool item_done = false;
  switch (item.kind) {
    case ScriptItem::Kind::key:
      keys.push(item.keys);
      item_done = --item.repeats_left == 0;
      break;
    case ScriptItem::Kind::text:
      keys.push(Key(1, item.keys[item.next_char]));
      if (++item.next_char == item.keys.size()) {
        item.next_char = 0;
        item_done = --item.repeats_left == 0;
      }
      break;
    case ScriptItem::Kind::idle:
    case ScriptItem::Kind::pin:  // taken above; never at the front here
      item_done = --item.repeats_left == 0;
      break;
  }
  if (item_done) script_.pop_front();
}

void HeadlessHost::log_sound(const LoggedSound& entry) {
  if (sink_)
    sink_(entry);
  else
    log_.push_back(entry);
}

void HeadlessHost::schedule_sound(const ScheduledSound& sound) {
  log_sound({false, sound});
}

void HeadlessHost::cut_sound(double at) {
  LoggedSound entry;
  entry.cut = true;
  entry.sound.start = at;
  log_sound(entry);
}

}  // namespace vx
