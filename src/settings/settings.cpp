/*
 * Reads TOML text into Settings and writes Settings back as such text. parse_settings starts from
 * the defaults and hands each table to its reader, which overwrites only what it accepts, so a bad
 * line costs its own setting and not the rest. Bindings take two passes: the lines of a table are
 * gathered first, then resolve() settles who holds each key or button. Complaints from all stages
 * collect in one Errors and come out in line order. format_settings writes the names that the
 * readers look up.
 */
#include "settings/settings.h"

#include <SDL.h>

#include <toml++/toml.h>
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <type_traits>
#include <utility>

#include "host/cp437.h"

namespace vx {
namespace {

// Shared by key_name() and key_named(), so what one writes the other reads.
constexpr std::string_view kByPosition = "scancode:";

// Keycodes and scancodes overlap as plain ints: 54 is the character 6 and also the scancode of the
// comma key. The flag tells them apart.
BoundKey character(SDL_Keycode code) {
  return {false, static_cast<int>(code)};
}

BoundKey position(SDL_Scancode code) {
  return {true, static_cast<int>(code)};
}

// The errors of one file, each with its line.
class Errors {
 public:
  // Only a view is kept, so the file's name must outlive this object.
  explicit Errors(std::string_view file) : file_(file) {}
  void add(const toml::source_region& where, const std::string& what) {
    lines_.emplace_back(where.begin.line,
                        std::string(file_) + ":" + std::to_string(where.begin.line) + ": " + what);
  }
  // In the file's order.
  std::vector<std::string> take() {
    // Errors are not added in line order: tables are walked by key, and resolve() reports after a
    // whole table is read. A stable sort keeps those of one line in the order they were added.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    // The texts are moved out, so take() is for one call at the end.
    for (auto& line : lines_) lines.push_back(std::move(line.second));
    return lines;
  }

