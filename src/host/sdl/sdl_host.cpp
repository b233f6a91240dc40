#include "host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/letterbox.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/scaled_picture.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_pads.h"
#include "host/sdl/x11_window.h"

namespace vx {

namespace {

constexpr int kLowestRefresh = 24;
constexpr int kHighestRefresh = 500;

constexpr std::array<std::uint32_t, 16> argb_palette() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | kPalette[i];
  return colours;
}
constexpr std::array<std::uint32_t, 16> kArgb = argb_palette();

struct Size {
  int w;
  int h;
};

int display_of(SDL_Window* window) {
  return window != nullptr ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
}

// The size full screen asks for: the whole desktop, by itself as well, so that where no window
// manager carries out the request the window still covers the screen and the picture sits
// where the renderer believes it does.
Size desktop_size(SDL_Window* window) {
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(display_of(window), &desktop) == 0 && desktop.w > 0 &&
      desktop.h > 0) {
    return {desktop.w, desktop.h};
  }
  return {kScreenWidth, kScreenHeight};
}

// The window's size in either state: full screen the whole desktop; a window the size the
// player gave it, where there is one, else the size its scale (or fit) asks for.
Size window_size(bool fullscreen, Size desktop, Size given, const PixelRect& windowed) {
  if (fullscreen) return desktop;
  if (given.w > 0 && given.h > 0) return given;
  return {windowed.w, windowed.h};
}

// The desktop's area left for windows, its panels and docks taken off.
SDL_Rect usable_area(SDL_Window* window) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display_of(window), &usable) != 0)
    return {0, 0, kScreenWidth, kScreenHeight};
  return usable;
}

double refresh_seconds(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 1.0 / 60;
  return 1.0 / std::clamp(mode.refresh_rate, kLowestRefresh, kHighestRefresh);
}

// SDL falls back to drivers without a picture when it finds no display; those serve tests that
// ask for them by name, never a player.
bool invisible_driver_by_default() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const std::string_view name(driver);
  return (name == "offscreen" || name == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr;
}

// A hang-up (the terminal closed) ends the game as SDL's own handling of SIGTERM and SIGINT
// does: the next look at the events finds it, and the game ends as at a closed window, so a
// recording gets its last line.
volatile std::sig_atomic_t hung_up = 0;

void note_hang_up(int) {
  hung_up = 1;
}

