// The letter chooser a player with only a pad types a name with: a grid of the characters a name
// can hold, drawn over the presented image, never into the game's screen. It types the keys a
// keyboard would: a character, Backspace.
#pragma once

#include <string>

#include "core/state.h"
#include "host/host.h"
#include "host/pad_input.h"

namespace vx {

class NameChooser {
 public:
  static constexpr int kColumns = 12;

  // A to Z, 0 to 9, then the space, the accented capitals code page 437 holds, and Backspace.
  NameChooser();

  // Back to the first cell, A.
  void reset() { selected_ = 0; }
  // One step in a direction; left and right wrap round their row, up and down round the rows.
  void move(PadButton direction);
  // The key of the cell chosen: its character, or Backspace.
  Key chosen() const { return Key(1, cells_[static_cast<std::size_t>(selected_)]); }

  int selected() const { return selected_; }
  // The cells row by row, a code page 437 byte each; Backspace is kBackspace.
  const std::string& cells() const { return cells_; }
  // The cell that types the key, or -1.
  int cell_of(char c) const;

  // The chooser under the side's name, in the side's colour, over a clear picture.
  void draw(Overlay& overlay, Side side) const;

 private:
  int rows() const;
  int row_length(int row) const;

  std::string cells_;
  int selected_ = 0;
};

}  // namespace vx
