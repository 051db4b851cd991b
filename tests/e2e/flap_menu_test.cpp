// tavoflap on a terminal: the first screen, the help-library warning, the
// pull-down menu bar driven by keys, and the ways out of the program.

#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

using StartTest = FlapTest;

TEST_F(StartTest, FirstScreenShowsBarTitleBoxClockAndStatus) {
  s_.writeFile("COMPANY", companyFile("E2E AVIATION", true));
  start();
  waitMenuBar();
  // Bar: frame rows 1-4, the title centred in the top line, the two-line
  // menu titles and their function-key labels.
  EXPECT_EQ(s_.at(1, 27, 28), "┤ FLIGHT ANALYSIS Ver 5.02 ├");
  EXPECT_EQ(s_.at(2, 4, 6), "Flight");
  EXPECT_EQ(s_.at(3, 4, 8), "Analysis");
  EXPECT_EQ(s_.at(2, 27, 8), "Database");
  EXPECT_EQ(s_.at(3, 27, 6), "Access");
  EXPECT_EQ(s_.at(2, 50, 6), "System");
  EXPECT_EQ(s_.at(3, 50, 7), "Options");
  EXPECT_EQ(s_.at(2, 72, 4), "Exit");
  EXPECT_EQ(s_.at(3, 72, 7), "Program");
  EXPECT_EQ(s_.at(4, 1, 1), "└");
  EXPECT_NE(s_.row(4).find(" F1 "), std::string::npos) << s_.row(4);
  EXPECT_NE(s_.row(4).find(" F10 "), std::string::npos) << s_.row(4);

  // Clock: today's date, a blank and the time, from row 1 column 62.
  const std::string clock = s_.at(1, 62, 17);
  EXPECT_TRUE(isClock(clock)) << clock;

  // Title box at rows 6-11, columns 14-65.
  EXPECT_EQ(s_.at(6, 14, 1), "┌");
  EXPECT_EQ(s_.at(11, 65, 1), "┘");
  EXPECT_EQ(s_.at(8, 36, 7), "T A V O");
  EXPECT_EQ(s_.at(9, 22, 37), " THE FLIGHT PROFILE ANALYSIS PROGRAM ");
  EXPECT_EQ(s_.at(10, 15, 13), " Version 5.02");

  // Status lines: the network flag of COMPANY is on, security is off.
  EXPECT_EQ(s_.at(20, 40, 19), "Network Status: ON ");
  EXPECT_EQ(s_.at(21, 40, 20), "Security Status: OFF");
  EXPECT_EQ(s_.at(22, 40, 17), "Memory Available:");
  EXPECT_EQ(s_.at(23, 40, 21), "Disk Space Available:");
  EXPECT_EQ(s_.at(24, 40, 16), "Disk Space Used:");

  // Hint box of the closed bar.
  EXPECT_EQ(s_.at(18, 2, 22), "Use arrow keys to move");
  EXPECT_EQ(s_.at(20, 2, 22), "    to select menu.   ");
  EXPECT_EQ(s_.at(23, 2, 22), "Press ? for more help.");
}

TEST_F(StartTest, MissingHelpLibraryWarnsOnceAndGoesOn) {
  start({}, /*withHelp=*/false);
  ASSERT_TRUE(s_.waitFor("WARNING -- The Help file TAVO.HLP cannot be found!")) << s_.text();
  EXPECT_EQ(s_.at(12, 14, 50), "WARNING -- The Help file TAVO.HLP cannot be found!");
  EXPECT_EQ(s_.at(13, 29, 26), "Press any key to continue.");
  EXPECT_EQ(s_.at(10, 10, 1), "┌");
  EXPECT_EQ(s_.at(15, 70, 1), "┘");

  s_.sendKey("Space");
  waitMenuBar();
  EXPECT_TRUE(s_.waitGone("WARNING")) << s_.text();
  // The empty file that the open made is not left behind.
  EXPECT_FALSE(s_.exists("TAVO.HLP"));

  // Opening a menu and the help page afterwards brings no second warning.
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
  s_.sendKey("?");
  ASSERT_TRUE(s_.waitFor("(Step 2):")) << s_.text();
  EXPECT_EQ(s_.text().find("WARNING"), std::string::npos) << s_.text();
}

