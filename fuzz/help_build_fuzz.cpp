// Fuzz target: help libraries as the screen tool builds them, read by the
// programs. Each part of the input is one entry, its name up to the first
// ':' and its word stream after it. HELPINIT must list every entry with a
// name, and LOADSCREEN must paint each as the stream at its position paints
// it on the colour scheme in use.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../tools/scrtool/screen_stream.cpp"
#include "fuzz_support.h"
#include "platform/screen.h"
#include "toolkit/colours.h"
#include "toolkit/context.h"
#include "toolkit/help.h"
#include "toolkit/screen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  fuzz::enterPrivateFolder();
  std::vector<scr::LibraryEntry> entries;
  for (const std::string& part : fuzz::splitParts(data, size, 8)) {
    size_t colon = part.find(':');
    if (colon == std::string::npos || colon > 20) continue;
    entries.push_back({part.substr(0, colon), std::vector<uint8_t>(part.begin() + colon + 1, part.end())});
  }
  std::vector<uint8_t> library = scr::buildLibrary(entries);
  fuzz::writeFile("TAVO.HLP",
                  std::string_view(reinterpret_cast<const char*>(library.data()), library.size()));
  auto directory = scr::readLibraryDirectory(library);
  if (!directory || directory->size() != entries.size())
    fuzz::fail("the screen tool cannot read its own library");

  fuzz::FuzzConsole console;
  fuzz::SteppingClock clock;
  Context ctx(console, clock);
  ctx.help.warningShown = true;
  // An input of odd length runs on the monochrome scheme.
  const bool mono = size % 2 == 1;
  if (mono)
    MONOSCHEME(ctx);
  else
    COLORSCHEME(ctx);
  try {
    HELPINIT(ctx, "TAVO.HLP", 14);
    std::vector<std::string> seen;
    for (const scr::LibraryDirectoryEntry& e : *directory) {
      if (e.name.find_first_not_of(' ') == std::string::npos) continue;
      bool listed = false;
      for (const std::string& n : ctx.help.names) listed = listed || n == e.name;
      if (!listed) fuzz::fail("HELPINIT leaves out the entry " + e.name);
      bool first = true;
      for (const std::string& n : seen) first = first && n != e.name;
      seen.push_back(e.name);
      // A NUL ends a name given to LOADSCREEN; the library keys are cut there too.
      if (!first || e.name.find('\0') != std::string::npos) continue;

      std::array<Cell, kScreenCells> expected;
      for (int i = 0; i < kScreenCells; ++i)
        expected[static_cast<size_t>(i)] = Cell{static_cast<uint8_t>('a' + i % 26), 0x02};
      ctx.screen.cells = expected;
      tavo::decodeScreen(library, static_cast<size_t>(e.position - 1), expected, mono);
      if (!LOADSCREEN(ctx, e.name)) fuzz::fail("LOADSCREEN does not find the entry " + e.name);
      if (ctx.screen.cells != expected) fuzz::fail("LOADSCREEN paints the entry " + e.name + " otherwise");
    }
  } catch (const fuzz::NoMoreKeys&) {
  }
  ctx.files.closeAll();
  return 0;
}