 private:
  std::string_view file_;
  std::vector<std::pair<toml::source_index, std::string>> lines_;
};

// One action's line of a table of bindings: what it binds (keys or buttons) and where.
template <typename Item>
struct BindingLine {
  Action action;
  std::vector<Item> items;
  toml::source_region where;
};

// Indexed by action_index(); an empty list is an action with nothing bound.
template <typename Item>
using Bindings = std::array<std::vector<Item>, kActions>;

template <typename Item>
struct Claim {
  // A key or button already held, and by which action. resolve() looks claims up from the front,
  // so the earliest for an item decides.
  Item item;
  Action action;
  bool fixed;  // the game's own, for good
};

// The bindings in force: each line replaces its action's defaults, unless one of its items is
// another action's already (an earlier line's, the fixed keys, or the defaults of an action no
// line names), and then the whole line is refused and its action keeps its defaults, less what
// other lines took.
template <typename Item, typename Name>
Bindings<Item> resolve(const Bindings<Item>& defaults, std::vector<BindingLine<Item>> lines,
                       std::vector<Claim<Item>> claims, Name name, Errors& errors) {
  // The table gives its lines by key, not by place, and the earlier line must win a conflict.
  std::sort(lines.begin(), lines.end(),
            [](const auto& a, const auto& b) { return a.where.begin.line < b.where.begin.line; });
  std::array<bool, kActions> named{};
  for (const auto& line : lines) named[action_index(line.action)] = true;
  // Only actions without a line claim their defaults up front. So fire = ["E"] is refused while
  // shield has no line, but goes through when shield has one that moves it elsewhere.
  for (std::size_t a = 0; a < kActions; ++a) {
    if (named[a]) continue;
    for (const Item& item : defaults[a]) claims.push_back({item, static_cast<Action>(a), false});
  }
  // The pointer leads into claims and is good only until the next push_back there.
  const auto holder = [&](const Item& item) -> const Claim<Item>* {
    for (const Claim<Item>& c : claims)
      if (c.item == item) return &c;
    return nullptr;
  };
  Bindings<Item> result = defaults;
  std::vector<Action> refused;
  for (const auto& line : lines) {
    std::string fault;
    for (const Item& item : line.items) {
      const Claim<Item>* held = holder(item);
      // An item the action itself holds is no conflict, so a line may repeat its action's own
      // fixed key.
      if (held == nullptr || held->action == line.action) continue;
      fault = "'" + name(item) + "' " + (held->fixed ? "always gives " : "is bound to ") +
              std::string(action_name(held->action)) +
              (held->fixed ? " (one of the game's own keys)" : " already");
      break;
    }
    // Every item is checked before any is claimed, so a refused line leaves no claims behind to
    // block later lines.
    if (!fault.empty()) {
      errors.add(line.where,
                 fault + "; " + std::string(action_name(line.action)) + " keeps its default");
      refused.push_back(line.action);
      continue;
    }
    std::vector<Item>& in_force = result[action_index(line.action)];
    // An accepted line replaces the defaults even when its list is empty, which leaves the action
    // unbound.
    in_force.clear();
    for (const Item& item : line.items) {
      // A name given twice in one line is kept once.
      if (std::find(in_force.begin(), in_force.end(), item) != in_force.end()) continue;
      in_force.push_back(item);
      claims.push_back({item, line.action, false});
    }
  }
  // Must wait until all lines are done, as a later one may take a refused action's default. With
  // fire = ["H"], then shield = ["Return"], fire is refused because H is fixed to up; shield gets
  // Return, since fire has a line and so claimed no defaults; fire is left with the keypad's
  // Enter.
  for (Action a : refused) {
    std::erase_if(result[action_index(a)], [&](const Item& item) {
      const Claim<Item>* held = holder(item);
      return held != nullptr && held->action != a;
    });
  }
  return result;
}

std::string line_of_names(const std::vector<std::string>& names) {
  std::string text = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    std::ostringstream quoted;
    // Streaming a toml::value adds the quotes and escapes, so a name holding a quote or backslash
    // reads back unchanged.
    quoted << toml::value<std::string>(names[i]);
    text += quoted.str();
  }
  return text + "]";
}

// A line's list of names as items, or the error it gives.
template <typename Item, typename Lookup>
std::optional<std::vector<Item>> items_of(const toml::node& node, std::string_view what,
                                          Lookup lookup, std::string& fault) {
  const toml::array* names = node.as_array();
  if (names == nullptr) {
    fault = std::string(what) + " must be a list of names in brackets, such as [\"Return\"]";
    return std::nullopt;
  }
  std::vector<Item> items;
  for (const toml::node& entry : *names) {
    // value_exact converts nothing, so a number in the list is an error and not a name.
    const std::optional<std::string_view> text = entry.value_exact<std::string_view>();
    const std::optional<Item> item = text ? lookup(*text) : std::nullopt;
    if (!item) {
      const std::string shown = text ? "'" + std::string(*text) + "'" : "a value that is not text";
      fault = shown + " is not " + (std::is_same_v<Item, BoundKey> ? "a key" : "a button") +
              " the game knows";
      // One bad name gives up the whole list; no partial binding reaches resolve().
      return std::nullopt;
    }
    items.push_back(*item);
  }
  return items;
}

// The action's line of names, kept for resolve(), or its error.
template <typename Item, typename Lookup>
void add_line(Action action, const toml::key& key, const toml::node& node, Lookup lookup,
              std::vector<BindingLine<Item>>& lines, Errors& errors) {
  // Filled only when items_of() gives nullopt. An empty list is a success and goes on to
  // resolve().
  std::string fault;
  if (auto items = items_of<Item>(node, key.str(), lookup, fault)) {
    lines.push_back({action, std::move(*items), key.source()});
  } else {
    errors.add(key.source(), fault + "; " + std::string(key.str()) + " keeps its default");
  }
}

std::optional<PadButton> button_named(std::string_view name) {
  for (std::size_t b = 0; b < kPadButtons; ++b)
    if (kPadButtonNames[b] == name) return static_cast<PadButton>(b);
  return std::nullopt;
}

std::string button_name(PadButton b) {
  return std::string(kPadButtonNames[button_index(b)]);
}

// A key that names no action is reported and skipped, and the other lines still count. resolve()
// runs even with no lines left, and then gives the defaults.
void read_keys(const toml::table& table, Settings& s, Errors& errors) {
  std::vector<BindingLine<BoundKey>> lines;
  for (auto&& [key, node] : table) {
    const std::optional<Action> action = action_named(key.str());
    if (!action) {
      errors.add(key.source(), "'" + std::string(key.str()) + "' is not an action of [keys]");
      continue;
    }
    add_line(*action, key, node, key_named, lines, errors);
  }
  std::vector<Claim<BoundKey>> claims;
  // These go in before anything resolve() adds, so a fixed key is found as fixed first.
  for (const FixedKey& f : fixed_keys()) claims.push_back({f.key, f.action, true});
  s.keys = resolve<BoundKey>(default_key_bindings(), std::move(lines), std::move(claims), key_name,
                             errors);
}

// Turns the layout round, from one optional action per button to a list of buttons per action, in
// button order. Buttons without an action appear nowhere.
Bindings<PadButton> pad_bindings(const PadLayout& layout) {
  Bindings<PadButton> bindings;
  for (std::size_t b = 0; b < kPadButtons; ++b)
    if (layout[b]) bindings[action_index(*layout[b])].push_back(static_cast<PadButton>(b));
  return bindings;
}

// Quitting and the history page end the game without a question: only Back and Start held
// together leave, and no button opens the history in a battle.
bool for_pads(Action a) {
  return a != Action::quit && a != Action::history;
}

bool valid_name(const std::string& name, std::string& fault) {
  // The length is counted in CP437, where a character is one byte: an é, two bytes in UTF-8,
  // counts as one.
  const std::string typed = utf8_to_cp437(name);
  if (typed.size() > kDefaultNameLength) {
    fault = "name must be at most " + std::to_string(kDefaultNameLength) + " characters";
    return false;
  }
  // Without the cast, codes from 128 up would be negative where char is signed and pass for
  // control characters.
  if (std::any_of(typed.begin(), typed.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; })) {
    fault = "name must be letters, digits and spaces, without control characters";
    return false;
  }
  return true;
}

