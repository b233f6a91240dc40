// The host for players in a browser: the game's canvas, the page's keyboard events (the
// on-screen pad's too), an audio worklet and the page's clock. The game keeps its one blocking
// thread: every wait hands the processor to the browser (through Asyncify) and takes it back when
// the moment has come.
#pragma once

#include <array>
#include <cstdint>

#include "host/host.h"
#include "host/web/web_audio.h"

struct EmscriptenKeyboardEvent;

namespace vx {

class WebHost : public Host {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  double now() override;
  double time_of_day() override;
  void wait_until(double t) override;
  void wait_frame() override;
  void idle() override;
  void poll_keys(KeyQueue& keys) override;
  void set_screen(ScreenSource source) override;
  void schedule_sound(const ScheduledSound& sound) override;
  void cut_sound(double at) override;

  // Shows the screen as it is now, whether or not a frame is due.
  void present();
  // The game has ended: the page stops listening and sounding.
  void close();

 private:
  static int on_key_down(int event_type, const EmscriptenKeyboardEvent* event, void* self);
  bool screen_changed() const;
  // Presents when a frame is due and then lets the browser paint, take input and feed the
  // sound output; in between, the game has the processor.
  void give_way_when_due();
  void advance_frame(double at);

  double clock_origin_ms_ = 0;
  ScreenSource screen_;
  std::uint64_t presented_generation_ = 0;
  bool presented_once_ = false;
  double frame_due_ = 0;
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_{};
  KeyQueue arrived_;    // keys from the page while the game was not reading
  WebAudio audio_;      // the schedule for a script node, where the browser has no worklet
  int sound_path_ = 0;  // a VxPageSound once the output has been opened
  bool listening_ = false;
};

}  // namespace vx
