#include "host/web/web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/web/web_keys.h"
#include "host/web/web_page.h"

namespace vx {

namespace {

// A timer set from a message or a frame (never from another timer, see web_page.js) ends a
// few tenths of a millisecond late: a wait sleeps on one timer until this long before its moment
// and yields for the rest, so a shot keeps its pixel per 2.5 ms. Waits shorter than a timer's
// whole millisecond only yield.
constexpr double kTimerLateness = 0.001;
constexpr double kShortestSleep = 0.001;
// After this many empty reads in a row with nothing drawn, the game is waiting for a player:
// an empty read then rests until the next frame instead of a millisecond, or, with no gamepad
// to read at each frame, for up to kPlayerWaitMs; it wakes at once on a key or a tap.
constexpr int kQuietReads = 50;
constexpr double kShortRestMs = 1;
constexpr double kPlayerWaitMs = 100;

// RGBA bytes in memory order, as the canvas takes them.
constexpr std::array<std::uint32_t, 16> rgba_palette() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t rgb = kPalette[i];
    colours[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  return colours;
}
constexpr std::array<std::uint32_t, 16> kRgba = rgba_palette();

}  // namespace

WebHost::WebHost() : clock_origin_ms_(emscripten_get_now()), audio_([this] { return now(); }) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &on_key_down);
  listening_ = true;
}

WebHost::~WebHost() {
  close();
}

void WebHost::close() {
  if (!listening_) return;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  vx_page_stop_audio();
  sound_path_ = kVxPageSilent;
  listening_ = false;
}

double WebHost::now() {
  return (emscripten_get_now() - clock_origin_ms_) / 1000;
}

double WebHost::time_of_day() {
  const double t = vx_page_time_of_day();
  return std::isfinite(t) ? std::clamp(t, 0.0, 86399.999999) : 0.0;
}

void WebHost::wait_until(double t) {
  for (;;) {
    give_way_when_due();
    const double at = now();
    const double left = t - at;
    if (!(left > 0)) return;  // a moment that is no number is never waited for
    // A frame due first is slept to as it falls: a frame need not be exact, a moment must.
    const double sleep = std::min(frame_due_ - at, left - kTimerLateness);
    if (sleep >= kShortestSleep) {
      vx_page_rest(sleep * 1000);
    } else {
      vx_page_yield();
    }
  }
}

void WebHost::wait_frame() {
  // The picture goes to the page in the display's own frame, so that every frame is shown.
  vx_page_next_frame();
  // An unchanged screen is not presented, but its frame passes all the same.
  if (screen_changed()) present();
  // The next frame is the display's next; a read or a wait in between presents nothing before.
  frame_due_ = now() + kFrameSeconds;
  frame_waited_ = true;
  if (listening_) read_pads();
}

void WebHost::idle() {
  give_way_when_due();
  const std::uint64_t generation = screen_.generation != nullptr ? *screen_.generation : 0;
  if (generation != idle_generation_) {
    idle_generation_ = generation;
    quiet_reads_ = 0;
  }
  if (quiet_reads_ < kQuietReads) ++quiet_reads_;
  // A loop that reads once a frame (the title) has just given the browser its turn in the
  // frame's wait: a rest now would only add a timer and a wake-up to every frame.
  if (frame_waited_) {
    frame_waited_ = false;
    return;
  }
  // A loop that animates between its reads (the space attack with the sound off) draws at each
  // step and keeps the short rest; so does a held pad button, whose repeats are due on time.
  const bool waiting_for_player =
      quiet_reads_ >= kQuietReads && !screen_changed() && !pads_.any_held();
  double rest_ms = kShortRestMs;
  if (waiting_for_player) {
    // To the frame's whole millisecond, not short of it: a rest of nothing would only spin.
    rest_ms = pads_present_ ? std::ceil(std::max(frame_due_ - now(), 0.0) * 1000) : kPlayerWaitMs;
  }
  // A key that arrives meanwhile ends the rest at once.
  vx_page_rest(rest_ms);
}

void WebHost::poll_keys(KeyQueue& keys) {
  give_way_when_due();
  while (auto key = arrived_.pop()) keys.push(std::move(*key));
}

void WebHost::poll_pads(std::vector<PadEvent>& events) {
  give_way_when_due();
  pads_.take(events);
}

void WebHost::set_overlay(const Overlay* overlay) {
  overlay_ = overlay;
  presented_once_ = false;
}

void WebHost::set_screen(ScreenSource source) {
  screen_ = source;
  presented_once_ = false;
}

void WebHost::schedule_sound(const ScheduledSound& sound) {
  if (sound_path_ == kVxPageWorklet) {
    vx_page_post_sound(sound.start, sound.end, sound.hz, now());
  } else {
    audio_.schedule(sound);
  }
}

void WebHost::cut_sound(double) {
  if (sound_path_ == kVxPageWorklet) vx_page_cut_sound();
  audio_.cut();
}

int WebHost::on_key_down(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto* host = static_cast<WebHost*>(self);
  host->open_sound();
  const KeyDownAction action = take_key_down(
      {event->key, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0}, host->arrived_);
  if (action.toggle_fullscreen) vx_page_toggle_fullscreen();
  vx_page_end_rest();
  return action.prevent_default ? 1 : 0;
}

int WebHost::take_taps() {
  const int taps = vx_page_take_taps();
  if (taps > 0) open_sound();
  return taps;
}

