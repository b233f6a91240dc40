// A host that hands every request to another: the base of the hosts that watch or change one
// thing on the way (a recording session, the measuring probes). A new service of the host
// interface then reaches the real host without an edit in each of them.
#pragma once

#include "host/host.h"

namespace vx {

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  double now() override { return inner_.now(); }
  double time_of_day() override { return inner_.time_of_day(); }
  void wait_until(double t) override { inner_.wait_until(t); }
  void wait_frame() override { inner_.wait_frame(); }
  void idle() override { inner_.idle(); }
  double due() override { return inner_.due(); }
  void poll_keys(KeyQueue& keys) override { inner_.poll_keys(keys); }
  void set_screen(ScreenSource source) override { inner_.set_screen(source); }
  void schedule_sound(const ScheduledSound& sound) override { inner_.schedule_sound(sound); }
  void cut_sound(double at) override { inner_.cut_sound(at); }
  void poll_pads(std::vector<PadEvent>& events) override { inner_.poll_pads(events); }
  void set_overlay(const Overlay* overlay) override { inner_.set_overlay(overlay); }

 protected:
  Host& inner() { return inner_; }

 private:
  Host& inner_;
};

}  // namespace vx
