#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tavo {
namespace {

// The console sends characters as the locale says; these tests read its
// bytes as a UTF-8 terminal would, whatever locale runs them.
class Utf8Locale : public testing::Environment {
 public:
  void SetUp() override {
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "C.UTF-8", 1);
  }
};
testing::Environment* const kUtf8Locale = testing::AddGlobalTestEnvironment(new Utf8Locale);

// A pseudo-terminal: the console runs on the slave side, the test plays the
// terminal on the master side.
class Pty {
 public:
  Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    tcgetattr(slave, &original);
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  // What the console wrote, read until it has been quiet for quietMs.
  std::string drain(int quietMs = 50) {
    std::string got;
    char buf[8192];
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, quietMs) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  bool cooked() const {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_lflag == original.c_lflag && now.c_iflag == original.c_iflag &&
           now.c_oflag == original.c_oflag;
  }
  int master = -1;
  int slave = -1;
  termios original{};
};

std::vector<KeyWord> readKeys(Console& con, int waitMs) {
  std::vector<KeyWord> keys;
  con.waitForInput(waitMs);
  while (KeyWord k = con.pollKey()) keys.push_back(k);
  return keys;
}

TEST(TerminalConsole, TakesTheTerminalAndGivesItBack) {
  Pty pty;
  {
    TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
    EXPECT_FALSE(pty.cooked());
    const std::string enter = pty.drain();
    EXPECT_NE(enter.find("\x1B[?1049h"), std::string::npos);

    TextScreen s;
    s.at(1, 1) = {0xC9, 0x1E};
    con.present(s);
    const std::string painted = pty.drain();
    EXPECT_NE(painted.find("\xE2\x95\x94"), std::string::npos);  // the corner as UTF-8
    con.present(s);
    EXPECT_EQ(pty.drain(20), "");  // unchanged screen: nothing sent

    con.beep();
    EXPECT_EQ(pty.drain(), "\a");
  }
  EXPECT_TRUE(pty.cooked());
  const std::string leave = pty.drain();
  EXPECT_NE(leave.find("\x1B[?1049l"), std::string::npos);
  EXPECT_NE(leave.find("\x1B[?25h"), std::string::npos);
}

TEST(TerminalConsole, DecodesTypedKeysIncludingALoneEsc) {
  Pty pty;
  TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
  pty.drain();
  pty.type("\x1BOP a\x1B[1;5H");
  EXPECT_EQ(readKeys(con, 200), (std::vector<KeyWord>{0x3B00, 0x3920, 0x1E61, 0x7700}));
  pty.type("\x1B");
  EXPECT_EQ(con.pollKey(), 0);  // still waiting for the rest of a sequence
  EXPECT_EQ(readKeys(con, 1000), (std::vector<KeyWord>{0x011B}));
}

TEST(TerminalConsole, SuspendRestoresAndResumeRepaints) {
  Pty pty;
  TerminalConsole con(pty.slave, pty.slave, "screen", true);
  TextScreen s;
  s.at(3, 3) = {'K', 0x07};
  con.present(s);
  pty.drain();
  con.suspend();
  EXPECT_TRUE(pty.cooked());
  EXPECT_NE(pty.drain().find("\x1B[?1049l"), std::string::npos);
  con.resume();
  EXPECT_FALSE(pty.cooked());
  const std::string again = pty.drain();
  EXPECT_NE(again.find("\x1B[?1049h"), std::string::npos);
  EXPECT_NE(again.find('K'), std::string::npos);  // the whole screen comes back
}

TEST(TerminalConsole, SmallTerminalShowsANoticeUntilResized) {
  Pty pty(20, 70);
  TerminalConsole con(pty.slave, pty.slave, "xterm", true);
  TextScreen s;
  s.at(2, 2) = {'W', 0x07};
  con.present(s);
  const std::string small = pty.drain();
  EXPECT_NE(small.find("The terminal is 70 x 20: please make it at least 80 x 25."), std::string::npos);
  EXPECT_EQ(small.find('W'), std::string::npos);
  // Keys are read, but wait while the notice shows: nobody sees what they
  // would do (F2 would open a menu unseen, Esc end the program).
  pty.type("q");
  EXPECT_EQ(readKeys(con, 200), (std::vector<KeyWord>{}));

  pty.resize(25, 80);
  kill(getpid(), SIGWINCH);
  con.waitForInput(100);
  EXPECT_NE(pty.drain().find('W'), std::string::npos);
  EXPECT_EQ(readKeys(con, 200), (std::vector<KeyWord>{0x1071}));
}

