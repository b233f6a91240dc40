#include "script/script_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

// The system's reason for the last failure, or `otherwise` when it gave none.
std::string reason(const char* otherwise) {
  return errno != 0 ? std::strerror(errno) : otherwise;
}

}  // namespace

UnreadableKeyFile::UnreadableKeyFile(const std::string& path, const std::string& why)
    : std::runtime_error("cannot read key file '" + path + "'" + (why.empty() ? "" : ": " + why)),
      path_(path),
      why_(why) {}

ScriptStream::ScriptStream(std::vector<KeyFile> key_files, std::vector<std::string_view> args,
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
  const KeyFile& key_file = key_files_[next_file_++];
  const std::string& name = key_file.name;
  std::error_code ec;
  if (std::filesystem::is_directory(key_file.path, ec))
    throw UnreadableKeyFile(name, "is a directory");
  errno = 0;
  file_ = std::make_unique<std::ifstream>(key_file.path, std::ios::binary);
  if (!*file_) throw UnreadableKeyFile(name, reason("it cannot be opened"));
  const std::filesystem::file_status status = std::filesystem::status(key_file.path, ec);
  file_size_ = std::filesystem::is_regular_file(status)
                   ? static_cast<std::streamoff>(std::filesystem::file_size(key_file.path, ec))
                   : -1;
  try {
    file_limit_ = cut_recording_limit(*file_);
    skip_byte_order_mark(*file_->rdbuf());
  } catch (const std::ios_base::failure&) {
    throw UnreadableKeyFile(name, reason("a read failed"));
  } catch (const LongLine& e) {
    throw UnreadableKeyFile(name, e.what());
  }
  if (file_limit_ >= 0 && warnings_) {
    if (!program_.empty()) *warnings_ << program_ << ": ";
    *warnings_ << "warning: the last line of recording '" << name
               << "' is unfinished (cut short while it was written); it is left out\n";
  }
  order_.begin(true);
  reader_.emplace(*file_);
}

bool ScriptStream::next_file_token(std::string& token) {
  const bool got = reader_->next(token);
  std::streambuf& buffer = *file_->rdbuf();
  // A file cut while it is read would play as a shorter script, and pass for one.
  if (file_size_ >= 0 && (!got || buffer.sgetc() == std::char_traits<char>::eof())) {
    const std::streamoff at = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (at >= 0 && at < file_size_)
      throw UnreadableKeyFile(key_files_[next_file_ - 1].name, "it shrank while it was read");
  }
  if (!got) return false;
  if (file_limit_ < 0) return true;
  // A token that ends past the last whole line belongs to the line that was cut.
  const std::streamoff at = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
  return at >= 0 && at <= file_limit_;
}

bool ScriptStream::next_token(std::string& token) {
  for (;;) {
    if (reader_) {
      try {
        errno = 0;
        if (next_file_token(token)) return true;
      } catch (const std::ios_base::failure&) {
        throw UnreadableKeyFile(key_files_[next_file_ - 1].name, reason("a read failed"));
      } catch (const LongLine& e) {
        throw UnreadableKeyFile(key_files_[next_file_ - 1].name, e.what());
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
      e.set_file(key_files_[next_file_ - 1].name);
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

std::optional<double> check_script(const std::vector<KeyFile>& key_files,
                                   const std::vector<std::string_view>& args,
                                   std::ostream& warnings, std::string_view program) {
  ScriptStream script(key_files, args, &warnings, program);
  std::optional<double> start;
  while (std::optional<ScriptStep> step = script.next_parsed())
    if (step->kind == ScriptStep::Kind::start) start = step->seconds;
  return start;
}

namespace {

// Writes all of `size` bytes; false with errno set when a write fails.
bool write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies what `in` gives to a new temporary file, whose path it returns. Only a line is bounded,
// as when the file is read: a script may be of any length.
std::string copy_to_temporary(int in, const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/velixor-keys-XXXXXX";
  const int out = ::mkostemp(path.data(), O_CLOEXEC);
  if (out < 0)
    throw UnreadableKeyFile(name,
                            std::string("no temporary copy can be made: ") + std::strerror(errno));
  std::string failure;
  std::size_t line = 1, column = 0;
  std::vector<char> buffer(64 * 1024);
  while (failure.empty()) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = std::strerror(errno);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && failure.empty(); ++i) {
      if (buffer[static_cast<std::size_t>(i)] == '\n') {
        ++line;
        column = 0;
      } else if (++column > kMaxLineLength) {
        failure = LongLine(line).what();
      }
    }
    if (failure.empty() && !write_fully(out, buffer.data(), static_cast<std::size_t>(n)))
      failure = std::string("its temporary copy cannot be written: ") + std::strerror(errno);
  }
  if (::close(out) != 0 && failure.empty())
    failure = std::string("its temporary copy cannot be written: ") + std::strerror(errno);
  if (!failure.empty()) {
    ::unlink(path.c_str());
    throw UnreadableKeyFile(name, failure);
  }
  return path;
}

}  // namespace

ReadableKeyFiles::ReadableKeyFiles(const std::vector<std::string>& paths) {
  try {
    for (const std::string& path : paths) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) throw UnreadableKeyFile(path, std::strerror(errno));
      struct stat st {};
      std::string failure;
      if (::fstat(fd, &st) != 0)
        failure = std::strerror(errno);
      else if (S_ISDIR(st.st_mode))
        failure = "is a directory";
      if (failure.empty() && S_ISREG(st.st_mode)) {
        files_.emplace_back(path);
      } else if (failure.empty()) {
        try {
          copies_.push_back(copy_to_temporary(fd, path));
        } catch (...) {
          ::close(fd);
          throw;
        }
        files_.emplace_back(path, copies_.back());
      }
      ::close(fd);
      if (!failure.empty()) throw UnreadableKeyFile(path, failure);
    }
  } catch (...) {
    for (const std::string& copy : copies_) ::unlink(copy.c_str());
    throw;
  }
}

ReadableKeyFiles::~ReadableKeyFiles() {
  for (const std::string& copy : copies_) ::unlink(copy.c_str());
}

ReadableKeyFiles::ReadableKeyFiles(ReadableKeyFiles&& other) noexcept
    : files_(std::exchange(other.files_, {})), copies_(std::exchange(other.copies_, {})) {}

ReadableKeyFiles& ReadableKeyFiles::operator=(ReadableKeyFiles&& other) noexcept {
  std::swap(files_, other.files_);
  std::swap(copies_, other.copies_);
  return *this;
}

}  // namespace vx
