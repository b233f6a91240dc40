/*
 * Feeds out the key script one token at a time, key files first and then the arguments, opening
 * each file only when the one before is used up. next_step parses those tokens and folds equal
 * neighbours together, which takes one step of lookahead, kept in pending_. check_script drains a
 * stream of its own.
 */
#include "script_stream.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ios>
#include <limits>
#include <utility>

#include "replay.h"

namespace vx {

namespace {

// The subtraction keeps the sum from wrapping: with run.times at the maximum less 2, a step of 2
// still joins and a step of 3 starts a new run.
bool joinable(const ScriptStep& run, const ScriptStep& next) {
  return run.kind == next.kind && run.keys == next.keys &&
         next.times <= std::numeric_limits<std::uint64_t>::max() - run.times;
}

BadOption unreadable(const std::string& path, const std::string& why = {}) {
  return BadOption("cannot read key file '" + path + "'" + (why.empty() ? "" : ": " + why));
}

}  // namespace

ScriptStream::ScriptStream(std::vector<std::string> key_files, std::vector<std::string_view> args)
    : key_files_(std::move(key_files)), args_(std::move(args)) {}

void ScriptStream::open_next_file() {
  const std::string& path = key_files_[next_file_++];
  std::error_code ec;
  // A directory can open as a stream and fail only when read, so it is refused first. With ec, a
  // missing path gives false here and is caught by the open check below.
  if (std::filesystem::is_directory(path, ec)) throw unreadable(path, "is a directory");
  file_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file_) throw unreadable(path);
  reader_.emplace(*file_);
}

bool ScriptStream::next_token(std::string& token) {
  for (;;) {
    if (reader_) {
      try {
        if (reader_->next(token)) return true;
      } catch (const std::ios_base::failure&) {
        throw unreadable(key_files_[next_file_ - 1], std::strerror(errno));
      }
      reader_.reset();
      file_.reset();
    } else if (next_file_ < key_files_.size()) {
      open_next_file();
    } else if (next_arg_token_ < arg_tokens_.size()) {
      token.assign(arg_tokens_[next_arg_token_++]);
      return true;
    } else if (next_arg_ < args_.size()) {
      arg_tokens_ = split_tokens(args_[next_arg_++]);
      next_arg_token_ = 0;
    } else {
      return false;
    }
  }
}

std::optional<ScriptStep> ScriptStream::next_step() {
  std::string token;
  while (next_token(token)) {
    ScriptStep step = parse_token(token);
    if (!pending_) {
      pending_ = std::move(step);
    } else if (joinable(*pending_, step)) {
      pending_->times += step.times;
    } else {
      return std::exchange(pending_, std::move(step));
    }
  }
  // Leaves pending_ empty, so a further call at the end gives nullopt and not the last run again.
  return std::exchange(pending_, std::nullopt);
}

void check_script(const std::vector<std::string>& key_files,
                  const std::vector<std::string_view>& args) {
  ScriptStream script(key_files, args);
  std::string token;
  while (script.next_token(token)) parse_token(token);
}

}  // namespace vx
