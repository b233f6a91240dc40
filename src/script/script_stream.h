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
#include <vector>

#include "script/key_script.h"

namespace vx {

// A key file that is missing, is a directory or fails while it is read.
class UnreadableKeyFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptStream {
 public:
  // A recording cut inside its last line (a full disk) is read up to its last whole line; with
  // `warnings` given, that is said there once per file, after "`program`: " when one is named.
  ScriptStream(std::vector<std::string> key_files, std::vector<std::string_view> args,
               std::ostream* warnings = nullptr, std::string_view program = {});

  // The next token into `token`; false at the end. Throws UnreadableKeyFile.
  bool next_token(std::string& token);
  // The next step, a run of equal tokens (Right Right Right) joined into one; nullopt at the
  // end. Throws BadToken and UnreadableKeyFile.
  std::optional<ScriptStep> next_step();
  // The next token parsed, with the recording header allowed only as the first token of its
  // file, or of the command line when no file comes before it; nullopt at the end.
  std::optional<ScriptStep> next_parsed();

 private:
  void open_next_file();
  bool next_file_token(std::string& token);

  std::vector<std::string> key_files_;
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
  TokenOrder order_;
};

// Reads every token of the script once without running it, so that a bad token or an unreadable
// key file stops the run before it starts. Throws BadToken or UnreadableKeyFile. Returns the
// start of day the script sets (its one start: token), which holds from the run's first moment.
std::optional<double> check_script(const std::vector<std::string>& key_files,
                                   const std::vector<std::string_view>& args,
                                   std::ostream& warnings, std::string_view program = {});

}  // namespace vx