TEST_F(StartTest, HelpLibraryPresentMeansNoWarning) {
  start();
  waitMenuBar();
  EXPECT_EQ(s_.text().find("WARNING"), std::string::npos) << s_.text();
  EXPECT_EQ(s_.readFile("TAVO.HLP"), tinyHelpLibrary());
}

TEST_F(StartTest, MemtestShowsStackAndStringSpaceInsteadOfNetworkAndSecurity) {
  start({.args = {"memtest"}});
  waitMenuBar();
  ASSERT_TRUE(s_.waitFor("Stack Space:")) << s_.text();
  EXPECT_EQ(s_.at(20, 40, 12), "Stack Space:");
  EXPECT_EQ(s_.at(21, 40, 13), "String Space:");
  EXPECT_EQ(s_.at(22, 40, 17), "Memory Available:");
  EXPECT_EQ(s_.text().find("Network Status"), std::string::npos) << s_.text();
  EXPECT_EQ(s_.text().find("Security Status"), std::string::npos) << s_.text();
}

TEST_F(StartTest, ClockOffInBclockSysUntilAltO) {
  s_.writeFile("BCLOCK.SYS", "off");
  start();
  waitMenuBar();
  // Give the clock every chance to show: the key loop runs for a while.
  s_.waitUntil([](const auto&) { return false; }, milliseconds(300));
  EXPECT_EQ(s_.at(1, 62, 17), "─────────────────") << s_.row(1);
  s_.sendKey("M-o");
  EXPECT_TRUE(s_.waitUntil([&](const auto&) { return s_.at(1, 63, 1) != "─"; })) << s_.row(1);
}

TEST_F(StartTest, DumbTerminalIsRefusedWithAMessage) {
  TmuxSession::Options o;
  o.term = "dumb";
  start(o);
  const auto status = s_.waitExit();
  ASSERT_TRUE(status.has_value()) << s_.text();
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(s_.waitFor("tavoflap:")) << s_.text();
}

// The help library compiled from the screen sources of the data folder, as
// a user's data folder holds it: opened without a warning.
TEST_F(StartTest, CompiledHelpLibraryOpensWithoutWarning) {
  const fs::path scrtool = fs::path(TAVO_BINARY_DIR) / "scrtool";
  if (!fs::exists(scrtool)) GTEST_SKIP() << "scrtool is not built";
  const fs::path screens = fs::path(TAVO_SOURCE_DIR) / "data" / "screens";
  int status = -1;
  const std::string out = runCommand(shellQuote(scrtool.string()) + " library " +
                                         shellQuote((s_.dataDir() / "TAVO.HLP").string()) + " " +
                                         shellQuote((screens / "flight_intro.scr").string()) + " " +
                                         shellQuote((screens / "flight_forms.scr").string()) + " 2>&1",
                                     &status);
  ASSERT_EQ(status, 0) << out;
  const auto library = s_.readFile("TAVO.HLP");
  ASSERT_TRUE(library.has_value() && library->size() > 16);
  start({}, /*withHelp=*/false);
  waitMenuBar();
  EXPECT_EQ(s_.text().find("WARNING"), std::string::npos) << s_.text();
  EXPECT_EQ(s_.readFile("TAVO.HLP"), library) << "the program changed its help library";
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), 0);
}

