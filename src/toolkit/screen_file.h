// Screen files: the word stream that paints a pre-drawn screen cell by cell
// from row 1 column 1 in row-major order, kept in the help library or in a
// file of its own.
//
// Each 16-bit little-endian word is a cell (low byte character, high byte
// attribute), except 0xFFFF (end of the screen) and 0xnnFF with nn 0x01-0xFE
// (the following cell word repeated nn times). The cell word 0x0701 is
// transparent: the cell keeps what the screen shows. Pure functions over
// bytes and cells; reading the file is the help library's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace tavo {

constexpr uint16_t kScreenEndWord = 0xFFFF;
constexpr uint16_t kTransparentWord = 0x0701;

// Attribute of a screen cell on the monochrome scheme: attributes 0x10-0x7F
// (a coloured background) become reverse video 0x70, all others normal 0x07.
constexpr uint8_t monochromeAttr(uint8_t attr) {
  return attr >= 0x10 && attr <= 0x7F ? 0x70 : 0x07;
}

// Paints a stream into the cells as it arrives in blocks of any size (the
// help library reads 500 bytes at a time). Stops at the end word, at the
// 2000th cell, or when no more bytes come (a stream cut short paints what it
// holds).
class ScreenDecoder {
 public:
  ScreenDecoder(std::array<Cell, kScreenCells>& cells, bool monochrome) : cells_(cells), mono_(monochrome) {}
  // Feeds the next bytes; answers false once painting has ended.
  bool feed(std::span<const uint8_t> bytes);
  bool done() const { return done_; }
  // Cells passed so far (painted or skipped as transparent).
  int cellsPassed() const { return next_; }

 private:
  void word(uint16_t w);
  void paint(uint16_t cellWord, int count);

  std::array<Cell, kScreenCells>& cells_;
  bool mono_;
  bool done_ = false;
  int next_ = 0;      // next cell, 0-based
  int run_ = 0;       // > 0: the next word is repeated this often
  int pending_ = -1;  // first byte of a word split between blocks
};

// Paints a whole stream held in memory, starting at a byte offset.
void decodeScreen(std::span<const uint8_t> bytes, size_t start, std::array<Cell, kScreenCells>& cells,
                  bool monochrome);

// The stream for a screen: equal neighbouring cells become runs, cells marked
// transparent (or holding character 0x01 with attribute 0x07) are skipped on
// loading, and the end word closes the stream. transparent may be empty.
std::vector<uint8_t> encodeScreen(std::span<const Cell> cells, std::span<const bool> transparent = {});

}  // namespace tavo
