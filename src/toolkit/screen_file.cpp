/*
 * Turns a stream of 16-bit words into screen cells and back. Bytes pass from feed, which pairs
 * them into words, to word, which tells run headers and the end word from cells, and on to paint,
 * which writes the cells. The decoder keeps its place between calls, so the blocks of one screen
 * must be fed in order.
 */
#include "toolkit/screen_file.h"

#include <algorithm>

namespace tavo {

bool ScreenDecoder::feed(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) {
    if (done_) break;
    if (pending_ < 0) {
      pending_ = b;
      continue;
    }
    const uint16_t w = static_cast<uint16_t>(pending_ | (b << 8));
    pending_ = -1;
    word(w);
  }
  return !done_;
}

void ScreenDecoder::word(uint16_t w) {
  // The word after a run header is taken as a cell whatever its value, even 0xFFFF, so this test
  // must come before the one for the end word.
  if (run_ > 0) {
    const int n = run_;
    run_ = 0;
    paint(w, n);
    return;
  }
  if (w == kScreenEndWord) {
    done_ = true;
    return;
  }
  // 0xnnFF with nn 0x01-0xFE starts a run; 0x00FF is a cell like any other.
  if ((w & 0xFF) == 0xFF && (w >> 8) != 0) {
    run_ = w >> 8;
    return;
  }
  paint(w, 1);
}

void ScreenDecoder::paint(uint16_t cellWord, int count) {
  // A run is cut at the last cell: with next_ at 1998 and a count of 5, n is 2.
  const int n = std::min(count, kScreenCells - next_);
  if (cellWord != kTransparentWord) {
    const uint8_t ch = static_cast<uint8_t>(cellWord & 0xFF);
    uint8_t attr = static_cast<uint8_t>(cellWord >> 8);
    if (mono_) attr = monochromeAttr(attr);
    std::fill_n(cells_.begin() + next_, n, Cell{ch, attr});
  }
  next_ += n;
  if (next_ >= kScreenCells) done_ = true;
}

void decodeScreen(std::span<const uint8_t> bytes, size_t start, std::array<Cell, kScreenCells>& cells,
                  bool monochrome) {
  if (start >= bytes.size()) return;
  ScreenDecoder d(cells, monochrome);
  d.feed(bytes.subspan(start));
}

namespace {
void putWord(std::vector<uint8_t>& out, uint16_t w) {
  out.push_back(static_cast<uint8_t>(w & 0xFF));
  out.push_back(static_cast<uint8_t>(w >> 8));
}
}  // namespace

std::vector<uint8_t> encodeScreen(std::span<const Cell> cells, std::span<const bool> transparent) {
  const size_t count = std::min(cells.size(), static_cast<size_t>(kScreenCells));
  auto wordAt = [&](size_t i) -> uint16_t {
    if (i < transparent.size() && transparent[i]) return kTransparentWord;
    return static_cast<uint16_t>(cells[i].ch | (cells[i].attr << 8));
  };
  std::vector<uint8_t> out;
  for (size_t i = 0; i < count;) {
    const uint16_t w = wordAt(i);
    // A run stops at 0xFE cells because 0xFF in the high byte would make its header the end word;
    // 300 equal cells become runs of 254 and 46.
    size_t n = 1;
    while (i + n < count && n < 0xFE && wordAt(i + n) == w) ++n;
    // A cell of character 0xFF would read as a run or the end word: it always
    // goes inside a run.
    if (n > 2 || (w & 0xFF) == 0xFF) {
      putWord(out, static_cast<uint16_t>((n << 8) | 0xFF));
      putWord(out, w);
    } else {
      for (size_t k = 0; k < n; ++k) putWord(out, w);
    }
    i += n;
  }
  putWord(out, kScreenEndWord);
  return out;
}

}  // namespace tavo
