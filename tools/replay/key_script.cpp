#include "key_script.h"

#include <array>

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
  std::size_t cut = token.size();
  if (cut > kLongest) {
    cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
  }
  std::string out;
  for (char c : token.substr(0, cut)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return cut < token.size() ? out + "..." : out;
}

BadToken::BadToken(std::string_view token, const std::string& why)
    : std::runtime_error("bad token '" + shown_token(token) + "': " + why), token_(token) {}

std::vector<std::string_view> split_tokens(std::string_view script) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < script.size()) {
    char c = script[i];
    if (is_space(c)) {
      ++i;
    } else if (c == '#') {
      while (i < script.size() && script[i] != '\n') ++i;
    } else {
      std::size_t start = i;
      bool quoted = false;
      for (; i < script.size(); ++i) {
        char d = script[i];
        if (quoted) {
          if (d == '\\' && i + 1 < script.size())
            ++i;
          else if (d == '"')
            quoted = false;
        } else if (d == '"') {
          quoted = true;
        } else if (is_space(d) || d == '#') {
          break;
        }
      }
      tokens.push_back(script.substr(start, i - start));
    }
  }
  return tokens;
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
