#include "app/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "script/key_script.h"

namespace vx {

RecordFile::RecordFile(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) error_ = "cannot create the recording '" + path + "': " + std::strerror(errno);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : path_(std::move(other.path_)), error_(std::move(other.error_)), fd_(other.fd_) {
  other.fd_ = -1;
}

bool RecordFile::write_all(const std::string& text) {
  if (fd_ < 0) return false;
  for (;;) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n == static_cast<ssize_t>(text.size())) return true;
    if (n < 0 && errno == EINTR) continue;
    // A part of the line is on the disk: the file ends in an unfinished line, which the replay
    // leaves out. Nothing more is written after it.
    if (n >= 0) errno = n == 0 ? ENOSPC : 0;
    return false;
  }
}

namespace {

// After a failed write_all.
std::string why_not_written() {
  return errno != 0 ? std::strerror(errno) : "only a part of a line was written";
}

}  // namespace

Recorder::Recorder(RecordFile file, Host& host, std::ostream& err)
    : file_(std::move(file)), host_(host), err_(err) {
  const std::string header = std::string(kRecordingHeader) +
                             "  # a game of VELIXOR: velixor-replay --keys FILE plays it again\n"
                             "start:" +
                             time_of_day_text(host_.time_of_day()) + "\n";
  if (!file_.write_all(header)) give_up(why_not_written());
}

Recorder::~Recorder() {
  if (empty_reads_ > 0) write_line({});
}

void Recorder::key_read(const Key& key) {
  if (key.empty()) {
    ++empty_reads_;
    return;
  }
  const std::string token = key_token(key);
  if (token.empty()) {
    give_up("a key no script can name was read");
    return;
  }
  write_line(token);
}

double Recorder::time_read(double seconds) {
  const std::string text = time_of_day_text(seconds);
  write_line("time:" + text);
  return *parse_time_of_day(text);
}

void Recorder::write_line(const std::string& tokens) {
  if (failed_) return;
  const double now = host_.now();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "at:%.3f",
                std::isfinite(now) ? std::clamp(now, 0.0, 999'999'999.0) : 0.0);
  std::string line = stamp;
  for (; empty_reads_ > 0; empty_reads_ -= std::min(empty_reads_, kMaxScriptCount))
    line += " idle:" + std::to_string(std::min(empty_reads_, kMaxScriptCount));
  if (!tokens.empty()) line += " " + tokens;
  line += "\n";
  if (!file_.write_all(line)) give_up(why_not_written());
}

void Recorder::give_up(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  err_ << "velixor: the recording '" << file_.path() << "' stops here (" << why
       << "); the game goes on\n";
}

}  // namespace vx
