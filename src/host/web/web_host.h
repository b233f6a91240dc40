// The host for players in a browser: the game's canvas, the page's keyboard events (the
// on-screen pad's too), the browser's gamepads, an audio worklet and the page's clock. The game
// keeps its one blocking thread: every wait hands the processor to the browser (through Asyncify)
// and takes it back when the moment has come.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/pad_input.h"
#include "host/web/web_audio.h"
#include "host/web/web_pads.h"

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
  void poll_pads(std::vector<PadEvent>& events) override;
  void set_overlay(const Overlay* overlay) override;

  // The taps on the picture since the last call; a tap is a gesture, as a key is, for the sound.
  int take_taps();
  // Shows the screen as it is now, whether or not a frame is due.
  void present();
  // The game has ended: the page stops listening and sounding.
  void close();

 private:
  static int on_key_down(int event_type, const EmscriptenKeyboardEvent* event, void* self);
  // Browsers let a page sound only after a gesture: the first key, tap or button is one.
  void open_sound();
  bool overlay_shown() const { return overlay_ != nullptr && overlay_->shown; }
  bool screen_changed() const;
  // Reads the gamepads once a frame, so a quick press is seen while the game is busy.
  void read_pads();
  // Presents when a frame is due and then lets the browser paint, take input and feed the
  // sound output; in between, the game has the processor.
  void give_way_when_due();
  void advance_frame(double at);
  // Converts the tiles of `picture` that differ from what the canvas shows, and notes them in
  // tiles_ as rectangles (x, y, width, height) for the page; returns how many.
  int changed_tiles(const Framebuffer& picture);
  // A bit for each column of tiles in the tile row at tile_y that differs from the canvas.
  std::uint64_t changed_columns(const Framebuffer& picture, int tile_y) const;
  // What the canvas will show from `picture` in the tile rows at y, from x on for width pixels.
  void take_rows(const Framebuffer& picture, int x, int y, int width);

  double clock_origin_ms_ = 0;
  ScreenSource screen_;
  std::uint64_t presented_generation_ = 0;
  bool presented_once_ = false;
  double frame_due_ = 0;
  bool frame_waited_ = false;          // a frame's wait since the last empty read
  std::uint64_t idle_generation_ = 0;  // the screen's generation at the last empty read
  int quiet_reads_ = 0;                // empty reads in a row with nothing drawn between them
  static constexpr int kTile = 16;     // divides both sides of the screen
  static_assert(kScreenWidth % kTile == 0 && kScreenHeight % kTile == 0);
  static_assert(kScreenWidth / kTile <= 64 && kTile % sizeof(std::uint64_t) == 0);
  static constexpr std::size_t kTiles =
      static_cast<std::size_t>(kScreenWidth / kTile) * (kScreenHeight / kTile);
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_{};
  Framebuffer shown_{};     // the colour numbers the canvas shows
  Framebuffer overlaid_{};  // the screen with the pads' picture over it
  bool canvas_filled_ = false;
  std::array<int, 4 * kTiles> tiles_{};  // the changed rectangles of a present
  KeyQueue arrived_;                     // keys from the page while the game was not reading
  WebPads pads_;
  std::vector<PadSlot> pad_slots_;
  bool pads_present_ = false;  // a gamepad was there at the last reading
  const Overlay* overlay_ = nullptr;
  bool overlay_presented_ = false;
  std::uint64_t presented_overlay_ = 0;
  WebAudio audio_;      // the schedule for a script node, where the browser has no worklet
  int sound_path_ = 0;  // a VxPageSound once the output has been opened
  bool listening_ = false;
};

}  // namespace vx
