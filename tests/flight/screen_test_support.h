// What the flight program's screen tests share (and the report tests, which
// run the same console): the headless console that keeps the screen as it
// was when each key was read and the folder of the test's own (both from
// tests/support), a help library without screens, the key words the tests
// type and the reading of a screen's columns.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "support/temp_dir.h"
#include "support/test_consoles.h"
#include "toolkit/context.h"
#include "toolkit/help.h"

namespace tavo::flight_test {

using testing_support::SnapshotConsole;
// A fresh temporary folder made the working directory for the test's life.
using TestFolder = testing_support::TempDir;

// A help library without screens, opened as the program opens TAVO.HLP: the
// forms paint nothing, and the missing-screen warning counts as already shown
// in this run, so that it does not wait for a key.
inline void openEmptyHelpLibrary(Context& ctx) {
  std::vector<uint8_t> header(16, ' ');
  putInt32(header.data() + 12, 0);
  std::ofstream("TAVO.HLP", std::ios::binary).write(reinterpret_cast<const char*>(header.data()), 16);
  HELPINIT(ctx, "TAVO.HLP", 14);
  ctx.help.warningShown = true;
}

inline std::string pad(std::string s, size_t w, char fill = ' ') {
  s.resize(w, fill);
  return s;
}

// Key words as the console gives them (scan code x 256 + character).
constexpr KeyWord kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00, kSpace = 0x3920,
                  kBackspace = 0x0E08;
constexpr KeyWord kHome = 0x4700, kUp = 0x4800, kPgUp = 0x4900, kLeft = 0x4B00, kRight = 0x4D00,
                  kEnd = 0x4F00, kDown = 0x5000, kPgDn = 0x5100, kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
// F1 ... F10.
constexpr KeyWord fkey(int n) {
  return static_cast<KeyWord>((n == 10 ? 0x44 : 0x3A + n) << 8);
}

// The keys that type a text.
inline std::vector<KeyWord> text(const std::string& t) {
  std::vector<KeyWord> keys;
  for (unsigned char c : t) keys.push_back(static_cast<KeyWord>(c));
  return keys;
}

// Runs of keys one after the other.
inline std::vector<KeyWord> join(std::initializer_list<std::vector<KeyWord>> parts) {
  std::vector<KeyWord> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// length characters of a row from column from on.
inline std::string cols(const TextScreen& s, int row, int from, int length) {
  return SnapshotConsole::row(s, row).substr(static_cast<size_t>(from - 1), static_cast<size_t>(length));
}

}  // namespace tavo::flight_test
