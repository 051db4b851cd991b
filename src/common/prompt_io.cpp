#include "common/prompt_io.h"

#include "platform/keys.h"

namespace tavo {

int ConsolePromptIo::pollKey() {
  console_.present(screen_);
  KeyWord w = console_.pollKey();
  return w == 0 ? 0 : keyCode(w);
}

int ConsolePromptIo::getKey() {
  int k;
  while ((k = pollKey()) == 0) console_.waitForInput(100);
  return k;
}

int ConsolePromptIo::waitAnyKey() {
  return getKey();
}

uint8_t ConsolePromptIo::colour(int entry) {
  static constexpr uint8_t kColour[17] = {0x1F, 0x02, 0x4F, 0x0E, 0x1E, 0x0D, 0x1F, 0x84, 0x1E,
                                          0x0E, 0x06, 0x0E, 0x0B, 0x0C, 0x0E, 0x03, 0x07};
  static constexpr uint8_t kMono[17] = {0x70, 0x07, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x8F, 0x70,
                                        0x07, 0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x0F};
  if (entry < 1 || entry > 17) return 0x07;
  return console_.hasColour() ? kColour[entry - 1] : kMono[entry - 1];
}

}  // namespace tavo
