// Named pipes for the tests of reading and writing through one: each in a scratch directory of
// its own, removed with it, and a writer that gives up when no reader comes, so a test that
// never opens its pipe fails rather than hangs.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace vx {

class ScratchFifo {
 public:
  explicit ScratchFifo(const std::string& name) {
    std::string dir = (std::filesystem::temp_directory_path() / "velixor_fifo_XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return;
    dir_ = dir;
    path_ = dir_ + "/" + name;
    if (::mkfifo(path_.c_str(), 0600) != 0) path_.clear();
  }
  ~ScratchFifo() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  ScratchFifo(const ScratchFifo&) = delete;
  ScratchFifo& operator=(const ScratchFifo&) = delete;

  // Empty when the pipe could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string dir_, path_;
};

// Writes `text` into the pipe at `path` once a reader has opened it, then closes it; waits for
// a reader at most `patience`.
class FifoWriter {
 public:
  FifoWriter(std::string path, std::string text,
             std::chrono::milliseconds patience = std::chrono::seconds(10))
      : thread_([path = std::move(path), text = std::move(text), patience] {
          const auto give_up = std::chrono::steady_clock::now() + patience;
          int fd = -1;
          while ((fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
                 errno == ENXIO && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (fd < 0) return;
          ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
          for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
          }
          ::close(fd);
        }) {}
  ~FifoWriter() { thread_.join(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  std::thread thread_;
};

}  // namespace vx
