// The host an online game runs on: the time of day is answered through the online client, and
// while the game catches up with the stream so far, its clock jumps instead of waiting and
// nothing is shown or sounded, so a rejoining player or a watcher sees only where the game is.
#pragma once

#include <cstdint>

#include "host/forwarding_host.h"

namespace vx {

class OnlineClient;

class OnlineHost : public ForwardingHost {
 public:
  explicit OnlineHost(Host& inner) : ForwardingHost(inner) {}

  // Null (the default): the time of day is the inner host's.
  void set_client(OnlineClient* client) { client_ = client; }
  void set_catching_up(bool catching_up);
  bool catching_up() const { return catching_up_; }
  // A pause while the stream is awaited: the inner host's idle moment, so the window's events
  // are taken and its close button works; nothing new is shown while catching up.
  void rest();
  // The inner host's own time of day, for the reads this machine answers.
  double own_time_of_day() { return inner().time_of_day(); }

  // The game's clock is the inner one plus what catching up has jumped: it never goes back.
  double now() override { return inner().now() + offset_; }
  double due() override { return catching_up_ ? now() : inner().due() + offset_; }
  double time_of_day() override;
  void wait_until(double t) override;
  void wait_frame() override;
  void idle() override;
  void poll_keys(KeyQueue& keys) override;
  void set_screen(ScreenSource source) override;
  void schedule_sound(const ScheduledSound& sound) override;
  void cut_sound(double at) override;

 private:
  // Lets the inner host see the picture's changes; while catching up it sees none.
  void show();
  void jump_to(double t);

  OnlineClient* client_ = nullptr;
  bool catching_up_ = false;
  double offset_ = 0;
  ScreenSource source_;
  std::uint64_t shown_generation_ = 0;
};

}  // namespace vx
