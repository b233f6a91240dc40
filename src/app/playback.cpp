/*
 * Loads a key script whole and then answers the game's reads from it. read_play_file either parses
 * the text into steps or sets error to one line. Playback walks the steps with next_ and used_:
 * take_reached absorbs pins and stamps, read hands out keys at their stamped times, and
 * pinned_time hands out the pinned clock values. Once the steps run out, reads go to the player's
 * keyboard.
 */
#include "app/playback.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace vx {

PlayFile read_play_file(const std::string& path) {
  PlayFile file{path, {}, {}};
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) {
    file.error = "cannot read '" + path + "': " + std::strerror(errno);
    return file;
  }
  if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
  const std::size_t complete = complete_length(text);
  if (complete < text.size()) {
    const std::string_view last = std::string_view(text).substr(complete);
    const std::vector<std::string_view> tokens = split_tokens(last);
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + complete, '\n'));
    file.error = path + ":" + std::to_string(line) + ": the recording ends inside a line" +
                 (tokens.empty() ? "" : ", at '" + shown_token(tokens.back()) + "'") +
                 " (cut short while it was written)";
    return file;
  }
  try {
    file.steps = parse_script(text);
  } catch (const BadToken& e) {
    file.error = path + ":" + std::to_string(e.line()) + ": " + e.what();
  }
  return file;
}

Playback::Playback(PlayFile file, Host& host, std::ostream& err)
    : path_(std::move(file.path)), steps_(std::move(file.steps)), host_(host), err_(err) {}

namespace {

// How many reads a step gives: its repeats, times the characters of a text.
std::uint64_t reads_of(const ScriptStep& step) {
  // A text of 3 characters repeated twice gives 6 reads. Pins and stamps give none.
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
  ++next_;
  used_ = 0;
}

// Stops at the first step with reads left. Pins queue up in order, while a later stamp replaces an
// earlier one. Steps with zero reads are passed over, so read never divides by an empty text's
// size.
void Playback::take_reached() {
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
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
  // Polling comes first so that the host still handles its own events; the player's keys it queued
  // are then thrown away.
  host_.poll_keys(keyboard.queue());
  keyboard.queue().clear();

  const ScriptStep& step = steps_[next_];
  const std::uint64_t n = used_++;
  Key key;
  if (step.kind == ScriptStep::Kind::key)
    key = step.keys;
  else if (step.kind == ScriptStep::Kind::text)
    key = Key(1, step.keys[n % step.keys.size()]);
  // Only next_ and used_ change here, so step still refers to the same element.
  if (used_ == reads_of(step)) step_done();

  if (key.empty()) {
    // The recorded pace rules: an empty read rests as the host's do while the next key is not
    // yet due, and not at all once it is, so a run of them never holds the key back.
    if (!due_ || host_.now() < *due_) host_.idle();
  } else if (due_) {
    // The stamp holds back one key only: once it is reset, further keys come without waiting until
    // another stamp is reached. Empty reads leave it in place.
    host_.wait_until(*due_);
    due_.reset();
  }
  return key;
}

}  // namespace vx