// The terminal lent to a command shows what the program last showed (the
// DOS command's cleared screen and its hint), with the cursor where the
// program put it, so that the command's output starts there and not under
// whatever the terminal held before the program.
TEST(TerminalConsole, SuspendLeavesTheLastScreenOnTheNormalScreen) {
  Pty pty;
  TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
  TextScreen s;
  const std::string hint = "Type 'EXIT' at the DOS command line";
  for (size_t i = 0; i < hint.size(); ++i)
    s.at(1, 1 + static_cast<int>(i)) = {static_cast<uint8_t>(hint[i]), 0x0E};
  s.cursorRow = 4;
  s.cursorCol = 1;
  con.present(s);
  pty.drain();
  con.suspend();
  const std::string out = pty.drain();
  const size_t left = out.find("\x1B[?1049l");
  ASSERT_NE(left, std::string::npos);
  const size_t clear = out.find("\x1B[2J", left);
  const size_t text = out.find(hint, left);
  const size_t cursor = out.find("\x1B[4;1H", left);
  EXPECT_NE(clear, std::string::npos);
  EXPECT_NE(text, std::string::npos);
  EXPECT_NE(cursor, std::string::npos);
  EXPECT_LT(clear, text);
  EXPECT_LT(text, cursor);
  EXPECT_TRUE(pty.cooked());
}

// xterm sends Alt + key as an 8-bit character ("ó" for Alt-S) unless asked
// for the ESC prefix; the request is put back as it was on leaving.
TEST(TerminalConsole, AsksForEscPrefixedAltAndPutsItBack) {
  Pty pty;
  {
    TerminalConsole con(pty.slave, pty.slave, "xterm", true);
    const std::string enter = pty.drain();
    const size_t save = enter.find("\x1B[?1036s");
    ASSERT_NE(save, std::string::npos);
    EXPECT_NE(enter.find("\x1B[?1036h", save), std::string::npos);
  }
  EXPECT_NE(pty.drain().find("\x1B[?1036r"), std::string::npos);
}

// A VT220 (or a terminal whose locale is not UTF-8) draws lines with its
// DEC graphics set; the set is the ordinary one again after each screen and
// at the end.
TEST(TerminalConsole, DecTerminalDrawsLinesWithItsGraphicsSet) {
  Pty pty;
  {
    TerminalConsole con(pty.slave, pty.slave, "vt220", false);
    TextScreen s;
    s.at(1, 1) = {0xC9, 0x07};
    s.at(1, 2) = {0xCD, 0x07};
    s.at(1, 3) = {'x', 0x07};
    con.present(s);
    const std::string out = pty.drain();
    EXPECT_NE(out.find("\x1B(0lq\x1B(Bx"), std::string::npos) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\xE2\x95"), std::string::npos);  // no UTF-8 box drawing
  }
  EXPECT_NE(pty.drain().find("\x1B(B"), std::string::npos);
}

// ESCDELAY sets the Esc delay in milliseconds, as for curses programs.
TEST(TerminalConsole, EscDelayFromTheEnvironment) {
  const char* old = getenv("ESCDELAY");
  const std::string keep = old ? old : "";
  struct Case {
    const char* value;  // nullptr: unset
    const char* term;
    int delay;
  };
  const Case cases[] = {{nullptr, "xterm", 100}, {"40", "xterm", 40},    {"1500", "linux", 1500},
                        {"", "xterm", 100},      {"fast", "xterm", 100}, {nullptr, "linux", 250}};
  for (const Case& c : cases) {
    if (c.value)
      setenv("ESCDELAY", c.value, 1);
    else
      unsetenv("ESCDELAY");
    Pty pty;
    TerminalConsole con(pty.slave, pty.slave, c.term, true);
    EXPECT_EQ(con.escDelayMs(), c.delay) << (c.value ? c.value : "(unset)") << " " << c.term;
  }
  if (old)
    setenv("ESCDELAY", keep.c_str(), 1);
  else
    unsetenv("ESCDELAY");
  EXPECT_EQ(KeyDecoder::escDelayFromEnvironment("999999"), 10000);
  EXPECT_EQ(KeyDecoder::escDelayFromEnvironment("-5"), std::nullopt);
}

