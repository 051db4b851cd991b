// The console: the only thing that talks to the terminal.
//
// A backend shows the text screen and delivers key words. Two backends stand
// behind this interface: the terminal backend (raw termios, ANSI output of the
// changed cells, table-driven key decoding) and the headless backend for tests
// (key words from a queue, cells read back as text).
#pragma once

#include "platform/keys.h"
#include "platform/screen.h"

namespace tavo {

class Console {
 public:
  virtual ~Console() = default;

  // Brings what the user sees up to date with the text screen (cells, cursor
  // position and shape). Cheap when nothing changed.
  virtual void present(const TextScreen& screen) = 0;

  // Non-blocking: removes and returns the next key word, or 0 when none waits.
  virtual KeyWord pollKey() = 0;

  // Waits up to timeoutMs for input to arrive (returns at once when a key is
  // already waiting), so that polling loops need not spin.
  virtual void waitForInput(int timeoutMs) = 0;

  // The warning beep (the terminal bell).
  virtual void beep() = 0;

  // True when the display shows colours (the colour scheme applies), false for
  // a monochrome display.
  virtual bool hasColour() const = 0;
  // Forces the display to monochrome (the MONO switch) or back to colour;
  // hasColour() reports the setting from then on. Backends that cannot
  // change keep what they have.
  virtual void setColour(bool /*colour*/) {}

  // Gives the terminal back to the user (DOS command prompt, sibling program)
  // and takes it again afterwards, repainting the whole screen.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

}  // namespace tavo