// Only where the hang-up would kill the program: one started under nohup keeps ignoring it.
bool watch_hang_up() {
#ifdef SIGHUP
  struct sigaction before {};
  if (sigaction(SIGHUP, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return false;
  struct sigaction watch {};
  watch.sa_handler = note_hang_up;
  sigemptyset(&watch.sa_mask);
  hung_up = 0;
  return sigaction(SIGHUP, &watch, nullptr) == 0;
#else
  return false;
#endif
}

}  // namespace

SdlHost::SdlHost(const SdlHostOptions& options) : options_(options) {
  try {
    hang_up_watched_ = watch_hang_up();
    open_display();
    // Pads are a part of their own too: without the subsystem the keyboard still plays.
    pads_ = std::make_unique<SdlPads>();
    // Sound comes second and on its own, so that a broken sound device never costs the picture.
    if (!options_.mute) open_audio();
  } catch (...) {
    release();
    throw;
  }
}

void SdlHost::open_audio() {
  {
    const QuietStderr quiet;
    audio_ = std::make_unique<SdlAudio>(clock_);
  }
  if (!audio_->playing()) std::fputs("velixor: no audio device; playing silent\n", stderr);
}

SdlHost::~SdlHost() {
  release();
}

void SdlHost::wake() {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

void SdlHost::set_title(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlHost::set_window_icon(const std::uint32_t* argb, int width, int height) {
  if (window_ == nullptr || argb == nullptr || width <= 0 || height <= 0) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(argb), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlHost::open_display() {
  std::string render_complaint;  // said once stderr is heard again
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Frames are paced by our own timer; a present that blocks for vsync would stretch the waits.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  {
    // What went wrong is said in our own one line, by the caller that catches NoDisplay.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw NoDisplay(SDL_GetError());
    video_ = true;
    if (invisible_driver_by_default()) {
      throw NoDisplay(std::string("SDL found only its ") + SDL_GetCurrentVideoDriver() +
                      " video driver, which shows nothing");
    }

    const int fitting = fitting_scale();
    window_scale_ = options_.window_scale > 0 ? std::min(options_.window_scale, fitting) : fitting;
    fullscreen_ = !options_.start_windowed;
    SDL_Rect usable{};
    if (options_.window_width >= kScreenWidth && options_.window_height >= kScreenHeight &&
        SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // A size kept from a larger desktop is cut to this one.
      window_width_ =
          std::clamp(options_.window_width, kScreenWidth, std::max(usable.w, kScreenWidth));
      window_height_ =
          std::clamp(options_.window_height, kScreenHeight, std::max(usable.h, kScreenHeight));
    }
    const Size size = window_size(fullscreen_, desktop_size(nullptr),
                                  {window_width_, window_height_}, windowed_size());
    // Hidden until it is placed: full screen is asked for before the window is first seen.
    window_ = SDL_CreateWindow("VELIXOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) throw NoDisplay(SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    path_ = choose_render_path(render_override(SDL_getenv("VELIXOR_RENDER"), &render_complaint),
                               driver != nullptr ? driver : "", display_offers(window_));
    // A GPU renderer makes the window anew for GL: its hints are given to the new one.
    open_renderer();
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    window_manager_ = window_manager_runs(window_);
    place_window();
    SDL_ShowWindow(window_);
    // Mapped now: a window manager has framed it, and said how thick the frame is.
    learn_frame();
  }
  std::fputs(render_complaint.c_str(), stderr);
  if (options_.window_scale > window_scale_) {
    std::fprintf(stderr, "velixor: window scale %d does not fit the desktop; using %d\n",
                 options_.window_scale, window_scale_);
  }
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  SDL_StartTextInput();
  frame_seconds_ = refresh_seconds(window_);
}

void SdlHost::open_renderer() {
  if (path_ == RenderPath::software) {
    // SDL would otherwise back the window's surface with a GL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    picture_ = std::make_unique<ScaledPicture>(options_.scaling);
    if (SDL_GetWindowSurface(window_) == nullptr) throw NoDisplay(SDL_GetError());
    bars_by_server_ = server_fills(window_);
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) throw NoDisplay(SDL_GetError());
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) throw NoDisplay(SDL_GetError());
}

void SdlHost::release() {
  audio_.reset();
  pads_.reset();
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    unmap_before_destroy(window_);
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  enlarged_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  surface_ = nullptr;
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_ = false;
  SDL_Quit();
#ifdef SIGHUP
  if (hang_up_watched_) std::signal(SIGHUP, SIG_DFL);
#endif
  hang_up_watched_ = false;
}

double SdlHost::time_of_day() {
  using std::chrono::system_clock;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  const double fraction =
      std::clamp(std::chrono::duration<double>(now - system_clock::from_time_t(seconds)).count(),
                 0.0, 0.999999);
  // A leap second counts as the last second of its minute.
  const double t =
      local.tm_hour * 3600.0 + local.tm_min * 60.0 + std::min(local.tm_sec, 59) + fraction;
  return std::clamp(t, 0.0, 86399.999999);
}

void SdlHost::poll_keys(KeyQueue& keys) {
  pump_events();
  present_when_due();
  if (!arrived_.empty()) {
    quiet_reads_ = 0;
    deadline_counts_ = false;
  }
  while (auto key = arrived_.pop()) keys.push(std::move(*key));
}

void SdlHost::poll_pads(std::vector<PadEvent>& events) {
  pump_events();
  present_when_due();
  if (pads_ != nullptr) pads_->take(events);
}

void SdlHost::set_overlay(const Overlay* overlay) {
  overlay_ = overlay;
  redraw_ = true;
}

void SdlHost::set_screen(ScreenSource source) {
  screen_ = source;
  presented_once_ = false;
}

bool SdlHost::sound_playing() const {
  return audio_ != nullptr && audio_->playing();
}

void SdlHost::schedule_sound(const ScheduledSound& sound) {
  quiet_reads_ = 0;
  if (audio_ != nullptr) audio_->schedule(sound);
}

void SdlHost::cut_sound(double) {
  if (audio_ != nullptr) audio_->cut();
}

void SdlHost::pump_events() {
  // Peeking rather than polling: SDL_PollEvent stops at a marker it leaves in the queue, so an
  // event behind a marker from an earlier, interrupted pass would wait for the next one.
  SDL_PumpEvents();
  if (hung_up != 0) throw WindowClosed{};
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handle(event);
}

void SdlHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw WindowClosed{};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw WindowClosed{};
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        redraw_ = true;
      }
      learn_frame();
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device.
      if (renderer_ == nullptr) break;
      if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
      enlarged_ = nullptr;
      enlarged_scale_ = 0;
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
      redraw_ = true;
      break;
    case SDL_KEYDOWN:
      swallow_text_ = false;
      if (is_window_toggle(event.key)) {
        if (event.key.repeat == 0) toggle_fullscreen();
      } else if (auto bound =
                     translation_ != nullptr
                         ? translation_->translate(event.key.keysym.sym, event.key.keysym.scancode)
                         : std::nullopt) {
        swallow_text_ = true;
        if (!bound->empty()) arrived_.push(std::move(*bound));
      } else if (auto key = key_for_keydown(event.key.keysym.sym)) {
        arrived_.push(std::move(*key));
      }
      break;
    case SDL_KEYUP:
      swallow_text_ = false;
      break;
    case SDL_TEXTINPUT:
      if (!swallow_text_) push_text_keys(event.text.text, arrived_);
      swallow_text_ = false;
      break;
    default:
      // A pad's press wakes the game's waits as a key does.
      if (pads_ != nullptr && pads_->handle(event)) quiet_reads_ = 0;
      break;
  }
}

