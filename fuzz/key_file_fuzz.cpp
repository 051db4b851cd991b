// Fuzz target: playing back a key file (file 252, 30-byte records). Byte 1
// of the input sets looping, the extra delay and whether the two bottom-line
// prompts take part; the rest is the key file.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  fuzz::writeFile("DEMO.DMO", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  fuzz::FuzzConsole console;
  fuzz::SteppingClock clock;
  Context ctx(console, clock);
  ctx.config.playback = true;
  ctx.config.playLoop = data[0] & 1;
  ctx.config.playDelay = ((data[0] >> 1) & 7) * 0.5;
  const bool prompts = data[0] & 0x10;
  try {
    ctx.files.open(kKeyFileNumber, "DEMO.DMO", FileMode::Random, kKeyRecordLength, Share::Shared);
    keyFileOpened(ctx);
    for (int i = 0; i < 200 && ctx.config.playback; ++i) {
      if (prompts && i % 7 == 3)
        (void)KBF1F10(ctx);
      else if (prompts && i % 7 == 5)
        KBANYKEY(ctx);
      else
        (void)KBHIT(ctx);
    }
  } catch (const fuzz::NoMoreKeys&) {
  }
  keyFileClosed(ctx);
  ctx.files.closeAll();
  return 0;
}
