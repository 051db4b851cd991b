// Fuzz target: the screen source reader of the screen tool. A source either
// gives screens or one SourceError naming where it went wrong; screens read
// must encode into streams that paint them again, both as the screen tool
// reads them and as the programs paint them over a screen already shown.
#include <cstdint>
#include <string>

#include "../tools/scrtool/screen_source.cpp"
#include "../tools/scrtool/screen_stream.cpp"
#include "fuzz_support.h"
#include "platform/screen.h"
#include "toolkit/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<scr::SourceScreen> screens;
  try {
    screens = scr::parseScreenSource(text, "fuzz.scr");
  } catch (const scr::SourceError&) {
    return 0;
  }
  for (const scr::SourceScreen& s : screens) {
    // The reader refuses cells that would be stored as transparent.
    for (const scr::ScreenCell& c : s.cells)
      if (c.painted && !scr::paintable(c))
        fuzz::fail("screen " + s.name + " paints a cell that cannot be stored");
    std::vector<uint8_t> stream = scr::encodeScreen(s.cells);
    scr::ScreenCells again = scr::decodeScreen(stream);
    if (again != s.cells) fuzz::fail("screen " + s.name + " does not paint again from its stream");

    std::array<Cell, kScreenCells> shown;
    for (int i = 0; i < kScreenCells; ++i)
      shown[static_cast<size_t>(i)] = Cell{static_cast<uint8_t>('a' + i % 26), 0x02};
    const std::array<Cell, kScreenCells> before = shown;
    tavo::decodeScreen(stream, 0, shown, false);
    for (size_t i = 0; i < shown.size(); ++i) {
      const scr::ScreenCell& c = s.cells[i];
      Cell expected = c.painted ? Cell{c.ch, c.attr} : before[i];
      if (!(shown[i] == expected))
        fuzz::fail("screen " + s.name + ": the program paints cell " + std::to_string(i) + " otherwise");
    }
  }
  return 0;
}
