#include "key_script.h"

#include <algorithm>
#include <array>
#include <istream>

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

// Tokens are cut by the same rules from a whole script in memory and from a stream: a source
// shows the next byte (kEnd at the end), and skips it or takes it into the token.
constexpr int kEnd = -1;

struct ViewSource {
  std::string_view script;
  std::size_t at = 0;
  int peek() const { return at < script.size() ? static_cast<unsigned char>(script[at]) : kEnd; }
  void skip() { ++at; }
  void take() { ++at; }
};

struct StreamSource {
  std::streambuf& in;
  std::string& token;
  int peek() {
    const auto c = in.sgetc();
    return c == std::char_traits<char>::eof() ? kEnd : c;
  }
  void skip() { in.sbumpc(); }
  void take() { token.push_back(static_cast<char>(in.sbumpc())); }
};

// Skips whitespace and comments; false at the end of the script.
template <class Source>
bool at_next_token(Source& in) {
  for (;;) {
    const int c = in.peek();
    if (c == kEnd) return false;
    if (c == '#') {
      while (in.peek() != kEnd && in.peek() != '\n') in.skip();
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

}  // namespace

std::string shown_token(std::string_view token) {
  constexpr std::size_t kLongest = 60;
  std::string out;
  std::size_t i = 0;
  while (i < token.size()) {
    const std::size_t n = utf8_length(token.substr(i));
    if (i + std::max<std::size_t>(n, 1) > kLongest) break;
    const auto byte = static_cast<unsigned char>(token[i]);
    if (n == 0 || byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
      ++i;
    } else {
      out += token.substr(i, n);
      i += n;
    }
  }
  return i < token.size() ? out + "..." : out;
}

BadToken::BadToken(std::string_view token, const std::string& why)
    : std::runtime_error("bad token '" + shown_token(token) + "': " + why), token_(token) {}

std::vector<std::string_view> split_tokens(std::string_view script) {
  std::vector<std::string_view> tokens;
  ViewSource in{script};
  while (at_next_token(in)) {
    const std::size_t start = in.at;
    take_token(in);
    tokens.push_back(script.substr(start, in.at - start));
  }
  return tokens;
}

TokenReader::TokenReader(std::istream& in) : in_(in) {}

bool TokenReader::next(std::string& token) {
  token.clear();
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer) return false;
  StreamSource source{*buffer, token};
  if (!at_next_token(source)) return false;
  take_token(source);
  return true;
}

ScriptStep parse_token(std::string_view token) {
  if (token.empty()) throw BadToken(token, "empty");
  if (token.front() == '"') return parse_text(token);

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

std::vector<ScriptStep> parse_script(std::string_view script) {
  std::vector<ScriptStep> steps;
  for (std::string_view token : split_tokens(script)) steps.push_back(parse_token(token));
  return steps;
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
  }
}

}  // namespace vx
