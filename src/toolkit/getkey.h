// Key reading: GETKEY with the menu-bar clock and the shared Alt-key services,
// KBHIT with recording and playback of key files.
//
// (Filled in by the key reading module.)
#pragma once

namespace tavo {

struct KeyLayer {};

}  // namespace tavo
