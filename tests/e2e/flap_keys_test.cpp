// tavoflap on a terminal: the keys that every screen shares (status window,
// clock switch, DOS command), the monochrome scheme, the end by a signal,
// and a key recording played back.
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "e2e/fast_clock.h"
#include "e2e/flap_fixture.h"

namespace tavo::e2e {
namespace {

// Waits for the menu bar and takes the title box down with a key that does
// nothing else on the bar, so that the screen stays as it is.
void waitPlainMenuBar(TmuxSession& s) {
  ASSERT_TRUE(s.waitFor("Press F10 to EXIT.")) << s.text();
  s.sendKey("x");
  ASSERT_TRUE(s.waitGone("T A V O")) << s.text();
}

// The screen rows from..to without the clock, for comparing a screen with
// itself seconds later.
std::vector<std::string> rowsWithoutClock(TmuxSession& s, int from, int to) {
  std::vector<std::string> out;
  for (int r = from; r <= to; ++r) out.push_back(s.row(r));
  return out;
}

using ServiceKeyTest = FlapTest;

TEST_F(ServiceKeyTest, CtrlHomeShowsTheStatusWindowUntilAKey) {
  start();
  waitMenuBar();
  s_.sendBytes({0x1B, '[', '1', ';', '5', 'H'});  // Ctrl-Home as xterm sends it
  ASSERT_TRUE(s_.waitFor("Press Any Key to Continue")) << s_.text();
  EXPECT_EQ(s_.at(19, 39, 1), "┌");
  EXPECT_EQ(s_.at(25, 80, 1), "┘");
  EXPECT_EQ(s_.at(20, 40, 12), "Stack Space:");
  EXPECT_EQ(s_.at(21, 40, 13), "String Space:");
  EXPECT_EQ(s_.at(22, 40, 17), "Memory Available:");
  EXPECT_EQ(s_.at(24, 40, 16), "Disk Space Used:");
  EXPECT_EQ(s_.at(24, 72, 8), " Percent");

  // The key that closes the window does nothing else: F2 here would open a
  // menu if it were passed on.
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitGone("Press Any Key to Continue")) << s_.text();
  EXPECT_EQ(s_.at(20, 40, 20), "Network Status: OFF ");
  EXPECT_EQ(s_.text().find("Airport Database"), std::string::npos) << s_.text();
  s_.sendKey("F2");
  EXPECT_TRUE(s_.waitFor("Airport Database")) << s_.text();
}

TEST_F(ServiceKeyTest, AltOHidesAndShowsTheClock) {
  start();
  waitMenuBar();
  ASSERT_TRUE(isClock(s_.at(1, 62, 17))) << s_.row(1);
  s_.sendKey("M-o");
  // Off: the frame line that the clock covered is back.
  ASSERT_TRUE(s_.waitUntil([&](const auto&) { return s_.at(1, 62, 17) == "─────────────────"; }))
      << "the clock stays: " << s_.row(1);
  s_.sendKey("M-o");
  EXPECT_TRUE(s_.waitUntil([&](const auto&) { return isClock(s_.at(1, 62, 17)); })) << s_.row(1);
}

TEST_F(ServiceKeyTest, AltSRunsADosCommandInTheDataFolder) {
  start();
  waitPlainMenuBar(s_);
  const auto before = rowsWithoutClock(s_, 2, 25);
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  EXPECT_EQ(s_.at(13, 20, 18), "Enter DOS Command:");
  s_.sendText("echo hello > out.txt");
  s_.sendKey("Enter");
  // The command runs on the terminal the program gave back, which then asks
  // for a key before the program takes it again.
  ASSERT_TRUE(s_.waitFor("return to TAVO")) << s_.text();
  EXPECT_EQ(s_.readFile("out.txt"), "hello\n");
  s_.sendKey("Enter");
  waitMenuBar();
  EXPECT_TRUE(s_.waitUntil([&](const auto&) { return rowsWithoutClock(s_, 2, 25) == before; }))
      << "the screen did not come back:\n"
      << s_.text();
  // The program still reads keys.
  s_.sendKey("F1");
  EXPECT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
}

TEST_F(ServiceKeyTest, AltSWithAnEmptyCommandReturnsAtOnce) {
  start();
  waitPlainMenuBar(s_);
  const auto before = rowsWithoutClock(s_, 2, 25);
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitGone("Enter DOS Command:")) << s_.text();
  EXPECT_EQ(rowsWithoutClock(s_, 2, 25), before);
  EXPECT_EQ(s_.text().find("return to TAVO"), std::string::npos);
}