// Each of these ends the program; the terminal must be usable afterwards.
TEST(TerminalConsole, FatalSignalsRestoreTheTerminalThenKill) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGABRT}) {
    Pty pty;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
      TextScreen s;
      con.present(s);
      raise(sig);
      _exit(99);  // not reached: the signal ends the process
    }
    int status = 0;
    // Read while the child runs so that its writes never block.
    std::string out;
    while (waitpid(pid, &status, WNOHANG) == 0) out += pty.drain(10);
    out += pty.drain(10);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << sig;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(pty.cooked()) << "signal " << sig;
    EXPECT_NE(out.rfind("\x1B[?1049l"), std::string::npos) << "signal " << sig;
  }
}

// While a shell has the terminal, Ctrl-C there is the shell's business.
TEST(TerminalConsole, InterruptWhileSuspendedDoesNotEndTheProgram) {
  Pty pty;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
    con.suspend();
    raise(SIGINT);
    con.resume();
    raise(SIGTERM);  // the terminal is ours again: this one ends the program
    _exit(99);
  }
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) pty.drain(10);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(pty.cooked());
}

TEST(TerminalConsole, ExitWithoutDestructorStillRestores) {
  Pty pty;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    new TerminalConsole(pty.slave, pty.slave, "xterm-256color", true);  // never destroyed
    std::exit(3);
  }
  int status = 0;
  std::string out;
  while (waitpid(pid, &status, WNOHANG) == 0) out += pty.drain(10);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(pty.cooked());
}

TEST(TerminalConsole, LostTerminalEndsTheProgramInsteadOfSpinning) {
  Pty pty;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pty.master);
    TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
    for (int i = 0; i < 50; ++i) con.waitForInput(100);
    _exit(0);  // five seconds of waiting without noticing: a failure
  }
  close(pty.master);
  pty.master = open("/dev/null", O_RDONLY);  // keep the fixture's close harmless
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST(TerminalConsole, MonochromeSetterSwitchesTheOutput) {
  Pty pty;
  TerminalConsole con(pty.slave, pty.slave, "xterm-256color", true);
  EXPECT_TRUE(con.hasColour());
  con.setColour(false);
  EXPECT_FALSE(con.hasColour());
  pty.drain();
  TextScreen s;
  s.at(1, 1) = {'R', 0x70};
  con.present(s);
  const std::string out = pty.drain();
  EXPECT_NE(out.find("\x1B[0;7mR"), std::string::npos);
  EXPECT_EQ(out.find("47"), std::string::npos);  // no background colours
}

TEST(TerminalConsole, ColourDetection) {
  struct Case {
    const char* term;
    const char* colorTerm;
    bool colour;
  };
  const Case cases[] = {{"xterm-256color", "", true}, {"screen", "", true},      {"linux", "", true},
                        {"rxvt-unicode", "", true},   {"xterm-mono", "", false}, {"vt100", "truecolor", true},
                        {"vt52", "", false}};
  for (const Case& c : cases) EXPECT_EQ(terminalHasColour(c.term, c.colorTerm), c.colour) << c.term;
}

TEST(TerminalConsole, OpenFailsClearlyWithoutATerminal) {
  const int savedIn = dup(STDIN_FILENO);
  const int nullFd = open("/dev/null", O_RDWR);
  dup2(nullFd, STDIN_FILENO);
  std::string error;
  auto con = openTerminalConsole(error);
  dup2(savedIn, STDIN_FILENO);
  close(savedIn);
  close(nullFd);
  EXPECT_EQ(con, nullptr);
  EXPECT_NE(error.find("needs a terminal"), std::string::npos);
}

TEST(TerminalConsole, OpenRefusesTheDumbTerminal) {
  Pty pty;
  const int savedIn = dup(STDIN_FILENO);
  const int savedOut = dup(STDOUT_FILENO);
  const char* oldTerm = getenv("TERM");
  const std::string keep = oldTerm ? oldTerm : "";
  fflush(stdout);
  dup2(pty.slave, STDIN_FILENO);
  dup2(pty.slave, STDOUT_FILENO);
  std::string errDumb, errUnset;
  setenv("TERM", "dumb", 1);
  auto dumb = openTerminalConsole(errDumb);
  unsetenv("TERM");
  auto unset = openTerminalConsole(errUnset);
  dup2(savedIn, STDIN_FILENO);
  dup2(savedOut, STDOUT_FILENO);
  close(savedIn);
  close(savedOut);
  if (oldTerm) setenv("TERM", keep.c_str(), 1);
  EXPECT_EQ(dumb, nullptr);
  EXPECT_NE(errDumb.find("\"dumb\""), std::string::npos);
  EXPECT_EQ(unset, nullptr);
  EXPECT_NE(errUnset.find("TERM"), std::string::npos);
}

}  // namespace
}  // namespace tavo
