// --record and --play for the game in the window: the files are read and created before the
// window opens, then hooked into the window's clock and keyboard.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/playback.h"
#include "app/recorder.h"
#include "host/forwarding_host.h"
#include "platform/keyboard.h"

namespace vx {

// What the command line asked for, read and created; nothing when neither option was given.
struct SessionFiles {
  std::optional<PlayFile> play;
  std::optional<RecordFile> record;
};

// Checks the file to play, then creates the one to record, which may replace a file that holds
// something only when `overwrite` is given. Empty paths ask for nothing. Returns nullopt and
// sets error to one line when a file cannot be used.
std::optional<SessionFiles> open_session_files(const std::string& play, const std::string& record,
                                               std::string& error, bool overwrite = false);

// The window's host as the game sees it under a session: the time of day comes from the
// recording played while it pins one, and every reading goes into the recording made.
class SessionHost : public ForwardingHost {
 public:
  SessionHost(Host& window, Playback* playback, Recorder* recorder)
      : ForwardingHost(window), playback_(playback), recorder_(recorder) {}

  double time_of_day() override;

 private:
  Playback* playback_;
  Recorder* recorder_;
};

class Session {
 public:
  Session(Host& window, SessionFiles files, std::ostream& err);
  // The host to build the platform on.
  Host& host() { return host_; }
  // The playback, when there is one, as the keyboard's source (a recording holds every key, a
  // computer officer's included, so the two are never asked for together); the recording as
  // its observer.
  void attach(Keyboard& keyboard);

 private:
  std::unique_ptr<Playback> playback_;
  std::unique_ptr<Recorder> recorder_;
  SessionHost host_;
};

}  // namespace vx
