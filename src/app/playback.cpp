#include "app/playback.h"

#include <sstream>
#include <utility>

namespace vx {

PlayFile read_play_file(const std::string& path) {
  PlayFile file{path, {}, {}, {}};
  std::ostringstream warnings;
  try {
    file.files = ReadableKeyFiles({path});
    check_script(file.files.files(), {}, warnings, "velixor");
  } catch (const UnreadableKeyFile& e) {
    file.error = "cannot read '" + path + "': " + e.why();
  } catch (const BadToken& e) {
    file.error = path + ":" + std::to_string(e.line()) + ": " + e.what();
  }
  file.warnings = warnings.str();
  return file;
}

Playback::Playback(PlayFile file, Host& host, std::ostream& err)
    : path_(std::move(file.path)),
      files_(std::move(file.files)),
      script_(files_.files(), {}),
      host_(host),
      err_(err) {
  err_ << file.warnings;
  step_ = script_.next_step();
}

namespace {

// How many reads a step gives: its repeats, times the characters of a text.
std::uint64_t reads_of(const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::key:
    case ScriptStep::Kind::idle:
      return step.times;
    case ScriptStep::Kind::text:
      return step.times * step.keys.size();
    default:
      return 0;
  }
}

}  // namespace

void Playback::step_done() {
  step_ = script_.next_step();
  used_ = 0;
}

void Playback::take_reached() {
  while (step_) {
    const ScriptStep& step = *step_;
    if (step.kind == ScriptStep::Kind::pin)
      pinned_.push_back(step.seconds);
    else if (step.kind == ScriptStep::Kind::stamp)
      due_ = step.seconds;
    else if (used_ < reads_of(step))
      return;
    step_done();
  }
}

std::optional<double> Playback::pinned_time() {
  take_reached();
  if (pinned_.empty()) return std::nullopt;
  const double t = pinned_.front();
  pinned_.pop_front();
  return t;
}

Key Playback::read(Keyboard& keyboard) {
  take_reached();
  if (ended()) {
    if (!told_end_) {
      err_ << "velixor: '" << path_ << "' has been played to its end; the keyboard takes over\n";
      told_end_ = true;
    }
    return keyboard.read_player();
  }
  host_.poll_keys(keyboard.queue());
  keyboard.queue().clear();

  const ScriptStep& step = *step_;
  const std::uint64_t n = used_++;
  Key key;
  if (step.kind == ScriptStep::Kind::key)
    key = step.keys;
  else if (step.kind == ScriptStep::Kind::text)
    key = Key(1, step.keys[n % step.keys.size()]);
  if (used_ == reads_of(step)) step_done();

  if (key.empty()) {
    // The recorded pace rules: an empty read rests as the host's do while the next key is not
    // yet due, and not at all once it is, so a run of them never holds the key back.
    if (!due_ || host_.now() < *due_) host_.idle();
  } else if (due_) {
    host_.wait_until(*due_);
    due_.reset();
  }
  return key;
}

}  // namespace vx