TEST_F(ServiceKeyTest, AltSCommandStartsAnInteractiveShellUntilExit) {
  start();
  waitPlainMenuBar(s_);
  const auto before = rowsWithoutClock(s_, 2, 25);
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendText("COMMAND");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("to return to TAVO")) << s_.text();
  s_.sendText("echo inner > inner.txt");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitUntil([&](const auto&) { return s_.exists("inner.txt"); }));
  s_.sendText("exit");
  s_.sendKey("Enter");
  // Back in the program: its own key prompt, then the screen as it was.
  ASSERT_TRUE(s_.waitFor("Press any key to continue...")) << s_.text();
  s_.sendKey("Space");
  waitMenuBar();
  EXPECT_TRUE(s_.waitUntil([&](const auto&) { return rowsWithoutClock(s_, 2, 25) == before; })) << s_.text();
  EXPECT_EQ(s_.readFile("inner.txt"), "inner\n");
}

using SchemeTest = FlapTest;

// How a terminal may show the monochrome attributes: 0x70 as black on white
// or reverse video, 0x0F as bright white or bold, 0x07 as plain grey.
bool showsInverse(const StyledCell& c) {
  return c.reverse || (c.fg == 0 && c.bg == 7);
}
bool showsBright(const StyledCell& c) {
  return !showsInverse(c) && (c.bold || c.fg == 15);
}
bool showsNormal(const StyledCell& c) {
  return !c.reverse && !c.bold && (c.fg == -1 || c.fg == 7) && (c.bg == -1 || c.bg == 0);
}
bool blackAndWhite(const StyledCell& c) {
  return (c.fg == -1 || c.fg == 0 || c.fg == 7 || c.fg == 8 || c.fg == 15) &&
         (c.bg == -1 || c.bg == 0 || c.bg == 7);
}

