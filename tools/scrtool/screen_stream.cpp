#include "screen_stream.h"

#include <cctype>

#include "platform/bytes.h"

namespace tavo::scr {

namespace {

uint16_t cellWord(const ScreenCell& c) {
  if (!c.painted) return kTransparentWord;
  return static_cast<uint16_t>(c.ch | (c.attr << 8));
}

void putWord(std::vector<uint8_t>& out, uint16_t w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
}

}  // namespace

std::vector<uint8_t> encodeScreen(const ScreenCells& cells) {
  int last = kCells - 1;
  while (last >= 0 && !cells[last].painted) --last;

  std::vector<uint8_t> out;
  int i = 0;
  while (i <= last) {
    uint16_t w = cellWord(cells[i]);
    int n = 1;
    while (i + n <= last && n < 0xFE && cellWord(cells[i + n]) == w) ++n;
    bool markerLike = (w & 0xFF) == 0xFF;
    if (n >= 3 || markerLike) {
      putWord(out, static_cast<uint16_t>((n << 8) | 0xFF));
      putWord(out, w);
    } else {
      for (int k = 0; k < n; ++k) putWord(out, w);
    }
    i += n;
  }
  putWord(out, kEndWord);
  return out;
}

ScreenCells decodeScreen(const std::vector<uint8_t>& bytes, size_t start) {
  ScreenCells cells{};
  size_t pos = start;
  int cell = 0;
  auto next = [&](uint16_t& w) {
    if (pos + 2 > bytes.size()) return false;
    w = getUint16(&bytes[pos]);
    pos += 2;
    return true;
  };
  auto paint = [&](uint16_t w) {
    if (w != kTransparentWord)
      cells[cell] = ScreenCell{true, static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    ++cell;
  };
  uint16_t w;
  while (cell < kCells && next(w)) {
    if (w == kEndWord) break;
    if ((w & 0xFF) == 0xFF) {
      int n = w >> 8;
      uint16_t c;
      if (!next(c)) break;
      for (int k = 0; k < n && cell < kCells; ++k) paint(c);
    } else {
      paint(w);
    }
  }
  return cells;
}

std::string libraryKey(const std::string& name) {
  std::string key;
  for (char c : name) {
    if (c == '\0') break;
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  key.resize(12, ' ');
  return key;
}

std::vector<uint8_t> buildLibrary(const std::vector<LibraryEntry>& entries) {
  const size_t n = entries.size();
  std::vector<uint8_t> out(16 * (n + 1), ' ');
  putInt32(&out[12], static_cast<int32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    uint8_t* rec = &out[16 * (i + 1)];
    std::string key = libraryKey(entries[i].name);
    for (int k = 0; k < 12; ++k) rec[k] = static_cast<uint8_t>(key[k]);
    putInt32(rec + 12, static_cast<int32_t>(out.size() + 1));
    out.insert(out.end(), entries[i].stream.begin(), entries[i].stream.end());
  }
  return out;
}

std::optional<std::vector<LibraryDirectoryEntry>> readLibraryDirectory(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 16) return std::nullopt;
  int32_t n = getInt32(&bytes[12]);
  if (n < 0 || static_cast<uint64_t>(n + 1) * 16 > bytes.size()) return std::nullopt;
  std::vector<LibraryDirectoryEntry> dir;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* rec = &bytes[16 * (i + 1)];
    dir.push_back({std::string(reinterpret_cast<const char*>(rec), 12), getInt32(rec + 12)});
  }
  return dir;
}

}  // namespace tavo::scr