void read_pad(const toml::table& table, PadSettings& pad, Errors& errors) {
  std::vector<BindingLine<PadButton>> lines;
  for (auto&& [key, node] : table) {
    if (key.str() == "name") {
      // This stands when the value is not text; valid_name() runs only for text and replaces it
      // when the name itself is at fault.
      std::string fault = "name must be text in quotes";
      if (auto name = node.value_exact<std::string>(); name && valid_name(*name, fault)) {
        // Kept in UTF-8 as written; the CP437 form served only the check.
        pad.name = *name;
      } else {
        errors.add(key.source(), fault);
      }
      continue;
    }
    const std::optional<Action> action = action_named(key.str());
    if (!action || !for_pads(*action)) {
      errors.add(key.source(),
                 action ? std::string(key.str()) +
                              " is not a pad's: only Back and Start held "
                              "together leave, without a question"
                        : "'" + std::string(key.str()) + "' is not a pad's action or its name");
      continue;
    }
    add_line(*action, key, node, button_named, lines, errors);
  }
  // No claims are passed in, as a pad has no fixed buttons.
  const Bindings<PadButton> bindings = resolve<PadButton>(
      pad_bindings(kDefaultPadLayout), std::move(lines), {}, button_name, errors);
  // Cleared first, so a button that lost its action gives nothing. resolve() leaves each button
  // with one action at most, so no entry is written twice.
  pad.layout = {};
  for (std::size_t a = 0; a < kActions; ++a)
    for (PadButton b : bindings[a]) pad.layout[button_index(b)] = static_cast<Action>(a);
}

