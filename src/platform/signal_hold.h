// Holds the signals that end a program from outside (SIGTERM, SIGHUP from a
// dropped connection or a closed terminal window, SIGINT from Ctrl-C,
// SIGQUIT) while a save is under way, so that a table never stays
// half-written because the program stopped in the middle of moving its
// records, and a file replaced whole never leaves its temporary file.
//
// A signal that arrives meanwhile waits; it is delivered the moment the hold
// ends, and its handler (or its default action) then ends the program right
// after the save, as it would have before. Holds nest: an inner hold leaves
// the signals held for the outer one. Other signals (SIGKILL cannot be held;
// SIGSEGV and the like report faults of the save itself) are not held.
#pragma once

#include <signal.h>

namespace tavo {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // True when one of the held signals arrived during this hold and waits.
  static bool pending();

 private:
  sigset_t previous_;
};

}  // namespace tavo
