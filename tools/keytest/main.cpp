// keytest: shows a screen on the terminal and echoes the PC key word of every
// key it reads, to check a terminal's keys against the key decoder. The
// header names the terminal family the keys are read for (by TERM) and the
// Esc delay in force (ESCDELAY, or --esc-delay).
//
//   keytest [--mono] [--esc-delay MS]
//
// Ctrl-Q ends it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/terminal_console.h"

namespace {

using tavo::KeyWord;
using tavo::TextScreen;

// Rows and columns count from 1, so the last column written is kScreenCols itself; text running
// past it is cut, not wrapped. Only the right edge is checked: the caller must pass a row and a
// starting column that lie on the screen.
void writeText(TextScreen& s, int row, int col, uint8_t attr, const std::string& text) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= tavo::kScreenCols; ++i)
    s.at(row, col + static_cast<int>(i)) = {static_cast<uint8_t>(text[i]), attr};
}

// Both loops also write the four corner cells, so the corner characters must be set last or the
// sides would overwrite them.
void frame(TextScreen& s, int top, int left, int bottom, int right, uint8_t attr) {
  for (int c = left; c <= right; ++c) s.at(top, c) = s.at(bottom, c) = {0xCD, attr};
  for (int r = top; r <= bottom; ++r) s.at(r, left) = s.at(r, right) = {0xBA, attr};
  s.at(top, left) = {0xC9, attr};
  s.at(top, right) = {0xBB, attr};
  s.at(bottom, left) = {0xC8, attr};
  s.at(bottom, right) = {0xBC, attr};
}

// A readable name of a key word, by its PC scan code.
const char* familyName(tavo::TerminalKind kind) {
  // There is no default case, so a compiler that checks enum switches can point out a kind added
  // later without a name here. Such a value would get the "?" below.
  switch (kind) {
    case tavo::TerminalKind::kXterm:
      return "xterm";
    case tavo::TerminalKind::kScreen:
      return "screen/tmux";
    case tavo::TerminalKind::kRxvt:
      return "rxvt";
    case tavo::TerminalKind::kLinux:
      return "Linux console";
    case tavo::TerminalKind::kPutty:
      return "PuTTY";
    case tavo::TerminalKind::kSt:
      return "st";
  }
  return "?";
}

