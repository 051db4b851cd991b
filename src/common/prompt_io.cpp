/*
 * Gives the console and screenless prompt interfaces their key reading and default colours. On the
 * console, getKey and waitAnyKey both go through pollKey, which draws the screen before it looks
 * for a key, so text written just before a question is visible during the wait.
 */
#include "common/prompt_io.h"

#include "platform/keys.h"

namespace tavo {

int ConsolePromptIo::pollKey() {
  console_.present(screen_);
  KeyWord w = console_.pollKey();
  return w == 0 ? 0 : keyCode(w);
}

int ConsolePromptIo::getKey() {
  // A key whose code is 0 counts as no key, so the wait goes on and 0 is not returned.
  int k;
  while ((k = pollKey()) == 0) console_.waitForInput(100);
  return k;
}

int ConsolePromptIo::waitAnyKey() {
  return getKey();
}

void PromptIo::pleaseWait() {
  writeAt(screen(), 25, 69, monochrome() ? 0x8F : 0x84, " Please Wait");
}

namespace {

// Attribute of colour scheme entry 1-17 of the default colour or monochrome scheme.
uint8_t defaultSchemeColour(int entry, bool monochrome) {
  static constexpr uint8_t kColour[17] = {0x1F, 0x02, 0x4F, 0x0E, 0x1E, 0x0D, 0x1F, 0x84, 0x1E,
                                          0x0E, 0x06, 0x0E, 0x0B, 0x0C, 0x0E, 0x03, 0x07};
  static constexpr uint8_t kMono[17] = {0x70, 0x07, 0x0F, 0x0F, 0x70, 0x0F, 0x70, 0x8F, 0x70,
                                        0x07, 0x0F, 0x0F, 0x07, 0x70, 0x0F, 0x07, 0x0F};
  // Entries count from 1, so entry 17 is element 16.
  if (entry < 1 || entry > 17) return 0x07;
  return monochrome ? kMono[entry - 1] : kColour[entry - 1];
}

}  // namespace

uint8_t ConsolePromptIo::colour(int entry) {
  return defaultSchemeColour(entry, !console_.hasColour());
}

uint8_t ScreenlessPromptIo::colour(int entry) {
  return defaultSchemeColour(entry, false);
}

}  // namespace tavo
