// The host for players: a full-screen window, the keyboard, the sound card and the wall clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/host.h"
#include "host/pad_input.h"
#include "host/sdl/letterbox.h"
#include "host/sdl/monotonic_clock.h"
#include "host/sdl/render_path.h"
#include "host/sdl/window_frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace vx {

class SdlAudio;
class SdlPads;
class ScaledPicture;
class KeyTranslation;

// Thrown by the SdlHost's constructor when there is no display to open; what() says why.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How the program asks the window to start; the defaults are a player's full screen with sound.
struct SdlHostOptions {
  bool start_windowed = false;
  int window_scale = 0;  // the window's integer scale; 0 = the largest that fits the desktop
  bool mute = false;     // nothing reaches the sound card; the schedule and its pacing stay
  // fit: the largest picture that fits, full screen and in a window of any size, stepped down
  // from whole pixels; the window opens as large as fits the desktop.
  Scaling scaling = Scaling::whole;
  // The window's own size, as the player last left it; 0 by 0: by the scale.
  int window_width = 0;
  int window_height = 0;
};

// What the player changed of the window in the game, for the program to keep.
struct WindowChanges {
  bool toggled = false;  // Alt+Enter was pressed: fullscreen() is the mode the player left
  int width = 0;         // the window's size as the player resized it; 0 by 0: not resized
  int height = 0;
};

class SdlHost : public Host {
 public:
  explicit SdlHost(const SdlHostOptions& options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  double now() override { return clock_.now(); }
  double time_of_day() override;
  void wait_until(double t) override;
  void wait_frame() override;
  void idle() override;
  double due() override;
  void poll_keys(KeyQueue& keys) override;
  void set_screen(ScreenSource source) override;
  void schedule_sound(const ScheduledSound& sound) override;
  void cut_sound(double at) override;
  void poll_pads(std::vector<PadEvent>& events) override;
  void set_overlay(const Overlay* overlay) override;

  // The bindings asked at each key pressed, or none (null): every key gives its own.
  void set_key_translation(KeyTranslation* translation) { translation_ = translation; }
  // What the player changed of the window so far.
  WindowChanges window_changes() const;

  // The window's title, UTF-8: an online game shows its room and what it waits for there.
  void set_title(const std::string& title);
  // Ends a wait on the window's events at once, from any thread: a message for the game came.
  static void wake();

  // The window's icon, 0xAARRGGBB row by row.
  void set_window_icon(const std::uint32_t* argb, int width, int height);

  bool fullscreen() const { return fullscreen_; }
  RenderPath render_path() const { return path_; }
  // The window's whole scale when it is not full screen.
  int window_scale() const { return window_scale_; }
  bool sound_playing() const;
  double frame_seconds() const { return frame_seconds_; }
  // Frames presented: on the software path only those in which something changed.
  std::uint64_t presents() const { return presents_; }

 private:
  // Pacing, in sdl_pacing.cpp.
  // Returns once now() >= t: sleeps, and yields for the last yield_window seconds.
  void wait(double t, double yield_window);
  void advance_frame(double at);

  // The window and presenting, in sdl_host.cpp.
  void open_display();
  void open_renderer();
  void open_audio();
  void release();
  // Takes every waiting event: keys into the host's own buffer, window events acted on. A
  // closed window throws WindowClosed.
  void pump_events();
  void handle(const SDL_Event& event);
  void toggle_fullscreen();
  // Sizes and places the window for full screen or a window, as fullscreen_ says.
  void place_window();
  // The largest whole scale whose window fits the desktop, with the frame known so far.
  int fitting_scale() const;
  // The window's inside when it is not full screen.
  PixelRect windowed_size() const;
  // Takes the window manager's frame once it has framed the window, and makes a window that no
  // longer fits (or could be larger) the size it would have had with the frame known.
  void learn_frame();
  bool screen_changed() const;
  void present_when_due();
  void present();
  bool present_with_renderer();
  // The screen's texture enlarged by whole pixels into a texture of its own, for the renderer
  // to step down linearly to `place`; null where the renderer cannot, and the screen is then
  // stretched as it is.
  SDL_Texture* enlarged_picture(const PixelRect& place);
  bool present_in_surface();
  // The framebuffer, with the overlay laid over it when one is shown.
  const Framebuffer* picture();

  SdlHostOptions options_;
  MonotonicClock clock_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // --scale fit's on the renderer, enlarged_scale_ times
  int enlarged_scale_ = 0;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlPads> pads_;
  bool video_ = false;
  bool hang_up_watched_ = false;  // SIGHUP ends the game at the next look at the events
  bool fullscreen_ = true;
  bool window_manager_ = true;
  int window_scale_ = 1;
  WindowFrame frame_{};  // nothing until a window manager has framed the window
  RenderPath path_ = RenderPath::gpu;

  // The software path's own: the picture scaled into the window's surface.
  std::unique_ptr<ScaledPicture> picture_;
  SDL_Surface* surface_ = nullptr;  // the surface the picture was last drawn into
  // The X server fills the bars around the picture itself, so the surface's bars are never sent.
  bool bars_by_server_ = false;
  std::array<std::uint32_t, 16> surface_colours_{};

  ScreenSource screen_;
  std::uint64_t presented_generation_ = 0;
  const Overlay* overlay_ = nullptr;
  std::uint64_t presented_overlay_ = 0;    // the overlay's generation last presented
  bool overlay_presented_ = false;         // whether the last present showed it
  std::unique_ptr<Framebuffer> composed_;  // the framebuffer under the overlay, when shown
  bool presented_once_ = false;
  bool redraw_ = false;  // the window needs the picture again though it has not changed
  std::uint64_t presents_ = 0;
  double frame_seconds_ = 1.0 / 60;
  double frame_due_ = 0;  // no present before this time
  // The deadline of the game's last wait, and whether it still counts for due(): not after an
  // empty read of the keyboard or a key taken.
  double deadline_ = 0;
  bool deadline_counts_ = false;

  KeyQueue arrived_;  // keys taken from SDL while the game was not reading
  KeyTranslation* translation_ = nullptr;
  bool swallow_text_ = false;  // the key stroke was translated: its text is not the game's
  bool toggled_ = false;       // by the player's Alt+Enter
  // The window's size when it is not full screen, where the player gave one; else by the scale.
  int window_width_ = 0;
  int window_height_ = 0;

  // Empty reads of the keyboard in a row with nothing new drawn or sounded (idle() counts them).
  int quiet_reads_ = 0;
  std::uint64_t idle_generation_ = 0;  // the screen's generation at the last idle()
};

}  // namespace vx
