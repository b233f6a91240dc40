/*
 * Keeps the game's clock ahead of the inner host's by offset_, which grows only while catching up
 * replaces waits with jumps. Times going inward therefore lose offset_, and the inner host learns
 * of a later picture change only through show().
 */
#include "net/online_host.h"

#include <cmath>

#include "net/online_client.h"

namespace vx {

void OnlineHost::set_catching_up(bool catching_up) {
  catching_up_ = catching_up;
  show();
}

void OnlineHost::show() {
  if (!catching_up_ && source_.generation != nullptr) shown_generation_ = *source_.generation;
}

void OnlineHost::jump_to(double t) {
  const double at = now();
  // An infinite, NaN or past target is ignored, so offset_ never shrinks. At 10, a jump to 12.5
  // adds 2.5.
  if (std::isfinite(t) && t > at) offset_ += t - at;
}

void OnlineHost::rest() {
  show();
  inner().idle();
}

double OnlineHost::time_of_day() {
  return client_ != nullptr ? client_->time_of_day() : inner().time_of_day();
}

void OnlineHost::wait_until(double t) {
  if (catching_up_) return jump_to(t);
  show();
  inner().wait_until(t - offset_);
}

void OnlineHost::wait_frame() {
  constexpr double kFrameSeconds = 1.0 / 60;
  if (catching_up_) return jump_to(now() + kFrameSeconds);
  show();
  inner().wait_frame();
}

void OnlineHost::idle() {
  if (catching_up_) return;
  show();
  inner().idle();
}

void OnlineHost::poll_keys(KeyQueue& keys) {
  show();
  inner().poll_keys(keys);
}

void OnlineHost::set_screen(ScreenSource source) {
  source_ = source;
  shown_generation_ = source.generation != nullptr ? *source.generation : 0;
  // Hands over this object's own counter, not the game's, so the picture can change unseen until
  // show() copies the number.
  inner().set_screen({source.pixels, &shown_generation_});
}

void OnlineHost::schedule_sound(const ScheduledSound& sound) {
  if (catching_up_) return;
  ScheduledSound on_inner = sound;
  on_inner.start -= offset_;
  on_inner.end -= offset_;
  inner().schedule_sound(on_inner);
}

void OnlineHost::cut_sound(double at) {
  if (!catching_up_) inner().cut_sound(at - offset_);
}

}  // namespace vx
