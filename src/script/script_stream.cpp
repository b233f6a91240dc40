#include "script/script_stream.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ios>
#include <limits>
#include <utility>

namespace vx {

namespace {

// Keys, texts and empty reads join; a pinned clock value or a stamp stays a step of its own.
bool joinable(const ScriptStep& run, const ScriptStep& next) {
  using Kind = ScriptStep::Kind;
  if (run.kind != Kind::key && run.kind != Kind::text && run.kind != Kind::idle) return false;
  return run.kind == next.kind && run.keys == next.keys &&
         next.times <= std::numeric_limits<std::uint64_t>::max() - run.times;
}

UnreadableKeyFile unreadable(const std::string& path, const std::string& why = {}) {
  return UnreadableKeyFile("cannot read key file '" + path + "'" + (why.empty() ? "" : ": " + why));
}

}  // namespace

ScriptStream::ScriptStream(std::vector<std::string> key_files, std::vector<std::string_view> args,
                           std::ostream* warnings, std::string_view program)
    : key_files_(std::move(key_files)),
      args_(std::move(args)),
      warnings_(warnings),
      program_(program) {}

namespace {

// Leaves the file at the start of its script: after a byte-order mark, or at its first byte.
void skip_byte_order_mark(std::streambuf& buffer) {
  char head[kByteOrderMark.size()];
  buffer.pubseekpos(0, std::ios::in);
  const auto got = buffer.sgetn(head, static_cast<std::streamsize>(sizeof head));
  if (std::string_view(head, static_cast<std::size_t>(got)) != kByteOrderMark)
    buffer.pubseekpos(0, std::ios::in);
}

// Where a recording that does not end with a line end has its last whole line end; -1 for a file
// that is whole or is not a recording. Reads the file's head to see whether it is a recording and
// its tail to find the last line end.
std::streamoff cut_recording_limit(std::ifstream& file) {
  std::streambuf& buffer = *file.rdbuf();
  const std::streamoff size = buffer.pubseekoff(0, std::ios::end, std::ios::in);
  if (size <= 0) return buffer.pubseekpos(0, std::ios::in), -1;
  std::streamoff limit = -1;
  buffer.pubseekoff(-1, std::ios::end, std::ios::in);
  if (!is_line_end(buffer.sgetc())) {
    skip_byte_order_mark(buffer);
    if (is_recording(buffer)) {
      limit = 0;
      char c = 0;
      for (std::streamoff at = size - 1; at >= 0; --at) {
        buffer.pubseekpos(at, std::ios::in);
        c = static_cast<char>(buffer.sgetc());
        if (is_line_end(c)) {
          limit = at + 1;
          break;
        }
      }
    }
  }
  buffer.pubseekpos(0, std::ios::in);
  return limit;
}

}  // namespace

void ScriptStream::open_next_file() {
  const std::string& path = key_files_[next_file_++];
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw unreadable(path, "is a directory");
  file_ = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file_) throw unreadable(path, std::strerror(errno));
  file_limit_ = cut_recording_limit(*file_);
  skip_byte_order_mark(*file_->rdbuf());
  if (file_limit_ >= 0 && warnings_) {
    if (!program_.empty()) *warnings_ << program_ << ": ";
    *warnings_ << "warning: the last line of recording '" << path
               << "' is unfinished (cut short while it was written); it is left out\n";
  }
  order_.begin(true);
  reader_.emplace(*file_);
}

bool ScriptStream::next_file_token(std::string& token) {
  if (!reader_->next(token)) return false;
  if (file_limit_ < 0) return true;
  // A token that ends past the last whole line belongs to the line that was cut.
  const std::streamoff at = file_->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
  return at >= 0 && at <= file_limit_;
}

bool ScriptStream::next_token(std::string& token) {
  for (;;) {
    if (reader_) {
      try {
        if (next_file_token(token)) return true;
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
      // The command line's arguments are one script, after the files'.
      if (next_arg_ == 0) order_.begin(key_files_.empty());
      arg_tokens_ = split_tokens(args_[next_arg_++]);
      next_arg_token_ = 0;
    } else {
      return false;
    }
  }
}

std::optional<ScriptStep> ScriptStream::next_parsed() {
  std::string token;
  if (!next_token(token)) return std::nullopt;
  try {
    ScriptStep step = parse_token(token);
    order_.check(token, step);
    return step;
  } catch (BadToken& e) {
    if (reader_) {
      e.set_file(key_files_[next_file_ - 1]);
      e.set_line(reader_->line());
    }
    throw;
  }
}

std::optional<ScriptStep> ScriptStream::next_step() {
  while (std::optional<ScriptStep> parsed = next_parsed()) {
    ScriptStep step = std::move(*parsed);
    if (!pending_) {
      pending_ = std::move(step);
    } else if (joinable(*pending_, step)) {
      pending_->times += step.times;
    } else {
      return std::exchange(pending_, std::move(step));
    }
  }
  return std::exchange(pending_, std::nullopt);
}

std::optional<double> check_script(const std::vector<std::string>& key_files,
                                   const std::vector<std::string_view>& args,
                                   std::ostream& warnings, std::string_view program) {
  ScriptStream script(key_files, args, &warnings, program);
  std::optional<double> start;
  while (std::optional<ScriptStep> step = script.next_parsed())
    if (step->kind == ScriptStep::Kind::start) start = step->seconds;
  return start;
}

}  // namespace vx
