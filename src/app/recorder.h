// A recording of a game as it is played: a key script of every read of the keyboard and every
// reading of the time of day, which velixor-replay and --play bring back exactly.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/keyboard.h"

namespace vx {

// The file a recording goes to, created before the window opens so a bad path is told at once.
// A pipe or a terminal is written as it is; a named pipe must have its reader already.
class RecordFile {
 public:
  // Creates the file, or empties it when `overwrite` is given: a file that already holds
  // something is refused without it. error() says why when it cannot be used.
  explicit RecordFile(const std::string& path, bool overwrite = false);
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&&) = delete;
  RecordFile(const RecordFile&) = delete;

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  bool open() const { return fd_ >= 0; }
  // The whole text, in one write unless a fault cuts it; false with errno set when it fails.
  bool write_all(const std::string& text);

 private:
  std::string path_;
  std::string error_;
  int fd_ = -1;
};

// Writes the recording line by line. Each line is the reads and readings up to a key or a
// reading of the time of day, stamped with the moment it happened, written in one write: a
// closed window or a killed process leaves a file that plays up to its last line.
class Recorder : public KeyObserver {
 public:
  // Writes the header and the time of day at the start. Warnings go to err.
  Recorder(RecordFile file, Host& host, std::ostream& err);
  // The empty reads since the last line, so the replay ends where the game stood.
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void key_read(const Key& key) override;
  // Notes a reading of the time of day. Returns the value as the file holds it, which the game
  // is then given, so the game and its replay see the very same number.
  double time_read(double seconds);

 private:
  void write_line(const std::string& tokens);
  void give_up(const std::string& why);

  RecordFile file_;
  Host& host_;
  std::ostream& err_;
  std::uint64_t empty_reads_ = 0;
  bool failed_ = false;
};

}  // namespace vx