void read_window(const toml::table& table, Settings& s, Errors& errors) {
  for (auto&& [key, node] : table) {
    const std::string_view name = key.str();
    if (name == "fullscreen") {
      if (auto value = node.value_exact<bool>()) {
        s.fullscreen = *value;
      } else {
        errors.add(key.source(), "fullscreen must be true or false");
      }
    } else if (name == "scale") {
      // The type is tested first because value() alone would also convert 2.0 to 2.
      const std::optional<std::int64_t> whole =
          node.is_integer() ? node.value<std::int64_t>() : std::nullopt;
      if (whole && *whole >= 1 && *whole <= kMaxScale) {
        s.scale = static_cast<int>(*whole);
        s.fit = false;
      } else if (node.value_exact<std::string_view>() == "fit") {
        // Scale and fit exclude each other, so setting one resets the other.
        s.fit = true;
        s.scale = 0;
      } else {
        errors.add(key.source(), "scale must be a whole number from 1 to " +
                                     std::to_string(kMaxScale) + ", or \"fit\"");
      }
    } else if (name == "size") {
      const toml::array* size = node.as_array();
      const auto side = [&](std::size_t i, int least) -> std::optional<int> {
        // The count is tested before the index is used, and the type before the value is
        // dereferenced.
        if (size == nullptr || size->size() != 2 || !(*size)[i].is_integer()) return std::nullopt;
        const std::int64_t v = *(*size)[i].value<std::int64_t>();
        if (v < least || v > kMaxWindowSide) return std::nullopt;
        return static_cast<int>(v);
      };
      const std::optional<int> width = side(0, 640);
      const std::optional<int> height = side(1, 480);
      // Both sides or neither: [800, 100] fails on its height, and the width is not taken alone.
      if (width && height) {
        s.width = *width;
        s.height = *height;
      } else {
        errors.add(key.source(), "size must be [width, height] in pixels, at least [640, 480]");
      }
    } else {
      errors.add(key.source(), "'" + std::string(name) + "' is not a setting of [window]");
    }
  }
}

void read_sound(const toml::table& table, Settings& s, Errors& errors) {
  for (auto&& [key, node] : table) {
    if (key.str() != "mute") {
      errors.add(key.source(), "'" + std::string(key.str()) + "' is not a setting of [sound]");
    } else if (auto value = node.value_exact<bool>()) {
      s.mute = *value;
    } else {
      errors.add(key.source(), "mute must be true or false");
    }
  }
}

// In the order of Settings::pads; the reader and the writer both go by it.
constexpr std::array<std::string_view, kPadsWithSettings> kPadTables = {"pad1", "pad2"};

std::string pad_text(const PadSettings& pad) {
  std::ostringstream name;
  name << toml::value<std::string>(pad.name);
  std::string text = "name = " + name.str() + "\n";
  const Bindings<PadButton> bindings = pad_bindings(pad.layout);
  for (std::size_t a = 0; a < kActions; ++a) {
    const auto action = static_cast<Action>(a);
    // read_pad() refuses these actions, so writing them would make a file that gives errors when
    // read.
    if (!for_pads(action)) continue;
    std::vector<std::string> names;
    for (PadButton b : bindings[a]) names.push_back(button_name(b));
    // An action without buttons is written as [], which reads back as unbound; left out, it would
    // get its defaults again.
    text += std::string(action_name(action)) + " = " + line_of_names(names) + "\n";
  }
  return text;
}

}  // namespace

// Built on the first call and shared from then on, so the reference stays good for the whole run.
const KeyBindings& default_key_bindings() {
  static const KeyBindings keys = [] {
    KeyBindings k;
    const auto set = [&](Action a, std::vector<BoundKey> ks) {
      k[action_index(a)] = std::move(ks);
    };
    set(Action::fire, {character(SDLK_RETURN), character(SDLK_KP_ENTER)});
    set(Action::shield, {character(SDLK_e)});
    set(Action::move_left, {position(SDL_SCANCODE_COMMA)});
    set(Action::move_right, {position(SDL_SCANCODE_PERIOD)});
    set(Action::up, {character(SDLK_UP)});
    set(Action::down, {character(SDLK_DOWN)});
    set(Action::turn_left, {character(SDLK_LEFT)});
    set(Action::turn_right, {character(SDLK_RIGHT)});
    set(Action::restart, {character(SDLK_r)});
    set(Action::history, {character(SDLK_x)});
    set(Action::sound_off, {character(SDLK_s)});
    set(Action::sound_on, {character(SDLK_a)});
    set(Action::quit, {character(SDLK_ESCAPE)});
    return k;
  }();
  return keys;
}

const std::vector<FixedKey>& fixed_keys() {
  static const std::vector<FixedKey> keys = {
      {character(SDLK_h), Action::up},           {character(SDLK_p), Action::down},
      {character(SDLK_k), Action::turn_left},    {character(SDLK_m), Action::turn_right},
      {character(SDLK_INSERT), Action::restart}, {character(SDLK_DELETE), Action::sound_off},
      {character(SDLK_F7), Action::sound_on},
  };
  return keys;
}

