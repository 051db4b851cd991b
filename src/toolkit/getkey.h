// Key reading: GETKEY with the menu-bar clock and the shared Alt-key services,
// KBHIT with recording and playback of key files.
//
// Every key a screen reads passes through GETKEY, which waits for one key,
// keeps the menu-bar clock current while it waits and answers the keys every
// screen shares (Alt-S DOS command, Ctrl-Home status window, Alt-O clock
// switch, Alt-T/Alt-R workstation calls, Alt-F1..F10 program routine). Under
// it lies KBHIT, the non-blocking poll that can record each key with its
// timing into a key file or play such a file back (the configuration's
// `recording`, `playback`, `playLoop` and `playDelay`). KeyLayer keeps the
// state of both for the whole run: the key file position, the clock place and
// what it shows, and the routines the program and the communications module
// install.
//
// Key file (file number 252, 30-byte records, record 1 = first key; layout
// in toolkit/key_file_layout.h): the key word (for the two prompts: 32
// any-key, 1 or 10 F1/F10) and the seconds since the previous key. A short
// last record (a recording cut off) is not played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"
#include "toolkit/key_file_layout.h"

namespace tavo {

struct Context;

constexpr int kKeyRecordLength = key_file::kRecordLength;
// The clock: the date (8 characters and a blank) and the time (8).
constexpr int kClockWidth = 17;

struct KeyLayer {
  // Key file: the next record number, 0 when no key file is open; and the
  // time (seconds since midnight) of the last recorded key or of the opening.
  int32_t filePosition = 0;
  float lastKeyTime = 0;

  // The menu-bar clock: shown while a position is set (row 0 = none). The
  // date goes at the column, the time eight columns further (column + 9).
  int clockRow = 0;
  int clockCol = 0;
  uint8_t clockAttr = 0x07;
  std::string shownDate;  // what the clock shows now ("" after each GETKEY start)
  std::string shownTime;
  // The cells the clock was drawn over, and what it drew: switching the clock
  // off puts the cells back while the clock is still there.
  std::array<Cell, kClockWidth> underClock{};
  std::array<Cell, kClockWidth> drawnClock{};

  // Routines the program supplies (empty: none).
  std::function<void(Context&, int altFCode)> altFRoutine;  // Alt-F1 ... Alt-F10
  std::function<void(Context&)> periodicRoutine;
  int periodicInterval = 0;                        // seconds; 0 = never
  std::function<void(Context&)> callCheckRoutine;  // after each check for workstation calls

  // Workstation calls, installed by the communications module. Calls are
  // active when `securityMode` is "S", `networkMode` is "N" and callRegistered
  // says the workstation is registered.
  std::function<bool(Context&)> callRegistered;
  std::function<void(Context&)> callCheck;   // incoming calls
  std::function<int(Context&)> callUser;     // Alt-T: place a call (-1 = none)
  std::function<void(Context&)> callTalk;    // Alt-T: the conversation
  std::function<void(Context&)> callAnswer;  // Alt-R
  // When calls were last checked (seconds since midnight; -1 before the
  // first check). It carries from one key wait to the next, so that a ringing
  // also shows to a user who types without a 3-second pause.
  float lastCallCheck = -1;

  // Runs a DOS command (interactive: the shell itself). Empty: the user's
  // shell with the console suspended. Answers true when the user already
  // confirmed on the terminal that the command's output was read, so that no
  // any-key prompt follows (the confirmation is recorded as the prompt's key;
  // during playback the prompt is played instead, so the runner must not
  // wait on the terminal then).
  std::function<bool(Context&, const std::string& text, bool interactive)> runCommand;
};

// Waits for one key and returns its key code; keyText receives the character
// for character keys and is empty for extended keys. Alt-S returns 0 after the
// DOS command, Alt-O returns -24 after switching the clock.
int GETKEY(Context& ctx, std::string& keyText);
// GETKEY for a caller that wants only the key code, not its text.
int waitKey(Context& ctx);

// Non-blocking poll: 0 when no key is available, else the key word (from the
// keyboard, or from the key file during playback).
KeyWord KBHIT(Context& ctx);

// Waits for one key through KBHIT (so that it is recorded or played back).
KeyWord KBWAIT(Context& ctx);

// The two bottom-line prompts with recording and playback: the any-key prompt
// (records 32; in playback consumes one record) and the F1/F10 prompt
// (records and answers 1 or 10; in playback answers the recorded value).
void KBANYKEY(Context& ctx);
int KBF1F10(Context& ctx);

// The any-key prompt was answered outside the key layer (on the terminal,
// after a DOS command): a recording notes it as 32, as KBANYKEY would, so
// that the key file stays in step with the prompts it answers.
void anyKeyAnsweredElsewhere(Context& ctx);

// True while keys are played back from the key file.
bool playingBack(Context& ctx);

// The key file was opened as file 252 (by the start-up configuration): the
// position becomes 1 and the pause of the first key counts from now.
void keyFileOpened(Context& ctx);
// Closes file 252; the position becomes 0.
void keyFileClosed(Context& ctx);

// True when dates are in European day-month order (`dateStyle` "E").
bool europeanDates(const Context& ctx);

// The menu-bar clock: writes today's short date and the time where they
// changed (GETKEY does this on every poll).
void updateClock(Context& ctx);

}  // namespace tavo
