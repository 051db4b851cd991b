// The text screen: 25 rows of 80 cells, each a code page 437 character and an
// attribute byte, plus the cursor. This is the program's "text memory": the
// toolkit writes into it directly and a console backend shows it.
//
// Attribute byte: foreground in bits 0-3, background in bits 4-6, blink in
// bit 7, colours in the PC order (0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms).
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace tavo {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenCells = kScreenRows * kScreenCols;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct TextScreen {
  std::array<Cell, kScreenCells> cells{};
  // Cursor position, 1-based.
  int cursorRow = 1;
  int cursorCol = 1;
  // Cursor shape as PC scan lines: start 14 with end 0 (start above end) hides it;
  // a start in the lower half (6 of 7 on colour, 12 of 13 on monochrome) is the
  // underline; a start near the top is the block.
  int cursorStart = 6;
  int cursorEnd = 7;

  // Cells by 1-based row and column.
  Cell& at(int row, int col) {
    assert(row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols);
    return cells[(row - 1) * kScreenCols + (col - 1)];
  }
  const Cell& at(int row, int col) const {
    assert(row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols);
    return cells[(row - 1) * kScreenCols + (col - 1)];
  }
  bool cursorHidden() const { return cursorStart > cursorEnd; }
};

// The one clipping cell writer: the characters of text from (row, column) on
// with the attribute, within that one row. Cells outside the screen (a row
// that is not on it, columns before 1 or past 80) are not written; the cursor
// does not move. WRITEAT (toolkit/video.h) is the system's own writer, which
// runs on into the next row like text memory.
inline void writeAt(TextScreen& screen, int row, int col, uint8_t attr, std::string_view text) {
  if (row < 1 || row > kScreenRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1) continue;
    if (c > kScreenCols) break;
    screen.at(row, c) = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

}  // namespace tavo
