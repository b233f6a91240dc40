// --record and --play for the game in the window: the files are read and created before the
// window opens, then hooked into the window's clock and keyboard.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/playback.h"
#include "app/recorder.h"
#include "platform/keyboard.h"

namespace vx {

// What the command line asked for, read and created; nothing when neither option was given.
struct SessionFiles {
  std::optional<PlayFile> play;
  std::optional<RecordFile> record;
};

// Reads the file to play, then creates the one to record. Empty paths ask for nothing. Returns
// nullopt and sets error to one line when a file cannot be used.
std::optional<SessionFiles> open_session_files(const std::string& play, const std::string& record,
                                               std::string& error);

// The window's host as the game sees it under a session: the time of day comes from the
// recording played while it pins one, and every reading goes into the recording made.
class SessionHost : public Host {
 public:
  SessionHost(Host& window, Playback* playback, Recorder* recorder)
      : window_(window), playback_(playback), recorder_(recorder) {}

  double time_of_day() override;

  double now() override { return window_.now(); }
  double due() override { return window_.due(); }
  void wait_until(double t) override { window_.wait_until(t); }
  void wait_frame() override { window_.wait_frame(); }
  void idle() override { window_.idle(); }
  void poll_keys(KeyQueue& keys) override { window_.poll_keys(keys); }
  void set_screen(ScreenSource source) override { window_.set_screen(source); }
  void schedule_sound(const ScheduledSound& sound) override { window_.schedule_sound(sound); }
  void cut_sound(double at) override { window_.cut_sound(at); }

 private:
  Host& window_;
  Playback* playback_;
  Recorder* recorder_;
};

class Session {
 public:
  Session(Host& window, SessionFiles files, std::ostream& err);
  // The host to build the platform on.
  Host& host() { return host_; }
  // The playback as the keyboard's source, the recording as its observer.
  void attach(Keyboard& keyboard);

 private:
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<Recorder> recorder_;
  SessionHost host_;
};

}  // namespace vx
