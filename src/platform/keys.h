// Key words and key codes.
//
// The keyboard layer delivers the 16-bit key word of the PC keyboard services:
// scan code x 256 + character code (Esc 0x011B, Enter 0x1C0D, 'a' 0x1E61,
// F1 0x3B00). Programs turn a key word into a key code: the character code when
// it is 1 or more, else the negative scan code.
#pragma once

#include <cstdint>

namespace tavo {

using KeyWord = uint16_t;

constexpr int keyCode(KeyWord w) {
  int ch = w & 0xFF;
  return ch >= 1 ? ch : -static_cast<int>(w >> 8);
}

// Key codes the programs test.
namespace key {
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kShiftTab = -15;
constexpr int kAltR = -19;
constexpr int kAltT = -20;
constexpr int kAltO = -24;
constexpr int kAltS = -31;
constexpr int kAltF = -33;
constexpr int kF1 = -59;
constexpr int kF2 = -60;
constexpr int kF3 = -61;
constexpr int kF4 = -62;
constexpr int kF5 = -63;
constexpr int kF6 = -64;
constexpr int kF7 = -65;
constexpr int kF8 = -66;
constexpr int kF9 = -67;
constexpr int kF10 = -68;
constexpr int kHome = -71;
constexpr int kUp = -72;
constexpr int kPgUp = -73;
constexpr int kLeft = -75;
constexpr int kRight = -77;
constexpr int kEnd = -79;
constexpr int kDown = -80;
constexpr int kPgDn = -81;
constexpr int kIns = -82;
constexpr int kDel = -83;
constexpr int kAltF1 = -104;  // ... Alt-F10 is -113
constexpr int kAltF10 = -113;
constexpr int kCtrlEnd = -117;
constexpr int kCtrlHome = -119;
}  // namespace key

// A function key's number 1-10 from its key code (F1 gives 1), else 0.
constexpr int functionKeyNumber(int code) { return (code <= key::kF1 && code >= key::kF10) ? -58 - code : 0; }

}  // namespace tavo
