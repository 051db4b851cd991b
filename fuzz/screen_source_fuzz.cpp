// Fuzz target: the screen source reader of the screen tool. A source either
// gives screens or one SourceError naming where it went wrong; screens read
// must encode into streams that paint them again.
#include <cstdint>
#include <string>

#include "../tools/scrtool/screen_source.cpp"
#include "../tools/scrtool/screen_stream.cpp"
#include "fuzz_support.h"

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
    bool storable = true;
    for (const scr::ScreenCell& c : s.cells) storable = storable && (!c.painted || scr::paintable(c));
    if (!storable) continue;
    scr::ScreenCells again = scr::decodeScreen(scr::encodeScreen(s.cells));
    if (again != s.cells) fuzz::fail("screen " + s.name + " does not paint again from its stream");
  }
  return 0;
}
