// Fuzz target: the screen word stream, as the help library paints it (in
// blocks) and as the screen tool reads it. Byte 1 of the input chooses the
// block size and the colour scheme; the rest is the stream. Painting in
// blocks must give what painting the whole stream gives, and in colour a
// painted screen must encode into a stream that paints it again.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "../tools/scrtool/screen_stream.cpp"
#include "fuzz_support.h"
#include "platform/screen.h"
#include "toolkit/screen_file.h"

namespace {

using Cells = std::array<tavo::Cell, tavo::kScreenCells>;

// A screen with no transparent-looking cell, so that what a stream leaves
// alone stays recognisable.
Cells patterned() {
  Cells c;
  for (int i = 0; i < tavo::kScreenCells; ++i)
    c[static_cast<size_t>(i)] = tavo::Cell{static_cast<uint8_t>('a' + i % 26), 0x02};
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  if (size < 1) return 0;
  const bool mono = data[0] & 0x80;
  const size_t block = (data[0] & 0x7F) + 1;
  std::span<const uint8_t> stream(data + 1, size - 1);

  Cells whole = patterned();
  decodeScreen(stream, 0, whole, mono);

  Cells blocks = patterned();
  ScreenDecoder decoder(blocks, mono);
  for (size_t at = 0; at < stream.size(); at += block) {
    if (!decoder.feed(stream.subspan(at, std::min(block, stream.size() - at)))) break;
  }
  if (blocks != whole) fuzz::fail("painting in blocks differs from painting the whole stream");
  if (decoder.cellsPassed() < 0 || decoder.cellsPassed() > kScreenCells)
    fuzz::fail("cells passed out of range");

  // A start offset anywhere, also past the end.
  Cells offset = patterned();
  decodeScreen(stream, data[0] * 3u, offset, mono);

  if (!mono) {
    std::vector<uint8_t> encoded = encodeScreen(whole);
    Cells again = patterned();
    decodeScreen(encoded, 0, again, false);
    if (again != whole) fuzz::fail("an encoded screen does not paint the same cells");
    // The screen tool reads the programs' stream as the same painted cells.
    scr::ScreenCells tool = scr::decodeScreen(encoded);
    for (size_t i = 0; i < tool.size(); ++i)
      if (!tool[i].painted || tool[i].ch != whole[i].ch || tool[i].attr != whole[i].attr)
        fuzz::fail("the screen tool reads cell " + std::to_string(i) + " of an encoded screen otherwise");
  }

  // The screen tool's reader of the same stream and of a library directory.
  std::vector<uint8_t> bytes(stream.begin(), stream.end());
  (void)scr::decodeScreen(bytes, data[0]);
  (void)scr::readLibraryDirectory(bytes);
  return 0;
}