// The menu bar frame and clock (scheme entry 9), a status label (entry 10)
// and a status value (entry 17) as the terminal shows them: the colour
// scheme on a colour terminal, the monochrome one with MONO (in any letter
// case) or on a terminal without colours.
TEST_F(SchemeTest, ColourByDefaultMonochromeWithMonoOrWithoutColours) {
  struct Case {
    const char* name;
    std::string term;
    std::vector<std::string> args;
    bool mono;
  };
  const Case cases[] = {{"colour", "xterm-256color", {}, false},
                        {"MONO", "xterm-256color", {"MONO"}, true},
                        {"mono, lower case", "screen", {"mono"}, true},
                        {"terminal without colours", "vt100", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TmuxSession s;
    s.writeFile("TAVO.HLP", tinyHelpLibrary());
    TmuxSession::Options o;
    o.term = c.term;
    o.args = c.args;
    ASSERT_TRUE(s.start(program_, o)) << s.error();
    ASSERT_TRUE(s.waitFor("Network Status:")) << s.text();
    ASSERT_TRUE(s.waitUntil([&](const auto&) { return isClock(s.at(1, 62, 17)); }));
    const auto cells = s.cells();
    const StyledCell frame = cells[0][0], clock = cells[0][61], label = cells[19][39], value = cells[19][55];
    if (c.mono) {
      EXPECT_TRUE(showsInverse(frame)) << s.styledText();
      EXPECT_TRUE(showsInverse(clock));
      EXPECT_TRUE(showsBright(value));
      EXPECT_TRUE(showsNormal(label));
      for (const auto& row : cells)
        for (const auto& cell : row) ASSERT_TRUE(blackAndWhite(cell)) << "a colour in:\n" << s.styledText();
    } else {
      // 0x1E: bright yellow on blue; 0x0E: bright yellow on black.
      EXPECT_EQ(frame.fg, 11);
      EXPECT_EQ(frame.bg, 4);
      EXPECT_EQ(clock.fg, 11);
      EXPECT_EQ(clock.bg, 4);
      EXPECT_EQ(label.fg, 11);
    }
    s.sendKey("F10");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

// A signal that ends the program gives the terminal back first; the
// launcher's /bin/sh may then name the signal on a line of its own.
struct SignalCase {
  int signal;
  const char* name;
  std::string shellSays;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class SignalTest : public FlapTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalTest, GivesTheTerminalBack) {
  start();
  waitMenuBar();
  s_.sendKey("F1");  // an open pulldown: saved windows, cursor hidden
  ASSERT_TRUE(s_.waitFor("Trip Profiles")) << s_.text();
  const auto pid = s_.programPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_EQ(kill(*pid, GetParam().signal), 0);
  const auto status = s_.waitExit();
  ASSERT_TRUE(status.has_value()) << s_.text();
  EXPECT_EQ(*status, 128 + GetParam().signal);
  expectTerminalGivenBack({GetParam().shellSays});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SignalCase{SIGTERM, "SIGTERM", "Terminated"},
                                         SignalCase{SIGINT, "SIGINT", ""},
                                         SignalCase{SIGHUP, "SIGHUP", "Hangup"}),
                         [](const testing::TestParamInfo<SignalCase>& i) {
                           return std::string(i.param.name);
                         });

// Closing the terminal (the tmux server goes away) ends the program rather
// than leaving it behind without a terminal.
using HangupTest = FlapTest;

TEST_F(HangupTest, ClosedTerminalEndsTheProgram) {
  start();
  waitMenuBar();
  const auto pid = s_.programPid();
  ASSERT_TRUE(pid.has_value());
  s_.endServer();
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = kill(*pid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_TRUE(gone) << "tavoflap (pid " << *pid << ") still runs without its terminal";
}

using InputTest = FlapTest;

// A burst of keys loses none: 51 Downs in one write from item 1 of a
// two-item menu end on item 2, "Execute DOS Command".
TEST_F(InputTest, BurstOfKeysLosesNone) {
  start();
  waitMenuBar();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  s_.sendKeys(std::vector<std::string>(51, "Down"));
  s_.sendKey("Enter");
  EXPECT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
}

// Text pasted into the terminal arrives as typed characters, not as keys:
// its Enter-free text goes into the field and nothing else happens.
TEST_F(InputTest, PastedTextIsTyped) {
  start();
  waitMenuBar();
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.paste("echo pasted > q.txt");
  ASSERT_TRUE(s_.waitFor("echo pasted > q.txt")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("return to TAVO")) << s_.text();
  EXPECT_EQ(s_.readFile("q.txt"), "pasted\n");
  s_.sendKey("Enter");
  waitMenuBar();
}

// A resize while a DOS command has the terminal is seen when the program
// takes the terminal back: too small, the notice; large enough, the screen.
TEST_F(InputTest, ResizeWhileTheShellRunsIsSeenOnReturn) {
  start();
  waitPlainMenuBar(s_);
  const auto before = rowsWithoutClock(s_, 2, 25);
  s_.sendKey("M-s");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendText("echo x");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("return to TAVO")) << s_.text();
  s_.resize(70, 20);
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("70 x 20")) << s_.text();
  s_.resize(90, 30);
  waitMenuBar();
  EXPECT_TRUE(s_.waitUntil([&](const auto&) {
    auto now = rowsWithoutClock(s_, 2, 25);
    for (size_t i = 0; i < now.size(); ++i) now[i] = now[i].substr(0, before[i].size());
    return now == before;
  })) << s_.text();
}

// A resize to another size that still holds the screen repaints it whole.
TEST_F(InputTest, ResizeWithAMenuOpenRepaints) {
  start();
  waitMenuBar();
  s_.sendKey("F2");
  ASSERT_TRUE(s_.waitFor("Airport Database")) << s_.text();
  const auto before = rowsWithoutClock(s_, 2, 25);
  s_.resize(100, 30);
  EXPECT_TRUE(s_.waitUntil([&](const auto&) {
    auto now = rowsWithoutClock(s_, 2, 25);
    for (size_t i = 0; i < now.size(); ++i) now[i] = now[i].substr(0, before[i].size());
    return now == before;
  })) << s_.text();
  // Keys still act: Tab moves to the next menu.
  s_.sendKey("Tab");
  EXPECT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
}

// Recorded pauses are seconds on the program's clock. These tests run
// tavoflap on a fast clock (tavoflap_fast_clock, e2e/fast_clock.h), so that
// they wait a fraction of the pauses they record and play.
class RecordPlayTest : public FlapTest {
 protected:
  void SetUp() override {
    FlapTest::SetUp();
    if (IsSkipped()) return;
    program_ = fs::path(TAVO_BINARY_DIR) / "tavoflap_fast_clock";
    if (!fs::exists(program_)) GTEST_SKIP() << "tavoflap_fast_clock is not built in " << TAVO_BINARY_DIR;
  }
};

struct KeyRecord {
  unsigned keyWord;
  float seconds;
};

// The records of a key file: the key word and the seconds before the key.
std::vector<KeyRecord> keyRecords(const std::string& file) {
  std::vector<KeyRecord> out;
  for (size_t at = 0; at + 30 <= file.size(); at += 30) {
    const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(file[at + i])); };
    const uint32_t bits = b(2) | b(3) << 8 | b(4) << 16 | b(5) << 24;
    float seconds;
    std::memcpy(&seconds, &bits, sizeof seconds);
    out.push_back({b(0) | b(1) << 8, seconds});
  }
  return out;
}

