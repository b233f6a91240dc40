#include "script/key_script.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <optional>
#include <utility>

#include "host/cp437.h"

namespace vx {

namespace {

struct NamedKey {
  std::string_view name;
  std::string_view key;
};

using namespace std::string_view_literals;

// Extended keys are a zero character and the key's scan-code character, as the keyboard gives.
constexpr std::array kNamedKeys = {
    NamedKey{"Enter", "\r"sv},     NamedKey{"Esc", "\x1b"sv},   NamedKey{"Space", " "sv},
    NamedKey{"Backspace", "\b"sv}, NamedKey{"Tab", "\t"sv},     NamedKey{"Up", "\0H"sv},
    NamedKey{"Down", "\0P"sv},     NamedKey{"Left", "\0K"sv},   NamedKey{"Right", "\0M"sv},
    NamedKey{"Insert", "\0R"sv},   NamedKey{"Delete", "\0S"sv}, NamedKey{"Home", "\0G"sv},
    NamedKey{"End", "\0O"sv},      NamedKey{"PgUp", "\0I"sv},   NamedKey{"PgDn", "\0Q"sv},
    NamedKey{"F1", "\0;"sv},       NamedKey{"F2", "\0<"sv},     NamedKey{"F3", "\0="sv},
    NamedKey{"F4", "\0>"sv},       NamedKey{"F5", "\0?"sv},     NamedKey{"F6", "\0@"sv},
    NamedKey{"F7", "\0A"sv},       NamedKey{"F8", "\0B"sv},     NamedKey{"F9", "\0C"sv},
    NamedKey{"F10", "\0D"sv},
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The length of the whole UTF-8 character at the start of s, or 0 where the bytes there are not
// one (a stray or missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t utf8_length(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  const auto second = static_cast<unsigned char>(s[1]);
  if (second < low || second > high) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return n;
}

// Whether a whole UTF-8 character shows as something on a terminal: not a control character
// and not one of the marks that only shape text, which would hide inside a message (a byte-order
// mark, a zero-width space, a change of writing direction).
bool printable(std::string_view character) {
  char32_t code = static_cast<unsigned char>(character[0]);
  if (character.size() > 1) {
    code &= 0x7F >> character.size();
    for (char c : character.substr(1)) code = code << 6 | (static_cast<unsigned char>(c) & 0x3F);
  }
  const auto within = [code](char32_t low, char32_t high) { return code >= low && code <= high; };
  return !(code < 0x20 || within(0x7F, 0x9F) || code == 0xAD || within(0x200B, 0x200F) ||
           within(0x2028, 0x202E) || within(0x2060, 0x206F) || code == 0xFEFF);
}

// Tokens are cut by the same rules from a whole script in memory and from a stream: a source
// shows the next byte (kEnd at the end), and skips it or takes it into the token.
constexpr int kEnd = -1;

struct ViewSource {
  std::string_view script;
  std::size_t at = 0;
  LineCount lines;
  int peek() const { return at < script.size() ? static_cast<unsigned char>(script[at]) : kEnd; }
  void skip() { lines.pass(script[at++]); }
  void take() { skip(); }
};

struct StreamSource {
  std::streambuf& in;
  std::string& token;
  LineCount& lines;
  int peek() {
    const auto c = in.sgetc();
    return c == std::char_traits<char>::eof() ? kEnd : c;
  }
  void skip() { pass(in.sbumpc()); }
  void take() { token.push_back(static_cast<char>(pass(in.sbumpc()))); }
  // A stream's lines are bounded, so that a file without line ends is refused, not held.
  int pass(int c) {
    lines.pass(c);
    if (lines.column > kMaxLineLength) throw LongLine(lines.line);
    return c;
  }
};

// Skips whitespace and comments; false at the end of the script.
template <class Source>
bool at_next_token(Source& in) {
  for (;;) {
    const int c = in.peek();
    if (c == kEnd) return false;
    if (c == '#') {
      while (in.peek() != kEnd && !is_line_end(in.peek())) in.skip();
    } else if (is_space(static_cast<char>(c))) {
      in.skip();
    } else {
      return true;
    }
  }
}

// Up to whitespace or "#" outside quotes; inside them a backslash keeps the next byte whatever
// it is.
template <class Source>
void take_token(Source& in) {
  bool quoted = false;
  for (int c; (c = in.peek()) != kEnd;) {
    if (quoted) {
      in.take();
      if (c == '\\') {
        if (in.peek() != kEnd) in.take();
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
      in.take();
    } else if (is_space(static_cast<char>(c)) || c == '#') {
      return;
    } else {
      in.take();
    }
  }
}

// A count of decimal digits, at most kMaxScriptCount.
std::uint64_t parse_count(std::string_view token, std::string_view digits) {
  if (digits.empty()) throw BadToken(token, "a count is missing");
  std::uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw BadToken(token, "a count must be decimal digits");
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    if (n > kMaxScriptCount)
      throw BadToken(token, "a count above " + std::to_string(kMaxScriptCount));
  }
  return n;
}

// After the base of a token: nothing, or *N.
std::uint64_t parse_repeat(std::string_view token, std::string_view rest) {
  if (rest.empty()) return 1;
  if (rest.front() != '*') throw BadToken(token, "only *N may follow");
  return parse_count(token, rest.substr(1));
}

ScriptStep parse_text(std::string_view token) {
  std::string text;
  std::size_t i = 1;
  for (;; ++i) {
    if (i >= token.size()) throw BadToken(token, "the text has no closing quote");
    char c = token[i];
    if (c == '"') break;
    if (c == '\\') {
      if (i + 1 >= token.size() || (token[i + 1] != '"' && token[i + 1] != '\\'))
        throw BadToken(token, "only \\\" and \\\\ may be escaped");
      c = token[++i];
    }
    text.push_back(c);
  }
  std::uint64_t times = parse_repeat(token, token.substr(i + 1));
  return {ScriptStep::Kind::text, utf8_to_cp437(text), times};
}

// A time of day after a recording's start: or time: token.
double parse_time_token(std::string_view token, std::string_view text) {
  const std::optional<double> seconds = parse_time_of_day(text);
  if (!seconds) throw BadToken(token, "a time of day is HH:MM:SS with an optional fraction");
  return *seconds;
}

// Seconds with an optional fraction of up to 9 digits, after an at: stamp.
double parse_stamp(std::string_view token, std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const bool fraction_ok = point == std::string_view::npos ||
                           (all_digits(text.substr(point + 1)) && text.size() - point - 1 <= 9);
  if (!all_digits(whole) || whole.size() > 9 || !fraction_ok)
    throw BadToken(token, "a stamp is seconds, at most 9 digits and a fraction: at:12.345");
  // strtod rounds as from_chars does (the program never changes the C locale), and the
  // browser's library has no from_chars for a double.
  return std::strtod(std::string(text).c_str(), nullptr);
}

struct RecordingToken {
  std::string_view prefix;
  ScriptStep::Kind kind;
};

constexpr std::array kRecordingTokens = {
    RecordingToken{"start:", ScriptStep::Kind::start},
    RecordingToken{"time:", ScriptStep::Kind::pin},
    RecordingToken{"at:", ScriptStep::Kind::stamp},
};

// The tokens a recording adds; nullopt for any other token.
std::optional<ScriptStep> parse_recording_token(std::string_view token) {
  if (token.starts_with("recording:")) {
    if (token != kRecordingHeader)
      throw BadToken(
          token, "a recording of another format; this one reads " + std::string(kRecordingHeader));
    return ScriptStep{ScriptStep::Kind::header, {}, 1, 0};
  }
  for (const RecordingToken& r : kRecordingTokens) {
    if (!token.starts_with(r.prefix)) continue;
    const std::string_view value = token.substr(r.prefix.size());
    if (value.find('*') != std::string_view::npos)
      throw BadToken(token, "a clock or stamp token takes no *N");
    const double seconds = r.kind == ScriptStep::Kind::stamp ? parse_stamp(token, value)
                                                             : parse_time_token(token, value);
    return ScriptStep{r.kind, {}, 1, seconds};
  }
  return std::nullopt;
}

}  // namespace

std::string shown_token(std::string_view token) {
  constexpr std::size_t kLongest = 60;
  std::string out;
  std::size_t i = 0;
  while (i < token.size()) {
    const std::size_t n = utf8_length(token.substr(i));
    if (i + std::max<std::size_t>(n, 1) > kLongest) break;
    if (n == 0 || !printable(token.substr(i, n))) {
      // Each byte of the character, so that the message shows what the file holds.
      for (const std::size_t end = i + std::max<std::size_t>(n, 1); i < end; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    } else {
      out += token.substr(i, n);
      i += n;
    }
  }
  return i < token.size() ? out + "..." : out;
}

BadToken::BadToken(std::string_view token, const std::string& why)
    : std::runtime_error("bad token '" + shown_token(token) + "': " + why), token_(token) {}

std::string BadToken::located() const {
  if (file_.empty()) return what();
  return file_ + ":" + std::to_string(line_) + ": " + what();
}

std::vector<std::string_view> split_tokens(std::string_view script) {
  std::vector<std::string_view> tokens;
  ViewSource in{script, 0, {}};
  while (at_next_token(in)) {
    const std::size_t start = in.at;
    take_token(in);
    tokens.push_back(script.substr(start, in.at - start));
  }
  return tokens;
}

LongLine::LongLine(std::size_t line)
    : std::runtime_error("line " + std::to_string(line) + " is longer than " +
                         std::to_string(kMaxLineLength) + " bytes"),
      line_(line) {}

TokenReader::TokenReader(std::istream& in) : in_(in) {}

bool TokenReader::next(std::string& token) {
  token.clear();
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer) return false;
  StreamSource source{*buffer, token, lines_};
  const bool found = at_next_token(source);
  token_line_ = lines_.line;
  if (found) take_token(source);
  return found;
}

ScriptStep parse_token(std::string_view token) {
  if (token.empty()) throw BadToken(token, "empty");
  if (token.front() == '"') return parse_text(token);
  if (std::optional<ScriptStep> step = parse_recording_token(token)) return *step;

  std::size_t star = token.find('*');
  std::string_view base = token.substr(0, star);
  std::string_view rest = star == std::string_view::npos ? std::string_view{} : token.substr(star);
  std::uint64_t times = parse_repeat(token, rest);

  constexpr std::string_view kIdle = "idle:";
  if (base.starts_with(kIdle)) {
    std::uint64_t reads = parse_count(token, base.substr(kIdle.size()));
    // Both counts are capped, so their product stays far inside 64 bits.
    return {ScriptStep::Kind::idle, {}, reads * times};
  }
  for (const NamedKey& k : kNamedKeys)
    if (k.name == base) return {ScriptStep::Kind::key, std::string(k.key), times};
  throw BadToken(token, "not a key name, a quoted text or idle:N");
}

void TokenOrder::check(std::string_view token, const ScriptStep& step) {
  const bool at_head = std::exchange(at_head_, false);
  if (step.kind == ScriptStep::Kind::header && !at_head)
    throw BadToken(token,
                   "the recording header must be the first token of its file (or of a script "
                   "given whole on the command line)");
  if (step.kind == ScriptStep::Kind::start && std::exchange(started_, true))
    throw BadToken(token, "a second start: token; a script starts at one time of day");
}

std::vector<ScriptStep> parse_script(std::string_view script) {
  std::vector<ScriptStep> steps;
  TokenOrder order;
  order.begin(true);
  ViewSource in{script, 0, {}};
  while (at_next_token(in)) {
    const std::size_t start = in.at, line = in.lines.line;
    take_token(in);
    const std::string_view token = script.substr(start, in.at - start);
    try {
      steps.push_back(parse_token(token));
      order.check(token, steps.back());
    } catch (BadToken& e) {
      e.set_line(line);
      throw;
    }
  }
  return steps;
}

namespace {

// Whether the first token is the header: after blanks and comments, however long they are, the
// header's bytes and then the token's end.
template <class Source>
bool header_first(Source& in) {
  if (!at_next_token(in)) return false;
  for (const char c : kRecordingHeader) {
    if (in.peek() != static_cast<unsigned char>(c)) return false;
    in.skip();
  }
  const int after = in.peek();
  return after == kEnd || is_space(static_cast<char>(after)) || after == '#';
}

}  // namespace

bool is_recording(std::string_view script) {
  ViewSource in{script, 0, {}};
  return header_first(in);
}

bool is_recording(std::streambuf& file) {
  std::string unused;
  LineCount lines;
  StreamSource in{file, unused, lines};
  return header_first(in);
}

std::size_t complete_length(std::string_view script) {
  if (script.empty() || is_line_end(script.back()) || !is_recording(script)) return script.size();
  const std::size_t last_end = script.find_last_of("\r\n");
  return last_end == std::string_view::npos ? 0 : last_end + 1;
}

std::string key_token(const Key& key) {
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return std::string(k.name);
  if (key.size() != 1 || key[0] == '\0') return {};
  std::string text = cp437_to_utf8(key);
  if (text == "\"" || text == "\\") text.insert(0, 1, '\\');
  return '"' + text + '"';
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::uint64_t digits_value(std::string_view s) {
  std::uint64_t n = 0;
  for (char c : s) n = n * 10 + static_cast<std::uint64_t>(c - '0');
  return n;
}

std::optional<double> parse_time_of_day(std::string_view text) {
  if (text.size() < 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  std::string_view hh = text.substr(0, 2), mm = text.substr(3, 2), ss = text.substr(6, 2);
  if (!all_digits(hh) || !all_digits(mm) || !all_digits(ss)) return std::nullopt;
  std::uint64_t h = digits_value(hh), m = digits_value(mm), s = digits_value(ss);
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  double fraction = 0;
  if (text.size() > 8) {
    std::string_view digits = text.substr(9);
    if (text[8] != '.' || !all_digits(digits) || digits.size() > 9) return std::nullopt;
    fraction = static_cast<double>(digits_value(digits));
    for (std::size_t i = 0; i < digits.size(); ++i) fraction /= 10;
  }
  return static_cast<double>(h * 3600 + m * 60 + s) + fraction;
}

std::string time_of_day_text(double seconds) {
  constexpr long long kMicrosPerDay = 86'400'000'000;
  long long micros = std::isfinite(seconds) ? std::llround(seconds * 1e6) : 0;
  micros = std::clamp(micros, 0LL, kMicrosPerDay - 1);
  const long long whole = micros / 1'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", whole / 3600, whole / 60 % 60,
                whole % 60, micros % 1'000'000);
  return text;
}

void add_to_script(HeadlessHost& host, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::key:
      host.type_key(step.keys, step.times);
      break;
    case ScriptStep::Kind::text:
      host.type_text(step.keys, step.times);
      break;
    case ScriptStep::Kind::idle:
      host.idle_reads(step.times);
      break;
    case ScriptStep::Kind::start:
      host.set_start_of_day(step.seconds);
      break;
    case ScriptStep::Kind::pin:
      host.pin_time_of_day(step.seconds);
      break;
    case ScriptStep::Kind::header:
    case ScriptStep::Kind::stamp:  // the pace of the window; a virtual clock needs none
      break;
  }
}

}  // namespace vx