WindowChanges SdlHost::window_changes() const {
  WindowChanges changes{.toggled = toggled_};
  if (fullscreen_ || window_ == nullptr) return changes;
  // The host's own placing and a switch of mode resize the window too: only a window left at a
  // size the host did not ask for was resized by the player.
  const Size asked = window_size(false, {}, {window_width_, window_height_}, windowed_size());
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width != asked.w || height != asked.h) {
    changes.width = width;
    changes.height = height;
  }
  return changes;
}

void SdlHost::toggle_fullscreen() {
  toggled_ = true;
  fullscreen_ = !fullscreen_;
  place_window();
  SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  redraw_ = true;
}

int SdlHost::fitting_scale() const {
  const SDL_Rect usable = usable_area(window_);
  return largest_fitting_scale(usable.w, usable.h, frame_);
}

PixelRect SdlHost::windowed_size() const {
  if (options_.scaling == Scaling::fit) {
    const SDL_Rect usable = usable_area(window_);
    return fitting_window(usable.w, usable.h, frame_);
  }
  return {0, 0, kScreenWidth * window_scale_, kScreenHeight * window_scale_};
}

void SdlHost::learn_frame() {
  if (fullscreen_ || !window_manager_ || window_ == nullptr) return;
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return;
  const WindowFrame frame{left + right, top + bottom};
  // A window not framed yet reports no frame; the frame does not change once it is known.
  if (frame == WindowFrame{} || frame == frame_) return;
  const PixelRect before = windowed_size();
  frame_ = frame;
  const int fitting = fitting_scale();
  window_scale_ = options_.window_scale > 0 ? std::min(options_.window_scale, fitting) : fitting;
  const PixelRect after = windowed_size();
  if (after.w == before.w && after.h == before.h) return;
  SDL_SetWindowSize(window_, after.w, after.h);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void SdlHost::place_window() {
  const Size size = window_size(fullscreen_, desktop_size(window_), {window_width_, window_height_},
                                windowed_size());
  if (fullscreen_) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display_of(window_), &bounds) == 0) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    }
    SDL_SetWindowSize(window_, size.w, size.h);
    // Where no window manager runs, nobody answers a request for full screen (SDL waits 100 ms
    // for the answer), and a window over the whole display is full screen already.
    if (window_manager_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

bool SdlHost::screen_changed() const {
  const bool overlay_shown = overlay_ != nullptr && overlay_->shown;
  const bool overlay_changed = overlay_shown != overlay_presented_ ||
                               (overlay_shown && overlay_->generation != presented_overlay_);
  return screen_.generation != nullptr &&
         (!presented_once_ || *screen_.generation != presented_generation_ || overlay_changed);
}

const Framebuffer* SdlHost::picture() {
  if (screen_.pixels == nullptr || overlay_ == nullptr || !overlay_->shown) return screen_.pixels;
  if (composed_ == nullptr) composed_ = std::make_unique<Framebuffer>();
  for (std::size_t i = 0; i < composed_->size(); ++i) {
    const std::uint8_t over = overlay_->pixels[i];
    (*composed_)[i] = over == Overlay::kClear ? (*screen_.pixels)[i] : over;
  }
  return composed_.get();
}

void SdlHost::present_when_due() {
  if ((screen_changed() || redraw_) && clock_.now() >= frame_due_) present();
}

void SdlHost::present() {
  const bool shown = path_ == RenderPath::software ? present_in_surface() : present_with_renderer();
  if (screen_.generation != nullptr) presented_generation_ = *screen_.generation;
  overlay_presented_ = overlay_ != nullptr && overlay_->shown;
  if (overlay_ != nullptr) presented_overlay_ = overlay_->generation;
  presented_once_ = true;
  redraw_ = false;
  if (shown) ++presents_;
  advance_frame(clock_.now());
}

bool SdlHost::present_in_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || screen_.pixels == nullptr) return false;
  if (surface != surface_) {
    surface_ = surface;
    for (std::size_t i = 0; i < surface_colours_.size(); ++i) {
      const std::uint32_t rgb = kPalette[i];
      surface_colours_[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                                       static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    picture_->invalidate();
  }
  if (redraw_) picture_->invalidate();
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const SDL_PixelFormat& format = *surface->format;
  const SurfaceView view{static_cast<std::uint8_t*>(surface->pixels),
                         surface->pitch,
                         surface->w,
                         surface->h,
                         format.BytesPerPixel,
                         surface_colours_,
                         {format.Rmask, format.Gmask, format.Bmask, format.Amask},
                         bars_by_server_};
  const std::vector<PixelRect>& changed = picture_->update(*picture(), view);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (changed.empty()) return false;
  // Ahead of the picture, which SDL then hands over and waits for.
  if (bars_by_server_ && picture_->drew_whole()) {
    fill_outside(window_, surface->w, surface->h,
                 picture_place(surface->w, surface->h, options_.scaling), surface_colours_[0]);
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(changed.size());
  for (const PixelRect& r : changed) rects.push_back({r.x, r.y, r.w, r.h});
  // A surface lost on the way (the window was resized meanwhile) is drawn whole next time.
  if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) != 0) {
    surface_ = nullptr;
  }
  return true;
}