// Records with /RECORD into DEMO.DMO: F2 opens "Database.Access", a pause of
// about a second, Esc closes it, another pause, Esc leaves.
std::string recordDemo(TmuxSession& s, const fs::path& program) {
  s.writeFile("TAVO.HLP", tinyHelpLibrary());
  EXPECT_TRUE(s.start(program, {.args = {clockSpeedWord(kRecordSpeed), "/RECORD"}})) << s.error();
  EXPECT_TRUE(s.waitFor("Press F10 to EXIT.")) << s.text();
  s.sendKey("F2");
  EXPECT_TRUE(s.waitFor("Airport Database")) << s.text();
  s.waitUntil([](const auto&) { return false; },
              onProgramClock(milliseconds(1000), kRecordSpeed));  // the pause to be recorded
  s.sendKey("Escape");
  EXPECT_TRUE(s.waitFor("Press F10 to EXIT.")) << s.text();
  s.waitUntil([](const auto&) { return false; }, onProgramClock(milliseconds(1000), kRecordSpeed));
  s.sendKey("Escape");
  EXPECT_EQ(s.waitExit(), 0) << s.text();
  return s.readFile("DEMO.DMO").value_or("");
}

// After Ctrl-End: "?" (a help page on the bar and in a pulldown alike)
// brings up a page that stays, because no played key comes to take it down
// in a wait longer than any pause of the key file played at kPlaySpeed.
void expectKeyboardHasTheProgram(TmuxSession& play, const std::string& keyFile) {
  play.sendKey("?");
  ASSERT_TRUE(play.waitFor("USING THE TAVO PULLDOWN MENUS")) << play.text();
  float longest = 2.5f;
  for (const KeyRecord& r : keyRecords(keyFile)) longest = std::max(longest, r.seconds + 0.5f);
  play.waitUntil([](const auto&) { return false; },
                 onProgramClock(milliseconds(static_cast<int>(longest * 1000)), kPlaySpeed));
  EXPECT_NE(play.text().find("USING THE TAVO PULLDOWN MENUS"), std::string::npos)
      << "a played key took the page down:\n"
      << play.text();
}

TEST_F(RecordPlayTest, RecordedKeysPlayBackWithTheirPauses) {
  const std::string demo = recordDemo(s_, program_);
  ASSERT_EQ(demo.size(), 3u * 30) << "three keys in 30-byte records";
  const auto records = keyRecords(demo);
  EXPECT_EQ(records[0].keyWord, 0x3C00u);  // F2
  EXPECT_EQ(records[1].keyWord, 0x011Bu);  // Esc
  EXPECT_EQ(records[2].keyWord, 0x011Bu);
  EXPECT_GT(records[1].seconds, 0.8f);
  EXPECT_LT(records[1].seconds, 5.0f);
  EXPECT_GT(records[2].seconds, 0.8f);

  // Played back in a fresh folder: the menu opens and stays for the pause,
  // and the program leaves by itself.
  TmuxSession play;
  play.writeFile("TAVO.HLP", tinyHelpLibrary());
  play.writeFile("DEMO.DMO", demo);
  ASSERT_TRUE(play.start(program_, {.args = {clockSpeedWord(kPlaySpeed), "/PLAY"}})) << play.error();
  EXPECT_TRUE(play.waitFor("Airport Database")) << play.text();
  const auto status = play.waitExit();
  ASSERT_TRUE(status.has_value()) << "playback did not end the program:\n" << play.text();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(play.readFile("DEMO.DMO"), demo) << "playback changed the key file";
}

TEST_F(RecordPlayTest, CtrlEndHandsPlaybackBackToTheKeyboard) {
  const std::string demo = recordDemo(s_, program_);
  ASSERT_EQ(demo.size(), 3u * 30);
  TmuxSession play;
  play.writeFile("TAVO.HLP", tinyHelpLibrary());
  play.writeFile("DEMO.DMO", demo);
  ASSERT_TRUE(play.start(program_, {.args = {clockSpeedWord(kPlaySpeed), "/PLAY"}})) << play.error();
  ASSERT_TRUE(play.waitFor("Airport Database")) << play.text();
  play.sendBytes({0x1B, '[', '1', ';', '5', 'F'});  // Ctrl-End
  expectKeyboardHasTheProgram(play, demo);
  // The last Esc, which would end the program, is never played.
  EXPECT_EQ(play.waitExit(milliseconds(0)), std::nullopt) << play.text();
}

