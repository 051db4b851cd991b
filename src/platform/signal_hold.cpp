/*
 * Blocks four termination signals in the calling thread for the lifetime of a hold: the
 * constructor saves the old mask and the destructor puts it back.
 */
#include "platform/signal_hold.h"

#include <pthread.h>

namespace tavo {

namespace {

sigset_t heldSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  const sigset_t set = heldSignals();
  // SIG_BLOCK adds to the current mask, so an inner hold saves one that already blocks these four.
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

SignalHold::~SignalHold() {
  // Giving back the previous mask delivers a waiting signal before this returns.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool SignalHold::pending() {
  sigset_t waiting;
  sigemptyset(&waiting);
  if (sigpending(&waiting) != 0) return false;
  return sigismember(&waiting, SIGTERM) == 1 || sigismember(&waiting, SIGHUP) == 1 ||
         sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGQUIT) == 1;
}

}  // namespace tavo
