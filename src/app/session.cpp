/*
 * Opens both files while there is no window yet, then turns them into a playback and a recorder
 * around the window's host. The game reads the clock through SessionHost, while attach hooks the
 * same two objects to the keyboard as source and observer, so the Session has to live as long as
 * the keyboard uses them.
 */
#include "app/session.h"

#include <utility>

namespace vx {

std::optional<SessionFiles> open_session_files(const std::string& play, const std::string& record,
                                               std::string& error, bool overwrite) {
  SessionFiles files;
  if (!play.empty()) {
    files.play = read_play_file(play);
    if (!files.play->error.empty()) {
      error = files.play->error;
      return std::nullopt;
    }
  }
  // The file to play is checked first, so one that cannot be played leaves the file to record
  // neither created nor emptied.
  if (!record.empty()) {
    files.record.emplace(record, overwrite);
    if (!files.record->open()) {
      error = files.record->error();
      return std::nullopt;
    }
  }
  return files;
}

double SessionHost::time_of_day() {
  const std::optional<double> pinned = playback_ ? playback_->pinned_time() : std::nullopt;
  const double t = pinned ? *pinned : inner().time_of_day();
  return recorder_ ? recorder_->time_read(t) : t;
}

namespace {

std::unique_ptr<Playback> make_playback(std::optional<PlayFile>& file, Host& window,
                                        std::ostream& err) {
  if (!file) return nullptr;
  return std::make_unique<Playback>(std::move(*file), window, err);
}

std::unique_ptr<Recorder> make_recorder(std::optional<RecordFile>& file, Host& window,
                                        std::ostream& err) {
  if (!file) return nullptr;
  return std::make_unique<Recorder>(std::move(*file), window, err);
}

}  // namespace

Session::Session(Host& window, SessionFiles files, std::ostream& err)
    : playback_(make_playback(files.play, window, err)),
      recorder_(make_recorder(files.record, window, err)),
      host_(window, playback_.get(), recorder_.get()) {}

void Session::attach(Keyboard& keyboard) {
  if (playback_) keyboard.set_source(playback_.get());
  // Without a playback the source set earlier stays; the observer is set either way, to null when
  // nothing is recorded.
  keyboard.set_observer(recorder_.get());
}

}  // namespace vx
