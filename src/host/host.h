// The one seam between the game and the machine it runs on. The platform asks a Host for time,
// keys, presentation and sound; the SDL host serves players, the headless host serves tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vx {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The standard 16-colour palette as 0xRRGGBB, by colour number.
inline constexpr std::uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// One byte per pixel, holding the colour number 0..15.
using Framebuffer = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// The picture the host presents: the framebuffer and a counter that changes whenever it does.
struct ScreenSource {
  const Framebuffer* pixels = nullptr;
  const std::uint64_t* generation = nullptr;
};

// One entry of the sound schedule on the host's monotonic clock; hz 0 is a silence.
struct ScheduledSound {
  double start = 0;
  double end = 0;
  int hz = 0;
  int units = 0;  // length in 1/22 of a clock tick
  bool background = false;
};

// A key as the game reads it: one code page 437 character, or a zero character followed by the
// scan-code character for extended keys.
using Key = std::string;

// The keyboard buffer of a PC: 15 keys; what arrives while it is full is dropped.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;
  bool push(Key key) {
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(std::move(key));
    return true;
  }
  std::optional<Key> pop() {
    if (keys_.empty()) return std::nullopt;
    Key k = std::move(keys_.front());
    keys_.pop_front();
    return k;
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear() { keys_.clear(); }

 private:
  std::deque<Key> keys_;
};

// A pad's press, release, coming or going, and the picture laid over the presented image for the
// pads (host/pad_input.h).
struct PadEvent;
struct Overlay;

// Thrown by a host when the player closes the window: the program ends at once, cleanly.
struct WindowClosed {};

class Host {
 public:
  virtual ~Host() = default;

  // Seconds on a monotonic clock that starts near 0 when the host is made.
  virtual double now() = 0;
  // Local time of day in seconds since midnight, [0, 86400), with its fraction.
  virtual double time_of_day() = 0;
  // Returns once now() >= t; presents the screen on the way when a frame is due.
  virtual void wait_until(double t) = 0;
  // Presents the screen if it changed and waits for the next display frame.
  virtual void wait_frame() = 0;
  // Called when a read of the keyboard found nothing: present when due, give the processor away
  // for about a millisecond (waking at once on input).
  virtual void idle() = 0;
  // The moment the game is due to be at: the deadline of the wait it made last, where it woke
  // from that wait only a little late and has not paused since (an empty read of the keyboard,
  // a key taken); otherwise now(). A tone queued a little late is scheduled from here, so a
  // late wake-up does not stretch the schedule. A host whose waits end on time keeps now().
  virtual double due() { return now(); }
  // Moves the keys that have arrived into the queue (which drops what does not fit).
  virtual void poll_keys(KeyQueue& keys) = 0;

  // The picture to present; set once by the platform.
  virtual void set_screen(ScreenSource source) = 0;

  // The sound schedule: the host plays each entry from start to end.
  virtual void schedule_sound(const ScheduledSound& sound) = 0;
  // Silences at once and forgets every scheduled entry (a tone of 0 ticks).
  virtual void cut_sound(double at) = 0;

  // Appends what the pads did since the last call, in order; a host without pads has nothing.
  virtual void poll_pads(std::vector<PadEvent>& events) { (void)events; }
  // The picture laid over the presented image from now on, or none (null); the host presents
  // it whenever its generation changes. A host that shows nothing ignores it.
  virtual void set_overlay(const Overlay* overlay) { (void)overlay; }
};

}  // namespace vx
