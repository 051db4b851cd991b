// Screen files and the help library as bytes.
//
// A screen is 2000 cells (row-major from row 1, column 1), each either painted
// (a code page 437 character and an attribute) or transparent (keeps what is
// on the screen). It is stored as a stream of 16-bit little-endian words: a
// cell word (character low, attribute high), a run (0xnnFF followed by one
// cell word repeated nn times), the transparent cell 0x0701, and the end word
// 0xFFFF. The help library is one file of 16-byte records: a header holding
// the entry count in bytes 13-16, a directory of (12-byte upper-case name,
// 1-based byte position of its stream), then the streams.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/screen_file.h"

namespace tavo::scr {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kCells = kRows * kCols;

// The stream's marker words are the programs' own (toolkit/screen_file.h).
constexpr uint16_t kEndWord = kScreenEndWord;

struct ScreenCell {
  bool painted = false;
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

using ScreenCells = std::array<ScreenCell, kCells>;

// The word stream of a screen, end word included. Runs of three or more equal
// words become run pairs; trailing transparent cells are left to the end word.
// A painted cell with character 0xFF is always written as a run of one, since
// its cell word would otherwise read as a run marker. A painted cell with the
// transparent cell's own value (character 0x01, attribute 0x07) cannot be
// stored: the caller must reject it first (see paintable()).
std::vector<uint8_t> encodeScreen(const ScreenCells& cells);

// True when the cell can be stored as painted.
inline bool paintable(const ScreenCell& c) {
  return !(c.ch == 0x01 && c.attr == 0x07);
}

// Decodes a stream starting at byte offset `start` of `bytes` the way the
// programs paint it: stops at the end word, at the 2000th cell or at the end of
// the bytes, whichever comes first.
ScreenCells decodeScreen(const std::vector<uint8_t>& bytes, size_t start = 0);

struct LibraryEntry {
  std::string name;  // as given; stored upper-cased, cut or padded to 12
  std::vector<uint8_t> stream;
};

// The bytes of a help library holding the entries in the order given.
std::vector<uint8_t> buildLibrary(const std::vector<LibraryEntry>& entries);

struct LibraryDirectoryEntry {
  std::string name;  // 12 bytes, blank-padded
  int32_t position;  // 1-based byte position of the stream
};

// The directory of a help library; nullopt when the header is missing or
// names more entries than the file holds.
std::optional<std::vector<LibraryDirectoryEntry>> readLibraryDirectory(const std::vector<uint8_t>& bytes);

// The 12-byte directory key of a screen name: upper case, cut at a NUL,
// blank-padded or cut to 12.
std::string libraryKey(const std::string& name);

}  // namespace tavo::scr