// SDL's text is copied into the returned string at once, so a later call to SDL cannot change it.
std::string key_name(const BoundKey& key) {
  if (key.by_position)
    return std::string(kByPosition) + SDL_GetScancodeName(static_cast<SDL_Scancode>(key.code));
  return SDL_GetKeyName(static_cast<SDL_Keycode>(key.code));
}

std::optional<BoundKey> key_named(std::string_view name) {
  // SDL needs a terminated string, which a view does not promise. For "scancode:," the prefix's 9
  // characters are skipped and SDL gets ",".
  const std::string text(name);
  if (name.starts_with(kByPosition)) {
    const SDL_Scancode code = SDL_GetScancodeFromName(text.c_str() + kByPosition.size());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return position(code);
  }
  // SDL takes a single letter in either case, so "E" and "e" both give the same key.
  const SDL_Keycode code = SDL_GetKeyFromName(text.c_str());
  if (code == SDLK_UNKNOWN) return std::nullopt;
  return character(code);
}

ReadSettings parse_settings(std::string_view text, std::string_view file_name) {
  ReadSettings read;
  Errors errors(file_name);
  toml::table root;
  try {
    root = toml::parse(text, file_name);
  } catch (const toml::parse_error& e) {
    // Text that is not TOML yields nothing to read table by table, so the result is the untouched
    // defaults and this one error.
    errors.add(e.source(), "not a settings file: " + std::string(e.description()) +
                               "; playing with the default settings");
    read.errors = errors.take();
    return read;
  }
  // Still the defaults here; a table or key the file lacks keeps them.
  Settings& s = read.settings;
  for (auto&& [key, node] : root) {
    const toml::table* table = node.as_table();
    const std::string_view name = key.str();
    if (table == nullptr) {
      errors.add(key.source(), "'" + std::string(name) + "' is not a table of the settings");
    } else if (name == "window") {
      read_window(*table, s, errors);
    } else if (name == "sound") {
      read_sound(*table, s, errors);
    } else if (name == "keys") {
      read_keys(*table, s, errors);
    } else if (name == kPadTables[0] || name == kPadTables[1]) {
      read_pad(*table, s.pads[name == kPadTables[0] ? 0 : 1], errors);
    } else {
      errors.add(key.source(), "'" + std::string(name) + "' is not a table of the settings");
    }
  }
  read.errors = errors.take();
  return read;
}

std::string format_settings(const Settings& s) {
  std::string text =
      "# VELIXOR's settings. 'velixor --settings' shows them; 'man 6 velixor' explains each.\n"
      "\n[window]\n";
  text += std::string("fullscreen = ") + (s.fullscreen ? "true" : "false") + "\n";
  if (s.fit) {
    text += "scale = \"fit\"\n";
  } else if (s.scale > 0) {
    text += "scale = " + std::to_string(s.scale) + "\n";
  } else {
    // Written as a comment so that an unset scale is still unset when read back.
    text += "# scale = 2 (a whole number, or \"fit\"; unset: the largest that fits the desktop)\n";
  }
  // A size that is not set is left out, since read_window() would refuse zeros.
  if (s.width > 0 && s.height > 0) {
    text += "size = [" + std::to_string(s.width) + ", " + std::to_string(s.height) + "]\n";
  }
  text += std::string("\n[sound]\nmute = ") + (s.mute ? "true" : "false") + "\n";
  text +=
      "\n# Each action's keys in a battle: SDL's key names, by the character they type, or\n"
      "# \"scancode:\" and SDL's scancode name, by their place on the keyboard.\n[keys]\n";
  // Every action gets a line, changed or not, so an unbound one is kept as [] and does not fall
  // back to its defaults.
  for (std::size_t a = 0; a < kActions; ++a) {
    std::vector<std::string> names;
    for (const BoundKey& k : s.keys[a]) names.push_back(key_name(k));
    text += std::string(kActionInfo[a].name) + " = " + line_of_names(names) + "\n";
  }
  for (std::size_t p = 0; p < kPadsWithSettings; ++p) {
    text += "\n[" + std::string(kPadTables[p]) + "]\n" + pad_text(s.pads[p]);
  }
  return text;
}

}  // namespace vx
