// The key scripts of velixor-replay and of the game tests: tokens that name keys, texts to type
// and empty reads, each with an optional repeat count.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"

namespace vx {

// The largest repeat count and idle count a token may ask for.
inline constexpr std::uint64_t kMaxScriptCount = 10'000'000;

// One token, ready for the headless host: a key or a text repeated, or a number of empty reads.
struct ScriptStep {
  enum class Kind { key, text, idle };
  Kind kind = Kind::idle;
  std::string keys;         // the key, or the text in code page 437
  std::uint64_t times = 0;  // repeats; for idle, the number of empty reads

  bool operator==(const ScriptStep&) const = default;
};

class BadToken : public std::runtime_error {
 public:
  BadToken(std::string_view token, const std::string& why);
  const std::string& token() const { return token_; }

 private:
  std::string token_;
};

// Splits a script into tokens at whitespace; a quoted text may hold whitespace, and "#" outside
// quotes starts a comment that runs to the end of the line.
std::vector<std::string_view> split_tokens(std::string_view script);

// The same tokens read from a stream one at a time, so that a script of any length costs no
// more memory than its longest token.
class TokenReader {
 public:
  explicit TokenReader(std::istream& in);
  // The next token into `token`; false at the end of the stream.
  bool next(std::string& token);

 private:
  std::istream& in_;
};

// One token: "text" (with \" and \\), a key name, or idle:N, each optionally followed by *N.
// A token as an error message shows it: control bytes and bytes that are not part of a whole
// UTF-8 character as \xNN, a long token cut before its 61st byte without splitting a character.
std::string shown_token(std::string_view token);

// Throws BadToken.
ScriptStep parse_token(std::string_view token);

// Every token of a script, in order. Throws BadToken at the first bad one.
std::vector<ScriptStep> parse_script(std::string_view script);

void add_to_script(HeadlessHost& host, const ScriptStep& step);

}  // namespace vx