void WebHost::open_sound() {
  if (sound_path_ != kVxPageSilent || !listening_) return;
  sound_path_ = vx_page_start_audio(&audio_);
  if (sound_path_ == kVxPageScript) audio_.start(vx_page_audio_sample_rate());
}

bool WebHost::screen_changed() const {
  const bool overlay_changed = overlay_shown() != overlay_presented_ ||
                               (overlay_shown() && overlay_->generation != presented_overlay_);
  return screen_.generation != nullptr &&
         (!presented_once_ || *screen_.generation != presented_generation_ || overlay_changed);
}

void WebHost::read_pads() {
  std::array<int, 4 * WebPads::kSlots> words{};
  const int count =
      std::clamp(vx_page_read_pads(words.data(), WebPads::kSlots), 0, WebPads::kSlots);
  pad_slots_.clear();
  pads_present_ = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    pad_slots_.push_back({words[4 * i] != 0, static_cast<std::uint32_t>(words[4 * i + 1]),
                          words[4 * i + 2], words[4 * i + 3]});
    pads_present_ = pads_present_ || pad_slots_.back().present;
  }
  if (pads_.read(pad_slots_)) open_sound();
}

void WebHost::give_way_when_due() {
  const double at = now();
  if (at < frame_due_) return;
  if (screen_changed()) present();
  advance_frame(at);
  vx_page_yield();
  if (listening_) read_pads();
}

void WebHost::present() {
  if (screen_.pixels == nullptr) return;
  const Framebuffer* picture = screen_.pixels;
  if (overlay_shown()) {
    // The pads' picture goes over the canvas only: the game's screen never holds it.
    const std::uint8_t* over = overlay_->pixels.data();
    const std::uint8_t* game = screen_.pixels->data();
    for (std::uint8_t& pixel : overlaid_) {
      const std::uint8_t mine = *over++;
      pixel = mine == Overlay::kClear ? *game : mine;
      ++game;
    }
    picture = &overlaid_;
  }
  int count = changed_tiles(*picture);
  if (count == 0) {
    // A present that changes no pixel still reaches the page, as an empty rectangle: there it
    // counts as a frame shown like any other.
    std::fill_n(tiles_.begin(), 4, 0);
    count = 1;
  }
  vx_page_present(rgba_.data(), tiles_.data(), count);
  canvas_filled_ = true;
  if (screen_.generation != nullptr) presented_generation_ = *screen_.generation;
  overlay_presented_ = overlay_shown();
  if (overlay_ != nullptr) presented_overlay_ = overlay_->generation;
  presented_once_ = true;
}

int WebHost::changed_tiles(const Framebuffer& picture) {
  // The star field changes a few thousand pixels a frame, scattered over the screen: only the
  // tiles that hold a change are converted and handed to the canvas, a run of them a rectangle.
  int count = 0;
  for (int tile_y = 0; tile_y < kScreenHeight; tile_y += kTile) {
    const std::uint64_t changed = changed_columns(picture, tile_y);
    int run_start = -1;
    for (int column = 0; column <= kScreenWidth / kTile; ++column) {
      const bool in_run = column < kScreenWidth / kTile && (changed >> column & 1u) != 0;
      if (in_run && run_start < 0) run_start = column;
      if (in_run || run_start < 0) continue;
      const std::size_t at = 4 * static_cast<std::size_t>(count++);
      tiles_[at] = run_start * kTile;
      tiles_[at + 1] = tile_y;
      tiles_[at + 2] = (column - run_start) * kTile;
      tiles_[at + 3] = kTile;
      take_rows(picture, run_start * kTile, tile_y, (column - run_start) * kTile);
      run_start = -1;
    }
  }
  return count;
}

std::uint64_t WebHost::changed_columns(const Framebuffer& picture, int tile_y) const {
  constexpr std::uint64_t kAll = (std::uint64_t{1} << (kScreenWidth / kTile)) - 1;
  if (!canvas_filled_) return kAll;
  // Eight pixels at a time, row by row: the program's memcmp goes byte by byte.
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::uint64_t changed = 0;
  const std::size_t from = static_cast<std::size_t>(tile_y) * kScreenWidth;
  const std::size_t to = from + static_cast<std::size_t>(kTile) * kScreenWidth;
  for (std::size_t i = from; i < to; i += kWord) {
    std::uint64_t now = 0, before = 0;
    std::memcpy(&now, picture.data() + i, kWord);
    std::memcpy(&before, shown_.data() + i, kWord);
    if (now != before) changed |= std::uint64_t{1} << (i % kScreenWidth / kTile);
  }
  return changed;
}

void WebHost::take_rows(const Framebuffer& picture, int x, int y, int width) {
  for (int row = y; row < y + kTile; ++row) {
    const std::size_t from =
        static_cast<std::size_t>(row) * kScreenWidth + static_cast<std::size_t>(x);
    const std::size_t to = from + static_cast<std::size_t>(width);
    for (std::size_t i = from; i < to; ++i) {
      shown_[i] = picture[i];
      rgba_[i] = kRgba[picture[i] & 15u];
    }
  }
}

void WebHost::advance_frame(double at) {
  frame_due_ += kFrameSeconds;
  // After a quiet spell the next frame counts from now, not from the last one.
  if (frame_due_ <= at) frame_due_ = at + kFrameSeconds;
}

}  // namespace vx
