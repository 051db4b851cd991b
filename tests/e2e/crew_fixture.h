// What the end-to-end tests of tavocrew share: the program's path in the
// build folder (beside it the stand-in sibling programs tavoflog and
// tavorept), the demo data folder made once by scripts/demo-data, a session
// started on a copy of it, and a restart of the program on the same folder
// and terminal from the shell the session leaves after the program.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/demo_folder.h"
#include "e2e/flap_fixture.h"
#include "platform/text.h"
#include "support/tmux_session.h"

namespace tavo::e2e {

// The fixed-length records of a file as texts, up to the first empty one.
inline std::vector<std::string> fileRecords(const std::optional<std::string>& bytes, size_t length) {
  std::vector<std::string> out;
  if (!bytes) return out;
  for (size_t i = 0; i + length <= bytes->size() && (*bytes)[i] != 0 && (*bytes)[i] != 26; i += length)
    out.push_back(bytes->substr(i, length));
  return out;
}

class CrewTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    program_ = fs::path(TAVO_BINARY_DIR) / "tavocrew";
    if (!fs::exists(program_)) GTEST_SKIP() << "tavocrew is not built in " << TAVO_BINARY_DIR;
    ASSERT_TRUE(copyDemoFolder(s_, {"CREW.DAT"}));
  }

  // Starts tavocrew on the copy of the demo folder and waits for its menu
  // bar with "Crew.Logbook" open.
  void start(TmuxSession::Options options = {}) {
    ASSERT_TRUE(s_.start(program_, options)) << s_.error();
    waitMenu();
  }
  void waitMenu() {
    ASSERT_TRUE(s_.waitFor("CREWMEMBER LOGBOOK Ver 5.17")) << s_.text();
    ASSERT_TRUE(s_.waitFor("Recent Flight Experience Report")) << s_.text();
  }

  // From the open menu to the closed bar and out; the program ends with 0.
  void leaveFromMenu() {
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_EQ(s_.waitExit(), std::optional<int>(0)) << s_.text();
  }

  // After the program ended: starts it again in the same folder from the
  // shell the session left, and waits for its menu.
  void restart() {
    ASSERT_TRUE(s_.waitShell()) << s_.text();
    s_.sendText(shellQuote(program_.string()) + "; echo CREW-ENDED-$?\n");
    waitMenu();
  }
  // Leaves a restarted program from its open menu.
  void leaveRestarted() {
    s_.sendKey("F10");
    ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
    s_.sendKey("F10");
    EXPECT_TRUE(s_.waitFor("CREW-ENDED-0")) << s_.text();
  }

  // After the program ended: the shell is back on a terminal that shows
  // nothing but its prompt, with the modes of a fresh pane.
  void expectTerminalGivenBack() {
    ASSERT_TRUE(s_.waitShell()) << s_.text();
    for (const std::string& line : s_.lines()) {
      if (line.find_first_not_of(' ') != std::string::npos) {
        EXPECT_EQ(line, kShellPrompt) << s_.text();
      }
    }
    EXPECT_EQ(s_.styledText().find('\x1B'), std::string::npos) << s_.styledText();
    EXPECT_EQ(s_.terminalModes(), freshTerminalModes());
  }

  fs::path program_;
  TmuxSession s_;
};

}  // namespace tavo::e2e
