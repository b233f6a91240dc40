// The key script of one run, read as it is used: the --keys files in order, then the command
// line's tokens. Only the step at hand is held, so a script of any length runs in the same memory.
#pragma once

#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/key_script.h"

namespace vx {

// A key file that is missing, is a directory, fails or shrinks while it is read, or has a line
// longer than kMaxLineLength.
class UnreadableKeyFile : public std::runtime_error {
 public:
  UnreadableKeyFile(const std::string& path, const std::string& why);
  const std::string& path() const { return path_; }
  const std::string& why() const { return why_; }

 private:
  std::string path_, why_;
};

// A key file as it was named, and where it is read: the file itself, or its copy. A bare path
// names a file read where it is.
struct KeyFile {
  KeyFile(std::string file) : name(file), path(std::move(file)) {}
  KeyFile(std::string name_given, std::string read_from)
      : name(std::move(name_given)), path(std::move(read_from)) {}
  std::string name, path;
};

class ScriptStream {
 public:
  // A recording cut inside its last line (a full disk) is read up to its last whole line; with
  // `warnings` given, that is said there once per file, after "`program`: " when one is named.
  ScriptStream(std::vector<KeyFile> key_files, std::vector<std::string_view> args,
               std::ostream* warnings = nullptr, std::string_view program = {});

  // The next token into `token`; false at the end. Throws UnreadableKeyFile.
  bool next_token(std::string& token);
  // The line of the last token in the key file being read; 0 past the files.
  std::size_t line() const { return reader_ ? reader_->line() : 0; }
  // The next step, a run of equal tokens (Right Right Right) joined into one; nullopt at the
  // end. Throws BadToken and UnreadableKeyFile.
  std::optional<ScriptStep> next_step();
  // The next token parsed, with the recording header allowed only as the first token of its
  // file, or of the command line when no file comes before it; nullopt at the end. A bad
  // token in a file has its line set.
  std::optional<ScriptStep> next_parsed();

 private:
  void open_next_file();
  bool next_file_token(std::string& token);

  std::vector<KeyFile> key_files_;
  std::vector<std::string_view> args_;
  std::size_t next_file_ = 0, next_arg_ = 0;
  std::unique_ptr<std::ifstream> file_;
  std::optional<TokenReader> reader_;
  std::vector<std::string_view> arg_tokens_;  // of the argument being read
  std::size_t next_arg_token_ = 0;
  std::optional<ScriptStep> pending_;  // the run being joined
  std::ostream* warnings_;
  std::string_view program_;
  std::streamoff file_limit_ = -1;  // the end of a cut recording's last whole line; -1: none
  std::streamoff file_size_ = -1;   // of a regular file when it was opened
  TokenOrder order_;
};

// Reads every token of the script once without running it, so that a bad token or an unreadable
// key file stops the run before it starts. Throws BadToken or UnreadableKeyFile. Returns the
// start of day the script sets (its one start: token), which holds from the run's first moment.
std::optional<double> check_script(const std::vector<KeyFile>& key_files,
                                   const std::vector<std::string_view>& args,
                                   std::ostream& warnings, std::string_view program = {});

// Key files that can each be read twice, once to be checked and once to be played. A pipe or a
// terminal can be read only once: it is copied to a temporary file, read from there and removed
// with this object. Throws UnreadableKeyFile for a file that cannot be read or has a line longer
// than kMaxLineLength.
class ReadableKeyFiles {
 public:
  ReadableKeyFiles() = default;
  explicit ReadableKeyFiles(const std::vector<std::string>& paths);
  ~ReadableKeyFiles();
  ReadableKeyFiles(ReadableKeyFiles&& other) noexcept;
  ReadableKeyFiles& operator=(ReadableKeyFiles&& other) noexcept;
  ReadableKeyFiles(const ReadableKeyFiles&) = delete;
  ReadableKeyFiles& operator=(const ReadableKeyFiles&) = delete;

  const std::vector<KeyFile>& files() const { return files_; }

 private:
  std::vector<KeyFile> files_;
  std::vector<std::string> copies_;  // to remove
};

}  // namespace vx
