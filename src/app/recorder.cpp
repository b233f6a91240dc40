#include "app/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include "script/key_script.h"

namespace vx {

RecordFile::RecordFile(const std::string& path, bool overwrite) : path_(path) {
  // A pipe whose reader has gone fails the write (EPIPE), which the recorder tells, instead of
  // ending the game by the signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Without O_NONBLOCK a named pipe with no reader would hold the program here, silently, until
  // one came; with it the open fails at once.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = "cannot create the recording '" + path + "': " + std::strerror(errno) +
             (errno == ENXIO ? " (a named pipe with no reader)" : "");
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = "cannot create the recording '" + path + "': " + std::strerror(errno);
  } else if (S_ISREG(st.st_mode) && st.st_size > 0 && !overwrite) {
    error_ = "the recording '" + path + "' would replace a file that is not empty (" +
             std::to_string(st.st_size) + " bytes); --force replaces it";
  } else if ((S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) ||
             ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error_ = "cannot create the recording '" + path + "': " + std::strerror(errno);
  }
  if (error_.empty())
    fd_ = fd;
  else
    ::close(fd);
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
  // A line goes in one write; when a fault cuts it (a full disk), the rest is tried, so that
  // the failure comes with the system's reason. The file then ends in an unfinished line,
  // which the replay leaves out.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

Recorder::Recorder(RecordFile file, Host& host, std::ostream& err)
    : file_(std::move(file)), host_(host), err_(err) {
  const std::string header = std::string(kRecordingHeader) +
                             "  # a game of VELIXOR: velixor-replay --keys FILE plays it again\n"
                             "start:" +
                             time_of_day_text(host_.time_of_day()) + "\n";
  if (!file_.write_all(header)) give_up(std::strerror(errno));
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
  if (!file_.write_all(line)) give_up(std::strerror(errno));
}

void Recorder::give_up(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  err_ << "velixor: the recording '" << file_.path() << "' stops here (" << why
       << "); the game goes on\n";
}

}  // namespace vx
