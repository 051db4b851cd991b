// What the end-to-end tests of tavoflap share: the program's path in the
// build folder, small data files built in place (a help library, the company
// settings), a session started with them, and the checks of a terminal given
// back by the program.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace tavo::e2e {

// A help library with one screen, "TFSCR1.OUT" (a short run of cells): a
// 16-byte header record holding the entry count, one directory record, then
// the screen's word stream.
inline std::string tinyHelpLibrary() {
  std::string lib(32, ' ');
  auto put32 = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) lib[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put32(12, 1);
  lib.replace(16, 12, "TFSCR1.OUT  ");
  put32(28, 33);  // the stream starts at byte 33, 1-based
  const uint16_t words[] = {0x0A20, 0x0A41, 0xFFFF};
  for (uint16_t w : words) {
    lib += static_cast<char>(w & 0xFF);
    lib += static_cast<char>(w >> 8);
  }
  return lib;
}

// COMPANY with record 1 only: the company name and the network flag.
inline std::string companyFile(const std::string& name, bool network) {
  std::string rec(80, ' ');
  rec.replace(0, name.size(), name);
  if (network) rec[68] = 'N';
  return rec;
}

// Whether a text is the menu-bar clock: "MM/DD/YY HH:MM:SS".
inline bool isClock(const std::string& t) {
  static const char kForm[] = "99/99/99 99:99:99";
  if (t.size() != sizeof kForm - 1) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool digit = t[i] >= '0' && t[i] <= '9';
    if (kForm[i] == '9' ? !digit : t[i] != kForm[i]) return false;
  }
  return true;
}

// The terminal modes of a pane whose program never touched them: a shell
// left on a fresh pane after a program that does nothing.
inline std::string freshTerminalModes() {
  static const std::string modes = [] {
    TmuxSession s;
    if (!s.start("/bin/true", {}) || !s.waitShell()) return std::string("(no fresh pane)");
    return s.terminalModes();
  }();
  return modes;
}

class FlapTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    program_ = fs::path(TAVO_BINARY_DIR) / "tavoflap";
    if (!fs::exists(program_)) GTEST_SKIP() << "tavoflap is not built in " << TAVO_BINARY_DIR;
  }

  // Starts tavoflap; with a help library unless told otherwise, so that no
  // warning box waits for a key.
  void start(TmuxSession::Options options = {}, bool withHelp = true) {
    if (withHelp) s_.writeFile("TAVO.HLP", tinyHelpLibrary());
    ASSERT_TRUE(s_.start(program_, options)) << s_.error();
  }

  // Waits for the closed menu bar with its hint box.
  void waitMenuBar() {
    ASSERT_TRUE(s_.waitFor("FLIGHT ANALYSIS Ver 5.02")) << s_.text();
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  }

  // After the program has ended: the shell is back on a terminal that shows
  // nothing but its prompt (no stray escape codes, no colours left on) and
  // whose modes are those of a fresh pane. A line in alsoAllowed may be
  // there too (what the launcher's shell says about the program's end).
  void expectTerminalGivenBack(const std::vector<std::string>& alsoAllowed = {}) {
    ASSERT_TRUE(s_.waitShell()) << s_.text();
    for (const std::string& line : s_.lines()) {
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      if (std::find(alsoAllowed.begin(), alsoAllowed.end(), line) != alsoAllowed.end()) continue;
      EXPECT_EQ(line, kShellPrompt) << s_.text();
    }
    EXPECT_EQ(s_.styledText().find('\x1B'), std::string::npos) << s_.styledText();
    EXPECT_EQ(s_.terminalModes(), freshTerminalModes());
  }

  fs::path program_;
  TmuxSession s_;
};

}  // namespace tavo::e2e
