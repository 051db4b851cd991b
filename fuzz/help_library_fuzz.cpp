// Fuzz target: the help library (HELPINIT) and painting its screens
// (LOADSCREEN), with a screen file of its own beside it. The input is the
// library, then optionally the screen file X.OUT and a third part that makes
// the screen files come first.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  fuzz::enterPrivateFolder();
  std::vector<std::string> parts = fuzz::splitParts(data, size, 3);
  const bool filesFirst = !parts[2].empty();
  fuzz::writeFile("TAVO.HLP", parts[0]);
  if (parts[1].empty())
    fuzz::removeFile("X.OUT");
  else
    fuzz::writeFile("X.OUT", parts[1]);

  fuzz::FuzzConsole console;
  fuzz::SteppingClock clock;
  Context ctx(console, clock);
  // The missing-help warning waits for a key; the warning counts as shown.
  ctx.help.warningShown = true;
  try {
    HELPINIT(ctx, "TAVO.HLP", filesFirst ? -14 : 14);
    std::vector<std::string> names = ctx.help.names;
    if (names.size() > 64) names.resize(64);
    for (const std::string& name : names) LOADSCREEN(ctx, name);
    LOADSCREEN(ctx, "X.OUT");
    LOADSCREEN(ctx, "NONE.OUT");
  } catch (const fuzz::NoMoreKeys&) {
  }
  ctx.files.closeAll();
  return 0;
}
