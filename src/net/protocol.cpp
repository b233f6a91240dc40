/*
 * Turns wire lines into message structs and back. A reader checks the length, takes the text up to
 * the first space as the verb, splits the line with a word limit that suits that verb, and checks
 * the words; the first failure sets `error` and the half-filled struct is thrown away. The writers
 * check nothing, so a caller must fill the fields its kind needs with text the readers would
 * accept.
 */
#include "net/protocol.h"

#include <array>
#include <charconv>
#include <vector>

namespace vx {
namespace {

// In NetSeat's order: seat_word and seat_from_word cast between index and enumerator, so a new
// seat must be added at the same place in both.
constexpr std::array<std::string_view, 3> kSeatWords = {"left", "right", "watcher"};
constexpr std::size_t kMaxWordBytes = 64;

bool is_code_char(char c) {
  // Plain ASCII ranges, unlike isalnum, do not change with the locale and are defined for negative
  // chars.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A word of letters, digits and a few marks: versions, codes, keys, seats, hex.
bool is_plain_word(std::string_view w) {
  if (w.empty() || w.size() > kMaxWordBytes) return false;
  for (char c : w)
    if (!is_code_char(c) && c != '.' && c != '-' && c != '_' && c != '+') return false;
  return true;
}

// A token as one line can carry it: printable bytes (UTF-8 included), no control bytes.
bool is_token_text(std::string_view t) {
  if (t.empty()) return false;
  // Read as unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative, fall below
  // 0x20 and be refused.
  for (unsigned char c : t)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// The words of a message, split at each single space; an empty word (two spaces) is kept, and
// refused by the word's check. At most `limit` words are split off; the last holds the rest.
std::vector<std::string_view> words_of(std::string_view text, std::size_t limit) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  // Stops one word short of the limit so the rest stays whole: with limit 3, tok left "a b" gives
  // tok, left and "a b" with its space.
  while (words.size() + 1 < limit) {
    const std::size_t space = text.find(' ', at);
    if (space == std::string_view::npos) break;
    words.push_back(text.substr(at, space - at));
    at = space + 1;
  }
  words.push_back(text.substr(at));
  return words;
}

bool read_number(std::string_view w, std::uint64_t& value, int base = 10) {
  // Twenty digits are the most a 64-bit decimal needs. from_chars takes no sign for an unsigned
  // value and reports overflow in ec; the test of end refuses leftovers such as the x of 12x.
  if (w.empty() || w.size() > 20) return false;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, base);
  return ec == std::errc{} && end == w.data() + w.size();
}

bool fail(std::string& error, std::string why) {
  error = std::move(why);
  return false;
}

// The verb's words into m; false with error set.
bool read_client(std::string_view text, ClientMessage& m, std::string& error) {
  std::vector<std::string_view> w;
  const std::string_view verb = text.substr(0, text.find(' '));
  if (verb == "hello") {
    // One more than the longest hello has: an extra word becomes a sixth and is refused by the
    // count, instead of joining the key.
    w = words_of(text, 6);
    if (w.size() < 3 || w.size() > 5)
      return fail(error, "a hello is: hello VERSION create|join CODE [KEY]|watch CODE");
    if (!is_plain_word(w[1])) return fail(error, "the version is not a version");
    m.kind = ClientMessage::Kind::hello;
    m.version = w[1];
    if (w[2] == "create" && w.size() == 3) {
      m.hello = Hello::create;
      return true;
    }
    if ((w[2] == "join" && (w.size() == 4 || w.size() == 5)) ||
        (w[2] == "watch" && w.size() == 4)) {
      m.hello = w[2] == "join" ? Hello::join : Hello::watch;
      if (!is_room_code(w[3])) return fail(error, "the room's code is not a room's code");
      m.code = w[3];
      // Five words can only be a join here; a watch with a key does not pass the condition above.
      if (w.size() == 5) {
        if (!is_plain_word(w[4])) return fail(error, "the seat's key is not a key");
        m.seat_key = w[4];
      }
      return true;
    }
    return fail(error, "a hello is: hello VERSION create|join CODE [KEY]|watch CODE");
  }
  if (verb == "tok") {
    // Limit 3 keeps the spaces of a quoted text inside the token, so a token cannot be followed by
    // another word.
    if ((w = words_of(text, 3)).size() != 3) return fail(error, "a token is: tok SEAT TOKEN");
    const std::optional<NetSeat> seat = seat_from_word(w[1]);
    if (!seat || *seat == NetSeat::watcher) return fail(error, "a token's seat is left or right");
    if (!is_token_text(w[2])) return fail(error, "a token holds no control bytes");
    m.kind = ClientMessage::Kind::token;
    m.seat = *seat;
    m.token = w[2];
    return true;
  }
  if (verb == "digest") {
    if ((w = words_of(text, 4)).size() != 3) return fail(error, "a digest is: digest N HEX");
    if (!read_number(w[1], m.turn) || m.turn == 0)
      return fail(error, "a digest's turn is 1 or more");
    // The exact length makes leading zeros mandatory, and 16 hex digits fill 64 bits without
    // overflow.
    if (w[2].size() != 16 || !read_number(w[2], m.digest, 16))
      return fail(error, "a digest is 16 hex digits");
    m.kind = ClientMessage::Kind::digest;
    return true;
  }
  if (verb == "computer") {
    if ((w = words_of(text, 3)).size() != 2) return fail(error, "computer SEAT");
    const std::optional<NetSeat> seat = seat_from_word(w[1]);
    if (!seat || *seat == NetSeat::watcher) return fail(error, "the computer takes left or right");
    m.kind = ClientMessage::Kind::computer;
    m.seat = *seat;
    return true;
  }
  // The whole text is compared, so a leave with anything after it falls through to the unknown
  // message.
  if (verb == "leave" && text == "leave") {
    m.kind = ClientMessage::Kind::leave;
    return true;
  }
  return fail(error, "an unknown message");
}

bool read_server(std::string_view text, ServerMessage& m, std::string& error) {
  std::vector<std::string_view> w;
  const std::string_view verb = text.substr(0, text.find(' '));
  // Everything past the verb and its one space, uncut, because a reason is free text. A bare verb
  // leaves it empty, which is_token_text refuses.
  const std::string_view after = text.size() > verb.size() ? text.substr(verb.size() + 1) : "";
  if (verb == "welcome") {
    if ((w = words_of(text, 5)).size() != 4) return fail(error, "welcome SEAT CODE KEY");
    const std::optional<NetSeat> seat = seat_from_word(w[1]);
    if (!seat || !is_room_code(w[2]) || !is_plain_word(w[3]))
      return fail(error, "a welcome's seat, code or key is malformed");
    m.kind = ServerMessage::Kind::welcome;
    m.seat = *seat;
    m.code = w[2];
    m.seat_key = w[3];
    return true;
  }
  if (verb == "refused" || verb == "bye") {
    if (!is_token_text(after)) return fail(error, "a reason is one line of text");
    m.kind = verb == "bye" ? ServerMessage::Kind::bye : ServerMessage::Kind::refused;
    m.text = after;
    return true;
  }
  if (verb == "tok") {
    if ((w = words_of(text, 3)).size() != 3) return fail(error, "tok SEAT TOKEN");
    const std::optional<NetSeat> seat = seat_from_word(w[1]);
    if (!seat || *seat == NetSeat::watcher || !is_token_text(w[2]))
      return fail(error, "a token's seat or text is malformed");
    m.kind = ServerMessage::Kind::token;
    m.seat = *seat;
    m.token = w[2];
    return true;
  }
  if (verb == "live" && text == "live") {
    m.kind = ServerMessage::Kind::live;
    return true;
  }
  if (verb == "peer") {
    if ((w = words_of(text, 4)).size() != 3) return fail(error, "peer SEAT STATE");
    const std::optional<NetSeat> seat = seat_from_word(w[1]);
    if (!seat || *seat == NetSeat::watcher) return fail(error, "a peer is left or right");
    // The state is kept as text, so this list is what bounds the values a reader of m.text can
    // meet; PeerState's absent has no word here.
    if (w[2] != "here" && w[2] != "left" && w[2] != "dropped" && w[2] != "computer")
      return fail(error, "a peer is here, left, dropped or computer");
    m.kind = ServerMessage::Kind::peer;
    m.seat = *seat;
    m.text = w[2];
    return true;
  }
  if (verb == "desync") {
    if ((w = words_of(text, 3)).size() != 2 || !read_number(w[1], m.turn))
      return fail(error, "desync N");
    m.kind = ServerMessage::Kind::desync;
    return true;
  }
  return fail(error, "an unknown message");
}

}  // namespace

std::string_view seat_word(NetSeat seat) {
  return kSeatWords[static_cast<std::size_t>(seat)];
}

std::optional<NetSeat> seat_from_word(std::string_view word) {
  // An unmatched word gives nullopt, never a default seat; case counts, so Left is refused.
  for (std::size_t i = 0; i < kSeatWords.size(); ++i)
    if (word == kSeatWords[i]) return static_cast<NetSeat>(i);
  return std::nullopt;
}

bool is_room_code(std::string_view code) {
  // Split at the last dash: eu-Ab12Cd has the instance eu and the own part Ab12Cd. A second dash
  // would land in the instance, where is_instance_name refuses it, as it does the empty name of
  // -Ab12Cd.
  const std::size_t dash = code.rfind('-');
  const std::string_view instance = dash == std::string_view::npos ? "" : code.substr(0, dash);
  const std::string_view own = dash == std::string_view::npos ? code : code.substr(dash + 1);
  if (own.size() < 6 || own.size() > 16) return false;
  if (dash != std::string_view::npos && !is_instance_name(instance)) return false;
  for (char c : own)
    if (!is_code_char(c)) return false;
  return true;
}

bool is_instance_name(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!is_code_char(c)) return false;
  return true;
}

