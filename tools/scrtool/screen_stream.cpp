#include "screen_stream.h"

#include <array>
#include <span>

#include "common/record_layout.h"
#include "platform/text.h"
#include "toolkit/help_layout.h"
#include "toolkit/screen_file.h"

namespace tavo::scr {

std::vector<uint8_t> encodeScreen(const ScreenCells& cells) {
  // The programs' own encoder writes the stream; trailing transparent cells
  // are left to the end word.
  size_t used = kCells;
  while (used > 0 && !cells[used - 1].painted) --used;
  std::array<Cell, kCells> painted{};
  std::array<bool, kCells> transparent{};
  for (size_t i = 0; i < used; ++i) {
    painted[i] = Cell{cells[i].ch, cells[i].attr};
    transparent[i] = !cells[i].painted;
  }
  return tavo::encodeScreen(std::span(painted).first(used), std::span(transparent).first(used));
}

ScreenCells decodeScreen(const std::vector<uint8_t>& bytes, size_t start) {
  // Decoded by the programs' own decoder onto cells that all hold the
  // transparent cell's value: a painted cell can never hold it (that word
  // means "skip"), so a cell that still does was not painted.
  std::array<Cell, kScreenCells> screen;
  screen.fill(Cell{0x01, 0x07});
  tavo::decodeScreen(bytes, start, screen, false);
  ScreenCells cells{};
  for (int i = 0; i < kCells; ++i)
    if (screen[i] != Cell{0x01, 0x07}) cells[i] = ScreenCell{true, screen[i].ch, screen[i].attr};
  return cells;
}

std::string libraryKey(const std::string& name) {
  std::string key;
  for (char c : name) {
    if (c == '\0') break;
    key += upperChar(c);
  }
  key.resize(12, ' ');
  return key;
}

namespace {

namespace layout = help_library;
constexpr size_t kRecord = layout::kRecordLength;

// Record r (1-based) of a library's bytes.
std::span<uint8_t> libraryRecord(std::vector<uint8_t>& bytes, size_t r) {
  return std::span<uint8_t>(bytes).subspan((r - 1) * kRecord, kRecord);
}
std::span<const uint8_t> libraryRecord(const std::vector<uint8_t>& bytes, size_t r) {
  return std::span<const uint8_t>(bytes).subspan((r - 1) * kRecord, kRecord);
}

}  // namespace

std::vector<uint8_t> buildLibrary(const std::vector<LibraryEntry>& entries) {
  const size_t n = entries.size();
  std::vector<uint8_t> out(kRecord * (n + 1), ' ');
  RecordWriter(libraryRecord(out, layout::header::kRecord))
      .longInteger(layout::header::entryCount, static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    RecordWriter rec(libraryRecord(out, layout::entry::kFirstRecord + i));
    rec.text(layout::entry::name, libraryKey(entries[i].name));
    rec.longInteger(layout::entry::position, static_cast<int32_t>(out.size() + 1));
    out.insert(out.end(), entries[i].stream.begin(), entries[i].stream.end());
  }
  return out;
}

std::optional<std::vector<LibraryDirectoryEntry>> readLibraryDirectory(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kRecord) return std::nullopt;
  int32_t n =
      RecordReader(libraryRecord(bytes, layout::header::kRecord)).longInteger(layout::header::entryCount);
  if (n < 0 || (static_cast<uint64_t>(n) + 1) * kRecord > bytes.size()) return std::nullopt;
  std::vector<LibraryDirectoryEntry> dir;
  for (int32_t i = 0; i < n; ++i) {
    const RecordReader rec(libraryRecord(bytes, layout::entry::kFirstRecord + static_cast<size_t>(i)));
    dir.push_back({rec.text(layout::entry::name), rec.longInteger(layout::entry::position)});
  }
  return dir;
}

}  // namespace tavo::scr