// /PLAY=file /CONT: records 1 ... N-1 over and over (the last Esc, which
// would leave, is never reached) until Ctrl-End.
TEST_F(RecordPlayTest, NamedKeyFileLoopsWithCont) {
  const std::string demo = recordDemo(s_, program_);
  ASSERT_EQ(demo.size(), 3u * 30);
  TmuxSession play;
  play.writeFile("TAVO.HLP", tinyHelpLibrary());
  play.writeFile("LOOP.DMO", demo);
  ASSERT_TRUE(play.start(program_, {.args = {clockSpeedWord(kPlaySpeed), "/PLAY=LOOP.DMO", "/CONT"}}))
      << play.error();
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(play.waitFor("Airport Database")) << play.text();
    ASSERT_TRUE(play.waitGone("Airport Database")) << play.text();
  }
  EXPECT_EQ(play.waitExit(milliseconds(0)), std::nullopt);
  EXPECT_FALSE(play.exists("DEMO.DMO"));
  play.sendBytes({0x1B, '[', '1', ';', '5', 'F'});  // Ctrl-End
  expectKeyboardHasTheProgram(play, demo);
}

// A key file written by hand: three keys with no pause of their own, played
// with /DELAY=0.7, take at least three times 0.7 seconds of the program's clock
// before the last one ends the program.
TEST_F(RecordPlayTest, DelayAddsSecondsBeforeEveryPlayedKey) {
  auto record = [](uint16_t keyWord) {
    std::string r(30, ' ');
    r[0] = static_cast<char>(keyWord & 0xFF);
    r[1] = static_cast<char>(keyWord >> 8);
    std::fill(r.begin() + 2, r.begin() + 6, '\0');  // 0.0 seconds
    return r;
  };
  s_.writeFile("KEYS.DMO", record(0x3C00) + record(0x011B) + record(0x011B));  // F2, Esc, Esc
  const auto began = std::chrono::steady_clock::now();
  start({.args = {clockSpeedWord(kPlaySpeed), "/DELAY=0.7", "/PLAY=KEYS.DMO"}});
  EXPECT_TRUE(s_.waitFor("Airport Database")) << s_.text();
  const auto status = s_.waitExit();
  const auto took = std::chrono::steady_clock::now() - began;
  ASSERT_TRUE(status.has_value()) << s_.text();
  EXPECT_EQ(*status, 0);
  EXPECT_GE(took, onProgramClock(milliseconds(2100), kPlaySpeed));
}

// A DOS command in a recorded session: the key that answers the prompt after
// the command is recorded (as 32) and played like any other, so the demo
// runs the command and goes on by itself.
TEST_F(RecordPlayTest, RecordedDosCommandPlaysBack) {
  start({.args = {clockSpeedWord(kRecordSpeed), "/RECORD"}});
  waitMenuBar();
  s_.sendKey("F3");
  ASSERT_TRUE(s_.waitFor("Execute DOS Command")) << s_.text();
  s_.sendKey("Down");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Enter DOS Command:")) << s_.text();
  s_.sendText("echo played >> p.txt");
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("return to TAVO")) << s_.text();
  s_.sendKey("Enter");
  ASSERT_TRUE(s_.waitFor("Use F10 to close menu.")) << s_.text();  // back on "Execute DOS Command"
  s_.sendKey("Escape");
  ASSERT_TRUE(s_.waitFor("Press F10 to EXIT.")) << s_.text();
  s_.sendKey("Escape");
  ASSERT_EQ(s_.waitExit(), 0) << s_.text();
  ASSERT_EQ(s_.readFile("p.txt"), "played\n");

  // F3, Down, Enter, 20 characters, Enter, the prompt's 32, Esc, Esc.
  const auto demo = s_.readFile("DEMO.DMO").value_or("");
  const auto records = keyRecords(demo);
  ASSERT_EQ(records.size(), 27u);
  EXPECT_EQ(records[24].keyWord, 32u);

  TmuxSession play;
  play.writeFile("TAVO.HLP", tinyHelpLibrary());
  play.writeFile("DEMO.DMO", demo);
  ASSERT_TRUE(play.start(program_, {.args = {clockSpeedWord(kPlaySpeed), "/PLAY"}})) << play.error();
  const auto status = play.waitExit();
  ASSERT_TRUE(status.has_value()) << "playback did not end the program:\n" << play.text();
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(play.readFile("p.txt"), "played\n");
}

}  // namespace
}  // namespace tavo::e2e
