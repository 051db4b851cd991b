// Fuzz target: playing back a key file (file 252, 30-byte records); the
// keys played must be the recorded ones. Byte 1
// of the input sets looping, the extra delay and whether the two bottom-line
// prompts take part; the rest is the key file.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_numbers.h"
#include "fuzz_support.h"
#include "toolkit/context.h"
#include "toolkit/getkey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavo;
  if (size < 1) return 0;
  fuzz::enterPrivateFolder();
  fuzz::writeFile("DEMO.DMO", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  // Playback polls the keyboard for Ctrl-End while it waits out each pause.
  fuzz::FuzzConsole console(20000);
  fuzz::SteppingClock clock;
  Context ctx(console, clock);
  ctx.config.playback = true;
  ctx.config.playLoop = data[0] & 1;
  ctx.config.playDelay = ((data[0] >> 1) & 7) * 0.5;
  const bool prompts = data[0] & 0x10;
  try {
    ctx.files.open(file_number::kKeyFile, "DEMO.DMO", FileMode::Random, kKeyRecordLength, Share::Shared);
    keyFileOpened(ctx);
    // Without the prompts, the whole records are played as they stand, in order.
    const size_t records = (size - 1) / kKeyRecordLength;
    for (int i = 0; i < 200 && ctx.config.playback; ++i) {
      if (prompts && i % 7 == 3) {
        (void)KBF1F10(ctx);
      } else if (prompts && i % 7 == 5) {
        KBANYKEY(ctx);
      } else {
        const bool playing = ctx.config.playback;
        KeyWord w = KBHIT(ctx);
        // Looping repeats records 1 ... N-1 (a file of one record plays once).
        size_t expected = static_cast<size_t>(i);
        if (ctx.config.playLoop && records > 1) expected %= records - 1;
        if (!prompts && playing && expected < records) {
          const RecordReader rec(
              std::span<const uint8_t>(data + 1 + expected * kKeyRecordLength, kKeyRecordLength));
          const KeyWord recorded = rec.word(key_file::keyWord);
          if (w != recorded)
            fuzz::fail("key " + std::to_string(i + 1) + " played as " + std::to_string(w) + ", recorded " +
                       std::to_string(recorded));
        }
      }
    }
  } catch (const fuzz::NoMoreKeys&) {
  }
  keyFileClosed(ctx);
  ctx.files.closeAll();
  return 0;
}
