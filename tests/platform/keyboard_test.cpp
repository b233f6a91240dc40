#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"

namespace vx {
namespace {

using test::FakeHost;
using test::KeysUsedUp;

const Key kLeft = std::string("\0K", 2);

class KeyboardTest : public testing::Test {
 protected:
  // The characters of a text row from the given column, as the text shadow holds them.
  std::string row_text(int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += static_cast<char>(screen.text_at(row, c));
    return text;
  }

  FakeHost host;
  Keyboard keyboard{host};
  Screen screen;
};

TEST_F(KeyboardTest, PollKeyNeverWaits) {
  host.keys = {"a", kLeft};
  EXPECT_EQ(keyboard.poll_key(), "a");
  EXPECT_EQ(keyboard.poll_key(), kLeft);
  EXPECT_EQ(host.idles, 0);
  EXPECT_EQ(keyboard.poll_key(), "");
  EXPECT_EQ(host.idles, 1);  // an empty read gives the host its idle moment
}

TEST_F(KeyboardTest, PollLastJudgesByTheLastCharacter) {
  host.keys = {kLeft, "\r"};
  EXPECT_EQ(keyboard.poll_last(), 'K');
  EXPECT_EQ(keyboard.poll_last(), kEnter);
  EXPECT_EQ(keyboard.poll_last(), '\0');
}

TEST_F(KeyboardTest, ReadLineEchoesAndEndsOnTheNextRow) {
  screen.set_text_colour(14);
  screen.move_text_cursor(5, 10);
  host.type("Ana\r");
  EXPECT_EQ(keyboard.read_line(screen, 20), "Ana");
  EXPECT_EQ(row_text(5, 10, 3), "Ana");
  EXPECT_EQ(screen.text_at(5, 13), ' ');  // the cursor is gone
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_column(), 1);

  // The echo is drawn in the text colour.
  bool has_text_colour = false;
  for (int y = 64; y < 80; ++y) {
    for (int x = 72; x < 80; ++x) has_text_colour |= screen.pixel_at(x, y) == 14;
  }
  EXPECT_TRUE(has_text_colour);
}

TEST_F(KeyboardTest, ReadLineShowsItsCursorWhileWaiting) {
  screen.move_text_cursor(3, 1);
  host.type("Ab");
  EXPECT_THROW(keyboard.read_line(screen, 20), KeysUsedUp);
  EXPECT_EQ(row_text(3, 1, 3), "Ab_");
}

TEST_F(KeyboardTest, BackspaceRemovesTheLastCharacterAndItsEcho) {
  screen.move_text_cursor(2, 1);
  host.type("\bAbcd\b\b\r");  // a backspace on an empty line does nothing
  EXPECT_EQ(keyboard.read_line(screen, 20), "Ab");
  EXPECT_EQ(row_text(2, 1, 4), "Ab  ");
}

TEST_F(KeyboardTest, OnlyTextKeysAreKept) {
  screen.move_text_cursor(1, 1);
  host.keys = {"\x1b", "\t", "\x01", kLeft, "", "\x87", "\xff", "~", " ", "\r"};
  EXPECT_EQ(keyboard.read_line(screen, 20), "\x87\xff~ ");
}

TEST_F(KeyboardTest, KeepsAtMostMaxChars) {
  screen.move_text_cursor(1, 1);
  host.type("abcdef\bz\r");
  EXPECT_EQ(keyboard.read_line(screen, 3), "abz");
  EXPECT_EQ(row_text(1, 1, 4), "abz ");
  EXPECT_EQ(screen.text_at(1, 5), 0);  // never touched
}

TEST_F(KeyboardTest, NothingIsWrittenPastTheLastColumn) {
  screen.move_text_cursor(4, 78);
  host.type("abcdef\r");
  EXPECT_EQ(keyboard.read_line(screen, 10), "abc");
  EXPECT_EQ(row_text(4, 78, 3), "abc");
  EXPECT_EQ(screen.text_at(5, 1), 0);
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// A source that swaps the player's "a" for "b" and an observer that notes every outcome: the
// observer sees what the source made of the read, and read_line sees it too.
TEST_F(KeyboardTest, SourceAndObserverSitBetweenTheQueueAndTheGame) {
  struct Swap : KeySource {
    Key read(Keyboard& k) override {
      Key key = k.read_player();
      return key == "a" ? "b" : key;
    }
  } swap;
  struct Log : KeyObserver {
    std::vector<Key> seen;
    void key_read(const Key& key) override { seen.push_back(key); }
  } log;
  keyboard.set_source(&swap);
  keyboard.set_observer(&log);
  host.keys = {"a", "c", std::string(1, kEnter)};
  EXPECT_EQ(keyboard.read_line(screen, 10), "bc");
  EXPECT_EQ(log.seen, (std::vector<Key>{"b", "c", std::string(1, kEnter)}));
}

}  // namespace
}  // namespace vx