std::optional<ClientMessage> read_client_message(std::string_view text, std::string& error) {
  // Checked before any splitting, so the work on one message is bounded.
  if (text.size() > kMaxMessageBytes) {
    error = "a message longer than " + std::to_string(kMaxMessageBytes) + " bytes";
    return std::nullopt;
  }
  ClientMessage m;
  if (!read_client(text, m, error)) return std::nullopt;
  return m;
}

std::optional<ServerMessage> read_server_message(std::string_view text, std::string& error) {
  if (text.size() > kMaxMessageBytes) {
    error = "a message longer than " + std::to_string(kMaxMessageBytes) + " bytes";
    return std::nullopt;
  }
  ServerMessage m;
  if (!read_server(text, m, error)) return std::nullopt;
  return m;
}

std::string digest_hex(std::uint64_t digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Fills from the right, one hex digit for each low four bits, and runs all 16 places so the
  // zeros stay: 31 gives fourteen zeros, then 1f.
  for (int i = 15; i >= 0; --i, digest >>= 4) out[static_cast<std::size_t>(i)] = kHex[digest & 15];
  return out;
}

std::string write_message(const ClientMessage& m) {
  using K = ClientMessage::Kind;
  switch (m.kind) {
    case K::hello: {
      std::string out = "hello " + m.version + " ";
      // A create ends here: read_client accepts it with three words only, so a code or key left in
      // m must not be written.
      if (m.hello == Hello::create) return out + "create";
      out += (m.hello == Hello::join ? "join " : "watch ") + m.code;
      if (!m.seat_key.empty()) out += " " + m.seat_key;
      return out;
    }
    case K::token:
      return "tok " + std::string(seat_word(m.seat)) + " " + m.token;
    case K::digest:
      return "digest " + std::to_string(m.turn) + " " + digest_hex(m.digest);
    case K::computer:
      return "computer " + std::string(seat_word(m.seat));
    case K::leave:
      break;
  }
  return "leave";
}

std::string reason_message(ServerMessage::Kind kind, std::string_view reason) {
  ServerMessage m;
  m.kind = kind;
  m.text = reason;
  // Only refused, bye and peer write m.text; with another kind the reason would be lost.
  return write_message(m);
}

std::string write_message(const ServerMessage& m) {
  using K = ServerMessage::Kind;
  switch (m.kind) {
    case K::welcome:
      return "welcome " + std::string(seat_word(m.seat)) + " " + m.code + " " + m.seat_key;
    case K::refused:
      return "refused " + m.text;
    case K::bye:
      return "bye " + m.text;
    case K::token:
      return "tok " + std::string(seat_word(m.seat)) + " " + m.token;
    case K::live:
      return "live";
    case K::peer:
      return "peer " + std::string(seat_word(m.seat)) + " " + m.text;
    case K::desync:
      break;
  }
  return "desync " + std::to_string(m.turn);
}

}  // namespace vx