bool SdlHost::present_with_renderer() {
  if (screen_.pixels != nullptr && texture_ != nullptr) {
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) == 0) {
      const std::uint8_t* from = picture()->data();
      for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) +
                                                     static_cast<std::ptrdiff_t>(y) * pitch);
        for (int x = 0; x < kScreenWidth; ++x) row[x] = kArgb[*from++ & 15u];
      }
      SDL_UnlockTexture(texture_);
    }
  }
  int width = 0;
  int height = 0;
  // Placed by hand at every present, from the size the renderer really has: SDL's own logical
  // size can lag behind the switch to full screen and show a corner of the picture.
  const bool shown = screen_.pixels != nullptr && texture_ != nullptr &&
                     SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
  const PixelRect place = picture_place(width, height, options_.scaling);
  SDL_Texture* picture = texture_;
  if (shown && options_.scaling == Scaling::fit && !at_whole_scale(place)) {
    if (SDL_Texture* enlarged = enlarged_picture(place)) picture = enlarged;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown) {
    const SDL_Rect target_rect{place.x, place.y, place.w, place.h};
    SDL_RenderCopy(renderer_, picture, nullptr, &target_rect);
  }
  SDL_RenderPresent(renderer_);
  return true;
}

SDL_Texture* SdlHost::enlarged_picture(const PixelRect& place) {
  const int scale = whole_scale_above(place);
  // Made once a scale; where the renderer cannot make it, not asked again at every present.
  if (enlarged_scale_ != scale) {
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_scale_ = scale;
    enlarged_ =
        SDL_RenderTargetSupported(renderer_) == SDL_TRUE
            ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kScreenWidth * scale, kScreenHeight * scale)
            : nullptr;
    if (enlarged_ != nullptr && SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear) != 0) {
      SDL_DestroyTexture(enlarged_);
      enlarged_ = nullptr;
    }
  }
  if (enlarged_ == nullptr || SDL_SetRenderTarget(renderer_, enlarged_) != 0) return nullptr;
  // The screen's texture is sampled nearest (the renderer's hint): whole blocks of pixels.
  const int copied = SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return copied == 0 ? enlarged_ : nullptr;
}

}  // namespace vx
