// The DOS command dialog of Alt-S: a one-line box asks for a command, which is
// then run by the user's shell ($SHELL, else /bin/sh) while the console gives
// the terminal back to the user; the program's screen is put back afterwards.
//
// The command text goes to the shell as the one argument after -c (started by
// fork and exec, never through a command line of our own making). The text
// "COMMAND" starts an interactive shell; the user returns with "exit".
#pragma once

#include <string>

namespace tavo {

struct Context;

// Runs the dialog (the caller keeps and restores the cursor position).
void DOSCOMMAND(Context& ctx);

// How the shell is started.
struct ShellRequest {
  std::string text;          // the command ("" with interactive)
  bool interactive = false;  // an interactive shell instead of a command
  // After a command, show "Press Enter to return to TAVO" on the terminal and
  // wait for Enter, so that the user can read what the command printed.
  bool pauseAfter = false;
};

// Starts the shell and waits for it; the console must be suspended by the
// caller. Answers the shell's exit status, 127 when no shell could be
// started, or -1 when the process could not be created.
int runShell(const ShellRequest& request);

// The shell to start: $SHELL when it names an executable file, else /bin/sh.
std::string userShell();

}  // namespace tavo
