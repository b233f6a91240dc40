// The key scripts of velixor-replay and of the game tests: tokens that name keys, texts to type
// and empty reads, each with an optional repeat count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless/headless_host.h"

namespace vx {

// The largest repeat count and idle count a token may ask for.
inline constexpr std::uint64_t kMaxScriptCount = 10'000'000;

// One token, ready for the headless host: a key or a text repeated, or a number of empty reads;
// in a recording also the header, the clock at the start, a pinned reading of the time of day
// and a wall-clock stamp.
struct ScriptStep {
  enum class Kind { key, text, idle, header, start, pin, stamp };
  Kind kind = Kind::idle;
  std::string keys;         // the key, or the text in code page 437
  std::uint64_t times = 0;  // repeats; for idle, the number of empty reads
  double seconds = 0;       // start, pin: a time of day; stamp: seconds into the recording

  bool operator==(const ScriptStep&) const = default;
};

class BadToken : public std::runtime_error {
 public:
  BadToken(std::string_view token, const std::string& why);
  const std::string& token() const { return token_; }
  // The token's line in its script, counted from 1; 0 when it was parsed on its own.
  std::size_t line() const { return line_; }
  void set_line(std::size_t line) { line_ = line; }
  // The file the token was read from; empty for one given on a command line.
  void set_file(std::string file) { file_ = std::move(file); }
  // The message after "FILE:LINE: " when the token came from a file.
  std::string located() const;

 private:
  std::string token_;
  std::size_t line_ = 0;
  std::string file_;
};

// Splits a script into tokens at whitespace; a quoted text may hold whitespace, and "#" outside
// quotes starts a comment that runs to the end of the line.
std::vector<std::string_view> split_tokens(std::string_view script);

// The longest line a script read from a file may have, in bytes: a file without line ends is
// refused rather than held whole.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// A line of a streamed script longer than kMaxLineLength.
class LongLine : public std::runtime_error {
 public:
  explicit LongLine(std::size_t line);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Counts the lines of the bytes passed, from 1, and the bytes of the line; CR, LF and CR LF each
// end one line.
struct LineCount {
  std::size_t line = 1;
  std::size_t column = 0;
  bool after_cr = false;
  void pass(int c) {
    if (c == '\r' || (c == '\n' && !after_cr)) {
      ++line;
      column = 0;
    } else if (c != '\n') {
      ++column;
    }
    after_cr = c == '\r';
  }
};

// The same tokens read from a stream one at a time, so that a script of any length costs no
// more memory than its longest line.
class TokenReader {
 public:
  explicit TokenReader(std::istream& in);
  // The next token into `token`; false at the end of the stream. Throws LongLine.
  bool next(std::string& token);
  // The line the last token began on, counted from 1.
  std::size_t line() const { return token_line_; }

 private:
  std::istream& in_;
  LineCount lines_;  // where the stream stands
  std::size_t token_line_ = 1;
};

// One token: "text" (with \" and \\), a key name, or idle:N, each optionally followed by *N.
// A token as an error message shows it: control bytes and bytes that are not part of a whole
// UTF-8 character as \xNN, a long token cut before its 61st byte without splitting a character.
std::string shown_token(std::string_view token);

// Throws BadToken.
ScriptStep parse_token(std::string_view token);

// Where a token may stand, beyond what it is on its own: a recording's header only at the head
// of its file, or of a script given whole on a command line; and one start: in the whole script,
// since it sets the clock of the run's first moment wherever it stands.
class TokenOrder {
 public:
  // The tokens from here on come from a new source; `header_allowed`: its first may be the header.
  void begin(bool header_allowed) { at_head_ = header_allowed; }
  // Throws BadToken for a step that may not stand where it does.
  void check(std::string_view token, const ScriptStep& step);

 private:
  bool at_head_ = false;
  bool started_ = false;  // a start: token has been read
};

// Every token of a script, in order. Throws BadToken, with its line, at the first bad one and at
// one that stands where it may not (TokenOrder, the script being one file).
std::vector<ScriptStep> parse_script(std::string_view script);

// The UTF-8 byte-order mark some editors write at the start of a file: no part of its script.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The header token that marks a file as a recording, its first token.
inline constexpr std::string_view kRecordingHeader = "recording:1";

// Whether the script's first token is the recording header; the stream is read from where it
// stands, only up to its first token, in the same small memory whatever comes before it.
bool is_recording(std::string_view script);
bool is_recording(std::streambuf& file);

// A line of a script ends with LF, CR LF or a CR alone (the line end of old Mac editors).
inline bool is_line_end(int c) {
  return c == '\n' || c == '\r';
}

// A recording cut short (a full disk) ends inside a line: the length of its complete lines,
// where every other script is taken whole.
std::size_t complete_length(std::string_view script);

// The token that types the key, as a recording writes it; empty for a key no token can type.
std::string key_token(const Key& key);

// Whether s is one or more decimal digits; and their value, for at most 19 of them.
bool all_digits(std::string_view s);
std::uint64_t digits_value(std::string_view s);

// digits / scale (scale a power of ten up to 10^18, digits below 2^63) as the nearest double,
// ties to even: what reading the decimal gives, with integers only, so that every build's
// standard library reads a recording alike.
double decimal_value(std::uint64_t digits, std::uint64_t scale);

// "HH:MM:SS" with an optional fraction of up to 9 digits, as seconds since midnight; nullopt for
// anything else.
std::optional<double> parse_time_of_day(std::string_view text);

// "HH:MM:SS.ffffff", to the nearest microsecond before midnight: what start: and time: hold.
std::string time_of_day_text(double seconds);

// A start, pin or stamp goes to the host; a header does nothing.
void add_to_script(HeadlessHost& host, const ScriptStep& step);

}  // namespace vx
