// Any bytes as the keys the players type at the name entry, after a key that ends the title:
// a zero byte and the byte after it make an extended key, two zero bytes an empty read, every
// other byte is a key of its own. The run stops at the first read after registration. The names
// kept must be what the line editor's rules make of the keys, and a first name of one space must
// end the program.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "host/headless/headless_host.h"
#include "shell/run_game.h"

namespace {

// Ends the run at the first read of the keyboard past the title and the name entry.
class NameEntryHost : public vx::HeadlessHost {
 public:
  void attach(const vx::Game& g) { game_ = &g; }
  void poll_keys(vx::KeyQueue& keys) override {
    const vx::Reading in = game_->waiting_in;
    if (in != vx::Reading::title_screen && in != vx::Reading::register_left &&
        in != vx::Reading::register_right) {
      registered = true;
      throw vx::ScriptEnded{};
    }
    vx::HeadlessHost::poll_keys(keys);
  }
  bool registered = false;

 private:
  const vx::Game* game_ = nullptr;
};

struct Keys {
  std::vector<vx::Key> keys;  // an empty key stands for an empty read
};

Keys keys_of(const std::uint8_t* data, std::size_t size) {
  Keys k;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      ++i;
      k.keys.push_back(data[i] == 0 ? vx::Key{} : vx::Key{'\0', static_cast<char>(data[i])});
    } else {
      k.keys.emplace_back(1, static_cast<char>(data[i]));
    }
  }
  return k;
}

// The line editor's rules, written out again: Enter ends the line, Backspace takes back the
// last character, a single character from the space upwards is kept while fewer than 10 are.
// The line, or nothing if the keys ran out first; next is where the following line begins.
std::optional<std::string> typed_line(const std::vector<vx::Key>& keys, std::size_t& next) {
  std::string line;
  for (; next < keys.size(); ++next) {
    const vx::Key& key = keys[next];
    if (key == "\r") {
      ++next;
      return line;
    }
    if (key == "\b") {
      if (!line.empty()) line.pop_back();
    } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && line.size() < 10) {
      line += key[0];
    }
  }
  return std::nullopt;
}

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "fuzz_name_entry: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Keys k = keys_of(data, size);
  auto host = std::make_unique<NameEntryHost>();
  host->type_key(" ");
  for (const vx::Key& key : k.keys) {
    if (key.empty())
      host->idle_reads(1);
    else
      host->type_key(key);
  }
  auto platform = std::make_unique<vx::Platform>(*host);
  auto game = std::make_unique<vx::Game>(*platform);
  host->attach(*game);
  bool program_ended = false;
  try {
    vx::run_game(*game);
    program_ended = true;
  } catch (const vx::ScriptEnded&) {
  }

  std::size_t next = 0;
  const std::optional<std::string> first = typed_line(k.keys, next);
  const std::optional<std::string> second = typed_line(k.keys, next);
  if (first == " ") {
    if (!program_ended || host->registered) fault("a first name of one space did not end it");
    return 0;
  }
  if (program_ended) fault("the program ended without a first name of one space");
  if (host->registered != second.has_value()) fault("registration and the typed lines disagree");
  if (!host->registered) return 0;
  if (game->s.ship(vx::Side::left).name != *first) fault("the first name is not what was typed");
  if (game->s.ship(vx::Side::right).name != *second) fault("the second name is not what was typed");
  return 0;
}