// Works from the low byte (character) first and turns to the high byte (scan code) only when the
// character does not settle the name, as with a low byte of 0. For example 0x1E01 has character 1
// and becomes "Ctrl-A", while 0x1E00 falls through to the letter table and becomes "Alt-A".
std::string keyName(KeyWord w) {
  static const char* const kLetters = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";  // scans 0x10-0x32
  const int scan = w >> 8;
  const int ch = w & 0xFF;
  // These four must be tested before the Ctrl range: 13, 9 and 8 lie within 1-26 and would
  // otherwise come out as Ctrl-M, Ctrl-I and Ctrl-H.
  if (ch == 27) return "Esc";
  if (ch == 13) return "Enter";
  if (ch == 9) return "Tab";
  if (ch == 8) return "Backspace";
  if (ch >= 1 && ch <= 26) return std::string("Ctrl-") + static_cast<char>('A' + ch - 1);
  if (ch >= 32) return std::string("'") + static_cast<char>(ch) + "'";
  struct Range {
    int first, last;
    const char* prefix;
    int base;
  };
  // The number in the name is scan - first + base: scan 0x86 gives 0x86 - 0x85 + 11 = 12, "F12".
  // The Alt digits stop at 9 because the next scan, 0x81, would come out as "Alt-10"; it is named
  // in the table below instead.
  static const Range kFKeys[] = {
      {0x3B, 0x44, "F", 1},       {0x54, 0x5D, "Shift-F", 1}, {0x5E, 0x67, "Ctrl-F", 1},
      {0x68, 0x71, "Alt-F", 1},   {0x85, 0x86, "F", 11},      {0x87, 0x88, "Shift-F", 11},
      {0x89, 0x8A, "Ctrl-F", 11}, {0x8B, 0x8C, "Alt-F", 11},  {0x78, 0x80, "Alt-", 1}};
  for (const Range& r : kFKeys)
    if (scan >= r.first && scan <= r.last) return r.prefix + std::to_string(scan - r.first + r.base);
  struct Named {
    int scan;
    const char* name;
  };
  static const Named kNamed[] = {
      {0x47, "Home"},      {0x48, "Up"},         {0x49, "PgUp"},      {0x4B, "Left"},
      {0x4C, "Keypad-5"},  {0x4D, "Right"},      {0x4F, "End"},       {0x50, "Down"},
      {0x51, "PgDn"},      {0x52, "Ins"},        {0x53, "Del"},       {0x0F, "Shift-Tab"},
      {0x77, "Ctrl-Home"}, {0x75, "Ctrl-End"},   {0x84, "Ctrl-PgUp"}, {0x76, "Ctrl-PgDn"},
      {0x73, "Ctrl-Left"}, {0x74, "Ctrl-Right"}, {0x8D, "Ctrl-Up"},   {0x91, "Ctrl-Down"},
      {0x92, "Ctrl-Ins"},  {0x93, "Ctrl-Del"},   {0x97, "Alt-Home"},  {0x98, "Alt-Up"},
      {0x99, "Alt-PgUp"},  {0x9B, "Alt-Left"},   {0x9D, "Alt-Right"}, {0x9F, "Alt-End"},
      {0xA0, "Alt-Down"},  {0xA1, "Alt-PgDn"},   {0xA2, "Alt-Ins"},   {0xA3, "Alt-Del"},
      {0x81, "Alt-0"},     {0x82, "Alt--"},      {0x83, "Alt-="},     {0x0E, "Alt-Backspace"},
      {0x1C, "Alt-Enter"}, {0xA5, "Alt-Tab"},    {0x03, "Ctrl-@"},
  };
  for (const Named& n : kNamed)
    if (n.scan == scan) return n.name;
  // The dots in kLetters fill scans without a letter, keeping the index equal to scan - 0x10: scan
  // 0x2C gives index 28, 'Z'.
  if (scan >= 0x10 && scan <= 0x32 && kLetters[scan - 0x10] != '.')
    return std::string("Alt-") + kLetters[scan - 0x10];
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  bool mono = false;
  // -1 means the option was not given, which leaves the console's own delay in place; 0 is passed
  // on as a real setting.
  int escDelay = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mono") == 0) {
      mono = true;
    } else if (std::strcmp(argv[i], "--esc-delay") == 0 && i + 1 < argc) {
      escDelay = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: keytest [--mono] [--esc-delay MS]\n");
      return 2;
    }
  }
  std::string error;
  std::unique_ptr<tavo::Console> console = tavo::openTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "keytest: %s\n", error.c_str());
    return 1;
  }
  auto* terminal = static_cast<tavo::TerminalConsole*>(console.get());
  // Both options are applied before the header text and the attributes are worked out, since those
  // are read back from the console.
  if (mono) terminal->setColour(false);
  if (escDelay >= 0) terminal->setEscDelayMs(escDelay);

  const char* termEnv = std::getenv("TERM");
  // getenv returns null when TERM is unset, and a std::string must not be built from null, hence
  // the empty text here and in the next statement.
  const std::string family = familyName(tavo::terminalKindFor(termEnv ? termEnv : ""));
  const std::string about = std::string("TERM ") + (termEnv ? termEnv : "") + " read as " + family +
                            ", Esc delay " + std::to_string(terminal->escDelayMs()) + " ms";
  const uint8_t boxAttr = console->hasColour() ? 0x1E : 0x70;
  const uint8_t textAttr = console->hasColour() ? 0x0E : 0x07;
  std::deque<std::string> lines;
  int count = 0;
  // Each pass builds the whole screen anew from the kept lines, then waits and takes in the keys
  // that have arrived.
  for (;;) {
    TextScreen s;
    frame(s, 1, 1, 4, 80, boxAttr);
    for (int c = 2; c < 80; ++c) s.at(2, c) = s.at(3, c) = {' ', boxAttr};
    writeText(s, 2, 30, boxAttr, "KEY TEST");
    writeText(s, 3, 4, boxAttr,
              std::string("Press keys to see their key words.  Ctrl-Q ends.  Colour: ") +
                  (console->hasColour() ? "yes" : "no"));
    writeText(s, 5, 4, textAttr, about);
    writeText(s, 6, 4, textAttr, "count  key word  key code  key");
    int row = 7;
    for (const std::string& l : lines) writeText(s, row++, 4, textAttr, l);
    s.cursorRow = 25;
    s.cursorCol = 1;
    console->present(s);

    console->waitForInput(1000);
    // A key word of 0 ends the inner loop, so a burst of keys is taken in completely before the
    // next redraw.
    while (KeyWord w = console->pollKey()) {
      if (w == 0x1011) return 0;  // Ctrl-Q
      char buf[80];
      std::snprintf(buf, sizeof buf, "%5d  0x%04X    %6d    %s", ++count, w, tavo::keyCode(w),
                    keyName(w).c_str());
      lines.push_back(buf);
      // Eighteen lines starting at row 7 end at row 24, which leaves row 25 free for the cursor.
      if (lines.size() > 18) lines.pop_front();
    }
  }
}
