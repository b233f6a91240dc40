#include "platform/keyboard.h"

#include <algorithm>

namespace vx {

Key Keyboard::poll_key() {
  Key key = source_ ? source_->read(*this) : read_player();
  if (observer_) observer_->key_read(key);
  return key;
}

Key Keyboard::read_player() {
  host_.poll_keys(queue_);
  if (auto key = queue_.pop()) return std::move(*key);
  if (person_ != nullptr) {
    if (auto key = person_->next_key()) return std::move(*key);
  }
  host_.idle();
  return {};
}

char Keyboard::poll_last() {
  const Key key = poll_key();
  return key.empty() ? '\0' : key.back();
}

namespace {

// A character the line editor keeps: one byte of code page 437 from the space upwards.
// Extended keys (two characters), Escape, Tab and the other control codes are not text.
bool is_text_key(const Key& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
}

void print_cell(Screen& screen, int row, int column, char c) {
  if (column > kTextColumns) return;
  screen.move_text_cursor(row, column);
  screen.print_text(std::string_view(&c, 1), false);
}

}  // namespace

std::string Keyboard::read_line(Screen& screen, std::size_t max_chars) {
  const int row = screen.cursor_row();
  const int first = screen.cursor_column();
  // The line may run up to column 80 and not beyond; the cursor shows when its cell is left.
  const std::size_t room = static_cast<std::size_t>(std::max(kTextColumns + 1 - first, 0));
  const std::size_t most = std::min(max_chars, room);
  const auto column_of = [&](std::size_t i) { return first + static_cast<int>(i); };

  std::string line;
  print_cell(screen, row, column_of(0), '_');
  for (;;) {
    const Key key = poll_key();
    if (key.empty()) continue;
    if (key.size() == 1 && key[0] == kEnter) break;
    if (key.size() == 1 && key[0] == kBackspace) {
      if (line.empty()) continue;
      print_cell(screen, row, column_of(line.size()), ' ');
      line.pop_back();
      print_cell(screen, row, column_of(line.size()), '_');
    } else if (is_text_key(key) && line.size() < most) {
      print_cell(screen, row, column_of(line.size()), key[0]);
      line += key[0];
      print_cell(screen, row, column_of(line.size()), '_');
    }
  }
  print_cell(screen, row, column_of(line.size()), ' ');
  screen.move_text_cursor(row, 1);
  screen.print_text("", true);
  return line;
}

}  // namespace vx