// Settings files and a help library holding junk: the program still comes
// up on its menu bar and leaves normally.
TEST_F(StartTest, JunkSettingsFilesAndHelpLibraryDoNotStopTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
  };
  auto bytes = [](size_t n, unsigned seed) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      out[i] = static_cast<char>(seed >> 16);
    }
    return out;
  };
  std::string hugeCount(16, ' ');
  hugeCount.replace(12, 4, "\xFF\xFF\xFF\x7F");  // 2^31 - 1 directory entries
  std::string negativeCount(16, ' ');
  negativeCount.replace(12, 4, "\xFB\xFF\xFF\xFF");  // -5
  std::string pastTheEnd = std::string(12, ' ') + std::string("\x02\0\0\0", 4) + "TFSCR1.OUT  " +
                           std::string("\x9F\x86\x01\0", 4);  // 2 entries, only 1 there, at byte 99999
  const Case cases[] = {
      {"all bytes 255", {{"COMPANY", std::string(80 * 16, '\xFF')}, {"BCLOCK.SYS", "\xFF\xFF\xFF"}}},
      {"random bytes",
       {{"COMPANY", bytes(80 * 16 + 7, 1)},
        {"NETPRINT.SYS", bytes(2, 2)},
        {"PRTCODES", bytes(80 * 40 + 3, 3)}}},
      {"help library with a huge entry count", {{"TAVO.HLP", hugeCount}}},
      {"help library with a negative entry count", {{"TAVO.HLP", negativeCount}}},
      {"help library cut short", {{"TAVO.HLP", pastTheEnd}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession s;
    s.writeFile("TAVO.HLP", tinyHelpLibrary());
    for (const auto& [name, content] : c.files) s.writeFile(name, content);
    ASSERT_TRUE(s.start(program_, {})) << s.error();
    ASSERT_TRUE(s.waitFor("FLIGHT ANALYSIS Ver 5.02")) << s.text();
    ASSERT_TRUE(s.waitFor("Press F10 to EXIT.")) << s.text();
    s.sendKey("F10");
    EXPECT_EQ(s.waitExit(), 0) << s.text();
  }
}

using MenuTest = FlapTest;

// Walks the bar and its pulldowns as a user does, checking the screen after
// each key.
TEST_F(MenuTest, FunctionKeysArrowsTabAndEscMoveThroughTheMenus) {
  start();
  waitMenuBar();

  // F1 opens "Flight.Analysis": five items from row 5, column 4, each with
  // its key label, item 1 highlighted; the title box is gone.
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Great Circle Calculations")) << s_.text();
  EXPECT_TRUE(s_.waitGone("T A V O")) << s_.text();
  EXPECT_EQ(s_.at(5, 4, 14), " Trip Profiles");
  EXPECT_EQ(s_.at(5, 37, 2), "F1");
  EXPECT_EQ(s_.at(9, 4, 26), " Great Circle Calculations");
  EXPECT_EQ(s_.at(9, 37, 2), "F5");
  EXPECT_EQ(s_.at(20, 2, 22), " to select menu item. ");
  EXPECT_EQ(s_.at(22, 2, 22), "Use F10 to close menu.");
  auto cells = s_.cells();
  const StyledCell highlighted = cells[4][5], plain = cells[5][5];  // "Trip", "Take"
  EXPECT_FALSE(highlighted.fg == plain.fg && highlighted.bg == plain.bg) << "item 1 is not highlighted";

  // Down moves the highlight to item 2.
  s_.sendKey("Down");
  ASSERT_TRUE(s_.waitUntil([&](const auto&) {
    auto c = s_.cells();
    return c[5][5].fg == highlighted.fg && c[5][5].bg == highlighted.bg;
  })) << "item 2 not highlighted";

  // Tab: the next menu, still open, item 1.
  s_.sendKey("Tab");
  ASSERT_TRUE(s_.waitFor("Airport Database")) << s_.text();
  EXPECT_EQ(s_.text().find("Trip Profiles"), std::string::npos) << s_.text();

  // "?" in an open pulldown: help page step 2 with the menu's title.
  s_.sendKey("?");
  ASSERT_TRUE(s_.waitFor("USING THE TAVO PULLDOWN MENUS (Step 2):")) << s_.text();
  EXPECT_EQ(s_.at(14, 15, 39), "USING THE TAVO PULLDOWN MENUS (Step 2):");
  EXPECT_EQ(s_.at(17, 27, 15), "Database.Access");
  EXPECT_EQ(s_.at(18, 5, 46), "            are listed in the pulldown window.");
  EXPECT_NE(s_.text().find("3. Press the <ESC> or F10 key to close the pulldown menu."), std::string::npos);

  // Esc takes the page down and then closes the pulldown.
  s_.sendKey("Escape");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  EXPECT_TRUE(s_.waitGone("(Step 2)")) << s_.text();
  EXPECT_TRUE(s_.waitGone("Airport Database")) << s_.text();

  // "?" on the bar: help page step 1 with the program title centred.
  s_.sendKey("?");
  ASSERT_TRUE(s_.waitFor("(Step 1):")) << s_.text();
  EXPECT_EQ(s_.at(17, 22, 24), "FLIGHT ANALYSIS Ver 5.02");
  EXPECT_NE(s_.text().find("3. Press the <ESC> or F10 key to EXIT the program."), std::string::npos);

  // Right takes the page down and moves to "System.Options"; Down opens it.
  s_.sendKey("Right");
  ASSERT_TRUE(s_.waitGone("(Step 1):")) << s_.text();
  s_.sendKey("Down");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  EXPECT_NE(s_.text().find("System Control"), std::string::npos);

  // Up on item 1 closes the pulldown; the program is still on the bar.
  s_.sendKey("Up");
  ASSERT_TRUE(s_.waitGone("Execute DOS Command")) << s_.text();
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();

  // F3 from the bar opens the third menu; F4 is no menu key.
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  s_.sendKey("Escape");
  ASSERT_TRUE(s_.waitGone("Execute DOS Command")) << s_.text();
  s_.sendKey("F4");
  s_.sendKey("F2");  // shows that F4 was read and did nothing
  ASSERT_TRUE(s_.waitFor("Aircraft Database")) << s_.text();
  EXPECT_EQ(s_.waitExit(milliseconds(0)), std::nullopt);
}

// Which item rows of an open "Flight.Analysis" pulldown (rows 5-9) show the
// highlight (scheme entry 6, bright magenta, against entry 5's yellow on
// blue), as a list of item numbers.
std::vector<int> highlightedItems(TmuxSession& s) {
  std::vector<int> out;
  const auto cells = s.cells();
  for (int item = 1; item <= 5; ++item)
    if (cells[3 + item][5].fg == 13) out.push_back(item);
  return out;
}

// The editing and movement keys as tmux sends them for its own terminal,
// read under either TERM.
class PulldownKeysTest : public FlapTest, public testing::WithParamInterface<std::string> {};

TEST_P(PulldownKeysTest, HomeEndUpDownAndShiftTabMoveTheHighlight) {
  TmuxSession::Options o;
  o.term = GetParam();
  start(o);
  waitMenuBar();
  s_.sendKey("F1");
  ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
  auto highlightIs = [&](std::vector<int> items) {
    return s_.waitUntil([&](const auto&) { return highlightedItems(s_) == items; });
  };
  EXPECT_TRUE(highlightIs({1})) << s_.styledText();
  const std::pair<const char*, int> moves[] = {{"End", 5},  {"Home", 1}, {"Up", 0},  {"Down", 1},
                                               {"Down", 2}, {"End", 5},  {"Down", 1}};
  for (const auto& [key, item] : moves) {
    SCOPED_TRACE(key);
    s_.sendKey(key);
    if (item == 0) {
      // Up from item 1 closes the pulldown; Down opens it again on item 1.
      EXPECT_TRUE(s_.waitGone("Trip Profiles")) << s_.text();
    } else {
      ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
      EXPECT_TRUE(highlightIs({item})) << "after " << key << "\n" << s_.text();
    }
  }
  // Shift-Tab twice: back past "Exit.Program" (no items) to "System.Options".
  s_.sendKey("BTab");
  s_.sendKey("BTab");
  EXPECT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  EXPECT_TRUE(s_.waitGone("Trip Profiles")) << s_.text();
}

INSTANTIATE_TEST_SUITE_P(Terms, PulldownKeysTest, testing::Values("xterm-256color", "screen"),
                         [](const testing::TestParamInfo<std::string>& i) {
                           std::string n = i.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// A function that returns goes back to the menu on the last choice: the
// pulldown open on that item, no title box, the status lines written again.
// An empty DOS command is such a function on every build.
TEST_F(MenuTest, MenuReopensOnTheLastChoice) {
  start();
  waitMenuBar();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitGone("Enter DOS Command:")) << s_.text();
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  ASSERT_TRUE(s_.waitFor("Network Status: OFF")) << s_.text();
  EXPECT_EQ(s_.text().find("T A V O"), std::string::npos) << s_.text();
  EXPECT_EQ(s_.at(22, 2, 22), "Use F10 to close menu.");
  const auto cells = s_.cells();
  const int itemCol = 51;  // within the item texts of menu 3
  const StyledCell item1 = cells[4][itemCol], item2 = cells[5][itemCol];
  EXPECT_FALSE(item1.fg == item2.fg && item1.bg == item2.bg) << "item 2 is not highlighted\n"
                                                             << s_.styledText();
  // Enter now chooses item 2 again.
  s_.sendKey("Enter");
  EXPECT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
}

// Each way off the menu bar ends the program with status 0 and gives the
// terminal back clean, on terminals of either kind and more than one size.
struct ExitCase {
  const char* name;
  std::string term;
  int width, height;
  // Keys in order, each with a text to wait for before the next is sent
  // (a key sent right behind Esc would be read as Alt + that key).
  std::vector<std::pair<std::string, std::string>> keys;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitTest : public FlapTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, LeavesWithStatusZeroAndACleanTerminal) {
  const ExitCase& c = GetParam();
  TmuxSession::Options o;
  o.term = c.term;
  o.width = c.width;
  o.height = c.height;
  start(o);
  waitMenuBar();
  for (const auto& [key, then] : c.keys) {
    s_.sendKey(key);
    if (!then.empty()) {
      ASSERT_TRUE(s_.waitFor(then)) << "after " << key << "\n" << s_.text();
    }
  }
  const auto status = s_.waitExit();
  ASSERT_TRUE(status.has_value()) << "still running after " << testing::PrintToString(c.keys) << "\n"
                                  << s_.text();
  EXPECT_EQ(*status, 0);
  expectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitTest,
    testing::Values(
        ExitCase{"EscOnTheBar", "xterm-256color", 80, 25, {{"Escape", ""}}},
        ExitCase{"F10OnTheBar", "screen", 80, 25, {{"F10", ""}}},
        ExitCase{"ExitProgramByLeftEnter", "xterm-256color", 100, 40, {{"Left", ""}, {"Enter", ""}}},
        ExitCase{
            "ExitProgramByTabs", "screen", 100, 40, {{"Tab", ""}, {"Tab", ""}, {"Tab", ""}, {"Enter", ""}}},
        ExitCase{"EscClosesMenuThenEscLeaves",
                 "screen",
                 80,
                 25,
                 {{"F2", "Airport Database"}, {"Escape", "Press F10 to EXIT."}, {"Escape", ""}}}),
    [](const testing::TestParamInfo<ExitCase>& i) { return std::string(i.param.name); });

using TerminalTest = FlapTest;

TEST_F(TerminalTest, LargerTerminalShowsTheScreenAtTheTopLeft) {
  TmuxSession::Options o;
  o.width = 100;
  o.height = 40;
  start(o);
  waitMenuBar();
  EXPECT_EQ(s_.at(1, 1, 1), "┌");
  EXPECT_EQ(s_.at(1, 80, 1), "┐");
  EXPECT_EQ(s_.at(9, 22, 37), " THE FLIGHT PROFILE ANALYSIS PROGRAM ");
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("Airport Database")) << s_.text();
}

TEST_F(TerminalTest, SmallTerminalShowsANoticeUntilResized) {
  TmuxSession::Options o;
  o.width = 70;
  o.height = 20;
  start(o);
  ASSERT_TRUE(s_.waitFor("70 x 20")) << s_.text();
  EXPECT_EQ(s_.text().find("FLIGHT ANALYSIS"), std::string::npos) << s_.text();

  s_.resize(80, 25);
  waitMenuBar();
  EXPECT_EQ(s_.at(9, 22, 37), " THE FLIGHT PROFILE ANALYSIS PROGRAM ");
  EXPECT_EQ(s_.text().find("70 x 20"), std::string::npos) << s_.text();

  // Shrinking again brings the notice back; growing brings the screen back.
  s_.resize(79, 25);
  ASSERT_TRUE(s_.waitFor("79 x 25")) << s_.text();
  s_.resize(80, 25);
  waitMenuBar();
  s_.sendKey("F10");
  EXPECT_EQ(s_.waitExit(), 0);
}

}  // namespace
}  // namespace tavo::e2e
