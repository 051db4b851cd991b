// tavoflap on terminals of two sizes: the menu bar's keys and the ways out,
// each leaving the pane blank, and a file the user gives up on, whose lines
// stay on the normal screen.
#include <filesystem>

#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

class TavoflapTerminal : public FlapTest {
 protected:
  // Starts tavoflap with a help library that holds no screens (so that no
  // missing-help warning waits for a key) and nothing after it on the pane.
  void start(int width, int height) {
    std::string header(16, ' ');
    header.replace(12, 4, std::string(4, '\0'));
    s_.writeFile("TAVO.HLP", header);
    FlapTest::start({.width = width, .height = height, .shellAfterExit = false}, false);
  }
  bool paneBlank() {
    for (char c : s_.text())
      if (c != ' ' && c != '\n') return false;
    return true;
  }
};

TEST_F(TavoflapTerminal, MenuBarKeysAndEscLeaveCleanly) {
  start(80, 25);
  ASSERT_TRUE(s_.waitFor("FLIGHT ANALYSIS Ver 5.02")) << s_.text();
  EXPECT_NE(s_.text().find("THE FLIGHT PROFILE ANALYSIS PROGRAM"), std::string::npos);
  EXPECT_NE(s_.text().find("Network Status: OFF"), std::string::npos);

  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("Airport Database")) << s_.text();
  s_.sendKey("Tab");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  s_.sendKey("?");
  ASSERT_TRUE(s_.waitFor("(Step 2):")) << s_.text();
  s_.sendKey("Down");  // takes the page down, then moves
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  EXPECT_EQ(s_.text().find("(Step 2):"), std::string::npos);
  s_.sendKey("Escape");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("Escape");
  EXPECT_EQ(s_.waitExit(), 0);
  EXPECT_TRUE(paneBlank()) << s_.text();
}

TEST_F(TavoflapTerminal, ExitProgramOnALargerTerminal) {
  start(120, 40);
  ASSERT_TRUE(s_.waitFor("FLIGHT ANALYSIS Ver 5.02")) << s_.text();
  s_.sendKey("Left");
  s_.sendKey("Enter");
  EXPECT_EQ(s_.waitExit(), 0);
  EXPECT_TRUE(paneBlank()) << s_.text();
}

TEST_F(TavoflapTerminal, F10OnTheBarLeaves) {
  start(80, 25);
  ASSERT_TRUE(s_.waitFor("FLIGHT ANALYSIS Ver 5.02")) << s_.text();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), 0);
}

TEST_F(TavoflapTerminal, GivingUpOnAFileEndsWithStatusOneAndItsLinesOnTheNormalScreen) {
  // COMPANY cannot be opened (it is a folder): the user refuses to retry, the
  // terminal is given back and the two lines stay, each on a line of its own.
  std::filesystem::create_directory(s_.dataDir() / "COMPANY");
  start(80, 25);
  ASSERT_TRUE(s_.waitFor("RE-TRY (Y/N)?")) << s_.text();
  s_.sendKey("n");
  EXPECT_EQ(s_.waitExit(), 1);
  ASSERT_TRUE(s_.waitFor("TAVO requires BUFFERS=20 and Files=255")) << s_.text();
  EXPECT_NE(s_.text().find("Check your CONFIG.SYS file.\nTAVO requires"), std::string::npos) << s_.text();
}

}  // namespace
}  // namespace tavo::e2e
