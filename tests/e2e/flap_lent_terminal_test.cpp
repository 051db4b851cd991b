// tavoflap on a terminal: what the terminal shows around a DOS command, and
// keys typed while the terminal is too small for the screen.
#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

constexpr const char* kOldLine = "OLD TERMINAL LINE";

class LentTerminalTest : public FlapTest {
 protected:
  // Starts tavoflap from a shell that first leaves a line on the terminal,
  // as a user's earlier work does.
  void startAfterOldOutput() {
    s_.writeFile("TAVO.HLP", tinyHelpLibrary());
    TmuxSession::Options o;
    o.args = {"-c", "echo " + std::string(kOldLine) + "; exec " + shellQuote(program_.string())};
    ASSERT_TRUE(s_.start("/bin/sh", o)) << s_.error();
    waitMenuBar();
    s_.sendKey("x");  // takes the title box down
    ASSERT_TRUE(s_.waitGone("T A V O")) << s_.text();
  }
};

// A command's output starts on the cleared screen at row 2, not under what
// the terminal held before the program.
TEST_F(LentTerminalTest, CommandOutputStartsOnAClearedScreen) {
  startAfterOldOutput();
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendText("echo hello");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Press Enter to return to TAVO")) << s_.text();
  const auto lines = s_.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "") << s_.text();
  EXPECT_EQ(lines[1], "hello") << s_.text();
  EXPECT_EQ(s_.text().find(kOldLine), std::string::npos) << s_.text();
  s_.sendKey("Enter");
  waitMenuBar();
}

// "COMMAND": the hint how to come back is on the screen while the shell
// runs, above the shell's own lines.
TEST_F(LentTerminalTest, CommandHintShowsWhileTheShellRuns) {
  startAfterOldOutput();
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendText("COMMAND");
  s_.sendKey("Enter");
  s_.sendText("echo inside > inside.txt");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitUntil([&](const auto&) { return s_.exists("inside.txt"); })) << s_.text();
  // The shell is still running: the hint is what row 1 shows.
  EXPECT_EQ(s_.row(1).substr(0, 53), "Type 'EXIT' at the DOS command line to return to TAVO") << s_.text();
  EXPECT_EQ(s_.text().find(kOldLine), std::string::npos) << s_.text();
  s_.sendText("exit");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Press any key to continue...")) << s_.text();
  s_.sendKey("Space");
  waitMenuBar();
}

// Keys typed while the terminal is too small wait until the screen shows:
// Esc on the menu bar does not end the program behind the notice, it acts
// once the screen is back.
TEST_F(FlapTest, KeysWaitBehindTheTooSmallNotice) {
  start();
  waitMenuBar();
  s_.resize(70, 20);
  ASSERT_TRUE(s_.waitFor("please make it at least 80 x 25")) << s_.text();
  s_.sendKey("Escape");
  EXPECT_FALSE(s_.waitExit(milliseconds(1500)).has_value()) << "Esc ended the program behind the notice";
  EXPECT_TRUE(s_.waitFor("please make it at least 80 x 25")) << s_.text();
  s_.resize(80, 25);
  EXPECT_EQ(s_.waitExit(), 0);
}

}  // namespace
}  // namespace tavo::e2e
