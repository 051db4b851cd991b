// The terminal backend of the console: shows the text screen on the user's
// terminal and reads its keys.
//
// It puts the terminal into raw mode and onto the alternate screen, draws
// through an AnsiWriter (one write per present) and decodes input through a
// KeyDecoder. Whatever way the program ends (normal return, exit(), SIGINT,
// SIGTERM, SIGHUP, a crash by SIGSEGV or SIGABRT) the terminal is given back
// as it was found; suspend() and resume() do the same around a shell or a
// program started in the foreground, leaving the program's last screen on the
// normal screen for what runs there. A resize (SIGWINCH) repaints; while the
// terminal is smaller than 80 x 25 a one-line notice stands in for the
// screen, and keys are read but wait until the screen shows again.
//
// Also from the environment: ESCDELAY (the Esc delay in milliseconds, as
// curses programs read it) and the locale's character set (LC_ALL, LC_CTYPE,
// LANG), which with TERM decides how characters and lines are sent.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "platform/ansi_writer.h"
#include "platform/console.h"
#include "platform/key_decoder.h"

namespace tavo {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal on the file descriptors given (both must be the
  // terminal); term is the value of TERM.
  TerminalConsole(int inFd, int outFd, const std::string& term, bool colour);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void present(const TextScreen& screen) override;
  KeyWord pollKey() override;
  void waitForInput(int timeoutMs) override;
  void beep() override;
  bool hasColour() const override { return colour_; }
  void suspend() override;
  void resume() override;

  // Monochrome output (normal, bold, underline, reverse) instead of colours.
  void setColour(bool colour) override;
  // How long a lone ESC waits for the rest of a key sequence.
  void setEscDelayMs(int ms) { decoder_.setEscDelayMs(ms); }
  int escDelayMs() const { return decoder_.escDelayMs(); }

  // Gives the terminal back now (before a fatal-error exit, for example);
  // later calls and the destructor do nothing more, until resume() takes
  // the terminal again.
  void restore();

 private:
  void enter();
  void readAvailable(int timeoutMs);
  void handleSignals();
  void repaint();
  void writeAll(const std::string& bytes);
  bool tooSmall() const { return rows_ < kScreenRows || cols_ < kScreenCols; }
  void querySize();

  int in_;
  int out_;
  bool colour_;
  bool active_ = false;  // raw mode and alternate screen are on
  termios saved_{};
  AnsiWriter writer_;
  KeyDecoder decoder_;
  TextScreen last_;
  bool haveLast_ = false;
  bool noticeShown_ = false;
  int rows_ = kScreenRows;
  int cols_ = kScreenCols;
  std::string buffer_;
};

// Whether a terminal of this TERM (and COLORTERM) shows colours: known colour
// families and "-color" names say yes, "-mono"/"-m" names and terminals
// without colour capability (by tput colors) say no.
bool terminalHasColour(const std::string& term, const std::string& colorTerm);

// Opens the terminal backend on the process's terminal. Fails with a clear
// message in error (for stderr) when stdin or stdout is not a terminal, or
// TERM is unset or "dumb".
std::unique_ptr<Console> openTerminalConsole(std::string& error);

}  // namespace tavo
