// Key reading: GETKEY with the menu-bar clock and the shared Alt-key services,
// KBHIT with recording and playback of key files.
//
// Every key a screen reads passes through GETKEY, which waits for one key,
// keeps the menu-bar clock current while it waits and answers the keys every
// screen shares (Alt-S DOS command, Ctrl-Home status window, Alt-O clock
// switch, Alt-T/Alt-R workstation calls, Alt-F1..F10 program routine). Under
// it lies KBHIT, the non-blocking poll that can record each key with its
// timing into a key file or play such a file back. KeyLayer keeps the state
// of both for the whole run.
#pragma once

#include <string>

#include "platform/keys.h"

namespace tavo {

struct Context;

struct KeyLayer {};

// Waits for one key and returns its key code; keyText receives the character
// for character keys and is empty for extended keys. Alt-S returns 0 after the
// DOS command, Alt-O returns -24 after switching the clock.
int GETKEY(Context& ctx, std::string& keyText);

// Non-blocking poll: 0 when no key is available, else the key word (from the
// keyboard, or from the key file during playback).
KeyWord KBHIT(Context& ctx);

}  // namespace tavo
