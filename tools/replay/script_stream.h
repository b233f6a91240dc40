// The key script of one run, read as it is used: the --keys files in order, then the command
// line's tokens. Only the step at hand is held, so a script of any length runs in the same memory.
#pragma once

#include <cstddef>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_script.h"

namespace vx {

class ScriptStream {
 public:
  ScriptStream(std::vector<std::string> key_files, std::vector<std::string_view> args);

  // The next token into `token`; false at the end. Throws BadOption when a key file cannot be
  // read.
  bool next_token(std::string& token);
  // The next step, a run of equal tokens (Right Right Right) joined into one; nullopt at the
  // end. Throws BadToken, and BadOption as above.
  std::optional<ScriptStep> next_step();

 private:
  void open_next_file();

  std::vector<std::string> key_files_;
  std::vector<std::string_view> args_;
  std::size_t next_file_ = 0, next_arg_ = 0;
  std::unique_ptr<std::ifstream> file_;
  std::optional<TokenReader> reader_;
  std::vector<std::string_view> arg_tokens_;  // of the argument being read
  std::size_t next_arg_token_ = 0;
  std::optional<ScriptStep> pending_;  // the run being joined
};

// Reads every token of the script once without running it, so that a bad token or an unreadable
// key file stops the run before it starts. Throws BadToken or BadOption.
void check_script(const std::vector<std::string>& key_files,
                  const std::vector<std::string_view>& args);

}  // namespace vx
