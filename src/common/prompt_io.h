// The screen and keys that the common services (file opening, printer
// question, disk sort) use for their one-line questions, progress rows and the
// fatal-error screen.
//
// The services sit below the toolkit, so they reach the toolkit's key reading
// and colour scheme only through this interface, which the program installs:
// toolkit/startup.h has the one that goes through GETKEY, KBHIT and the colour
// scheme of the running program. ConsolePromptIo here reads keys straight
// from a Console and uses the default colour scheme, for tests and tools;
// ScreenlessPromptIo has no terminal at all, for tools and batch work.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/screen.h"

namespace tavo {

class PromptIo {
 public:
  virtual ~PromptIo() = default;
  virtual TextScreen& screen() = 0;
  // Waits for one key and returns its key code (the character code, or the
  // negative scan code of an extended key; 0 when a shared service key was
  // handled and nothing is to be done).
  virtual int getKey() = 0;
  // Non-blocking: the key code of a waiting key, or 0 when none waits.
  virtual int pollKey() = 0;
  // Waits for any key through the plain key polling (no shared service keys).
  virtual int waitAnyKey() = 0;
  // Shows the screen as it is now (progress rows while no key is read).
  virtual void present() = 0;
  virtual void errorBeep() = 0;
  // Attribute of colour scheme entry 1-17 of the running program.
  virtual uint8_t colour(int entry) = 0;
  // True when the display is monochrome.
  virtual bool monochrome() = 0;
  // The " Please Wait" note at the right end of row 25 (column 69) in the
  // message attribute: blinking red on black, or blinking bright on black
  // when monochrome. The program's own interface keeps the attribute its
  // start-up chose.
  virtual void pleaseWait();
};

// The services write their rows with writeAt (platform/screen.h).

// Keys from a Console, colours from the default colour scheme.
class ConsolePromptIo : public PromptIo {
 public:
  ConsolePromptIo(TextScreen& screen, Console& console) : screen_(screen), console_(console) {}
  TextScreen& screen() override { return screen_; }
  int getKey() override;
  int pollKey() override;
  int waitAnyKey() override;
  void present() override { console_.present(screen_); }
  void errorBeep() override { console_.beep(); }
  uint8_t colour(int entry) override;
  bool monochrome() override { return !console_.hasColour(); }

 private:
  TextScreen& screen_;
  Console& console_;
};

// No terminal: a tool, a batch run or a test that works on the files alone.
// Notes and messages go to a screen of its own, which nobody sees unless the
// caller shows it (a tool may print its rows 24 and 25); every question is
// answered No (so a file error gives up instead of waiting: OPENFILE ends
// with ProgramEnd), a key waited for is Enter, and no key is ever waiting.
class ScreenlessPromptIo : public PromptIo {
 public:
  TextScreen& screen() override { return screen_; }
  int getKey() override { return 'N'; }
  int pollKey() override { return 0; }
  int waitAnyKey() override { return 13; }
  void present() override {}
  void errorBeep() override { ++beeps_; }
  uint8_t colour(int entry) override;
  bool monochrome() override { return false; }
  int beeps() const { return beeps_; }

 private:
  TextScreen screen_;
  int beeps_ = 0;
};

}  // namespace tavo
