// Terminal input bytes to PC key words.
//
// Terminals send keys as bytes: plain characters (UTF-8), control codes, and
// escape sequences (CSI "ESC [", SS3 "ESC O") whose parameters carry the
// modifiers in the xterm way (1 + Shift + 2 Alt + 4 Ctrl). The rest of the
// system sees only the key words of the PC keyboard (scan code x 256 +
// character: Esc 0x011B, F1 0x3B00, Ctrl-Home 0x7700, Alt-S 0x1F00).
//
// decodeKey() is a pure function from the start of a byte string to one key
// (or to "swallow these bytes", or to "need more bytes"), driven by tables.
// KeyDecoder keeps what arrives between reads: bytes of a sequence split over
// two reads, the short wait that tells a lone Esc from the start of a
// sequence, and whether a bracketed paste is in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace tavo {

// The terminal families whose key strings differ where it matters:
//  - which keys the codes ESC [ 23 ~ and ESC [ 24 ~ are: F11/F12 on xterm and
//    tmux, Shift-F1/Shift-F2 on rxvt (and Eterm), the Linux console and PuTTY;
//  - the Linux console's own F1-F5 (ESC [ [ A ... ESC [ [ E) and its
//    Shift-Tab, ESC TAB;
//  - PuTTY's Ctrl-arrows, the application forms ESC O A ... ESC O D that it
//    sends with Ctrl while the arrows themselves send ESC [ A ...;
//  - st's editing keys while the keypad is in its normal mode: Del ESC [ P,
//    Ins ESC [ 4 h, Ctrl-End ESC [ J and their neighbours.
enum class TerminalKind { kXterm, kScreen, kRxvt, kLinux, kPutty, kSt };

// The family of the terminal named by TERM (unknown names count as xterm,
// whose sequences nearly every emulator sends).
TerminalKind terminalKindFor(std::string_view term);

struct KeyDecode {
  enum Status {
    kKey,         // key holds a key word
    kSwallowed,   // the bytes carried no key (a terminal reply, an unknown sequence, a character
                  // missing from the code page)
    kNeedMore,    // the bytes may be the start of a longer sequence
    kPasteBegin,  // bracketed paste starts: what follows is typed text
    kPasteEnd,
  } status;
  size_t length = 0;  // bytes used (0 with kNeedMore)
  KeyWord key = 0;
};

// Decodes the first key of bytes. With final set, no more bytes are coming
// soon (the Esc delay has passed): a lone ESC is the Esc key, ESC + character
// is Alt + that key, and a cut-off sequence is swallowed instead of waiting.
// Inside a bracketed paste (inPaste) every byte is typed text up to the
// closing ESC [ 201 ~: what comes out is character keys only (Enter for a
// line end, Tab), never an Alt key, a function key or another extended key.
//
// extra holds key strings of the terminal's own (from its terminfo entry, for
// terminals whose keys the built-in tables do not know); an exact match
// there comes first.
struct KeyString {
  std::string bytes;
  KeyWord key;
};
using KeyStrings = std::vector<KeyString>;
KeyDecode decodeKey(std::string_view bytes, TerminalKind kind, bool final, bool inPaste = false,
                    const KeyStrings* extra = nullptr);

// The key strings of a terminfo entry as "infocmp -1 -x" prints it: cursor
// and editing keys, Shift-Tab, F1-F10, Ctrl-Home and Ctrl-End, where the
// string starts with ESC (single bytes keep their usual meaning).
KeyStrings parseTerminfoKeys(std::string_view infocmpOutput);

// True for the terminal families the built-in tables cover (xterm and its
// descendants, screen/tmux, rxvt, the Linux console and the common emulators).
bool isKnownTerminal(std::string_view term);

// The decoder of one terminal's input stream, fed as bytes arrive.
class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalKind kind = TerminalKind::kXterm)
      : kind_(kind), escDelayMs_(defaultEscDelayMs(kind)) {}

  // 100 ms, long enough for a sequence that arrives in pieces over a slow
  // line; 250 ms on the Linux console, where Alt-F1... switch consoles and
  // Esc then F1 is the only way to type Alt-F1, so it must be typable by hand.
  static int defaultEscDelayMs(TerminalKind kind) { return kind == TerminalKind::kLinux ? 250 : 100; }

  // How long an ESC waits for the rest of a sequence before it counts as the
  // Esc key. A key that follows within this time makes the ESC its Alt
  // prefix: Esc then F1 gives Alt-F1 on terminals that keep Alt-F1 for
  // themselves. A longer delay makes that easy to type by hand, at the cost
  // of a slower lone Esc.
  void setEscDelayMs(int ms) { escDelayMs_ = ms; }
  int escDelayMs() const { return escDelayMs_; }

  // The Esc delay a user asks for in ESCDELAY, as programs using curses
  // read it: whole milliseconds (at most 10000). Nothing for an unset,
  // empty or unreadable value.
  static std::optional<int> escDelayFromEnvironment(const char* value);

  // A sequence begun beyond ESC (ESC [ 2 0 ...) is no key a person types: it
  // is a terminal's sequence in transit, split by a slow line, and waits this
  // long (or the Esc delay, when that is longer) for its rest. The marker
  // that starts a bracketed paste must not fall apart into an Esc key and
  // typed text, or the pasted bytes would be read as keys.
  static constexpr int kSequenceWaitMs = 1000;
  // Inside a bracketed paste held bytes (a lone ESC, a part of the closing
  // marker) wait for the rest of the paste; a paste that has sent nothing for
  // this long lost its closing marker and is taken as ended.
  static constexpr int kPasteIdleMs = 2000;

  // Key strings of the terminal's own, tried before the built-in tables.
  void setExtraKeys(KeyStrings extra) { extra_ = std::move(extra); }

  // Adds bytes read at time nowMs (any monotonic milliseconds).
  void feed(std::string_view bytes, int64_t nowMs);
  // The next key word, or 0 when none is complete at nowMs.
  KeyWord next(int64_t nowMs);
  // True when a key can be taken now.
  bool ready(int64_t nowMs);
  // Milliseconds until held bytes resolve on their own (the Esc delay
  // running out), -1 when nothing is held.
  int msUntilResolved(int64_t nowMs) const;
  // True while a bracketed paste is being read.
  bool inPaste() const { return inPaste_; }

 private:
  void decodeHeld(int64_t nowMs);
  // How long the bytes held now wait for more before they are decoded as
  // they stand.
  int heldWaitMs() const;

  TerminalKind kind_;
  int escDelayMs_;
  std::string held_;
  int64_t lastFeedMs_ = 0;
  bool inPaste_ = false;
  std::deque<KeyWord> keys_;
  KeyStrings extra_;
};

}  // namespace tavo
