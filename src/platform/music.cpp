#include "platform/music.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vx {

namespace {

// Tunes may play tunes; a reference chain deeper than this is surely a loop.
constexpr int kDeepestReference = 8;

// Octave 6, c to b, and the c above it for a sharpened b.
constexpr int kTopOctaveHz[13] = {4186, 4435, 4699, 4978, 5274, 5588, 5920,
                                  6272, 6645, 7040, 7459, 7902, 8372};
// Semitones above c of the notes a..g.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a music string left to right, skipping blanks wherever they are.
class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}

  bool done() {
    skip_blanks();
    return pos_ >= text_.size();
  }
  char peek() {
    skip_blanks();
    return pos_ < text_.size() ? lower(text_[pos_]) : '\0';
  }
  char next() {
    const char c = peek();
    if (pos_ < text_.size()) ++pos_;
    return c;
  }
  // An optional sign and a run of digits (blanks allowed between them); nullopt when there
  // are no digits, in which case nothing but the sign is consumed.
  std::optional<long> number() {
    bool negative = false;
    if (peek() == '-' || peek() == '+') negative = next() == '-';
    if (!is_digit(peek())) return std::nullopt;
    long value = 0;
    while (is_digit(peek())) value = std::min(value * 10 + (next() - '0'), 1'000'000L);
    return negative ? -value : value;
  }
  // The name of a stored tune after "x", up to ";" (or to the end), blanks left out.
  std::string name() {
    std::string name;
    while (!done() && peek() != ';') name += next();
    next();  // the ";"
    return name;
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool same_name(std::string_view a, std::string_view b) {
  std::string plain;
  for (char c : b) {
    if (!is_blank(c)) plain += lower(c);
  }
  return a == plain;
}

int clamped(long v, int lowest, int highest) {
  return static_cast<int>(std::clamp(v, static_cast<long>(lowest), static_cast<long>(highest)));
}

int note_hz(int octave, int semitone) {
  const int shift = 6 - octave;
  const int top = kTopOctaveHz[semitone];
  return shift == 0 ? top : (top + (1 << (shift - 1))) >> shift;  // halves round up
}

}  // namespace

void Music::reset() {
  octave_ = 4;
  length_ = 4;
  tempo_ = 120;
  queue_.reset();
}

void Music::play(std::string_view text, std::span<const TuneRef> tunes) {
  play_depth(text, tunes, 0);
}

void Music::play_depth(std::string_view text, std::span<const TuneRef> tunes, int depth) {
  MusicReader in(text);
  while (!in.done()) {
    const char command = in.next();
    switch (command) {
      case 'o':
        if (auto n = in.number()) octave_ = clamped(*n, 0, 6);
        break;
      case '<':
        octave_ = std::max(octave_ - 1, 0);
        break;
      case '>':
        octave_ = std::min(octave_ + 1, 6);
        break;
      case 'l':
        if (auto n = in.number()) length_ = clamped(*n, 1, 64);
        break;
      case 't':
        if (auto n = in.number()) tempo_ = clamped(*n, 32, 255);
        break;
      case 'm':
        if (in.peek() == 'b') queue_.set_background(true);
        if (in.peek() == 'f') queue_.set_background(false);
        if (in.peek() == 'b' || in.peek() == 'f') in.next();
        break;
      case 'x': {
        const std::string name = in.name();
        if (depth >= kDeepestReference) break;
        for (const TuneRef& tune : tunes) {
          if (same_name(name, tune.name)) {
            play_depth(tune.text, tunes, depth + 1);
            break;
          }
        }
        break;
      }
      case 'a':
      case 'b':
      case 'c':
      case 'd':
      case 'e':
      case 'f':
      case 'g': {
        int semitone = kSemitone[command - 'a'];
        if (in.peek() == '+') {
          in.next();
          ++semitone;
        }
        int length = length_;
        if (is_digit(in.peek())) length = clamped(*in.number(), 1, 64);
        int duration = 96000 / (tempo_ * length);
        for (int added = duration; in.peek() == '.'; duration += added) {
          in.next();
          added /= 2;
        }
        queue_.queue(note_hz(octave_, semitone), std::max(duration * 7 / 8, 1));
        queue_.queue(0, duration / 8);
        break;
      }
      default:
        break;  // not part of the language: skipped
    }
  }
}

}  // namespace vx
