#include "platform/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

extern char** environ;

namespace tavo {

namespace {

// What the signal handlers and the exit hook need to give the terminal back.
// Signal handlers can reach no object, so this one record is process-wide;
// only the console that holds the terminal fills it.
struct RestoreRecord {
  volatile sig_atomic_t active = 0;
  // The terminal is lent to a shell or program started in the foreground.
  volatile sig_atomic_t suspended = 0;
  int fd = -1;
  termios saved{};
  char leave[160] = {};
  size_t leaveLength = 0;
};
RestoreRecord gRestore;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;
int gWakePipe[2] = {-1, -1};

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction gOldFatal[std::size(kFatalSignals)];
struct sigaction gOldWinch, gOldTstp, gOldCont;
bool gHandlersInstalled = false;
bool gAtExitRegistered = false;

// Async-signal-safe: write() and tcsetattr() only.
void restoreTerminalNow() {
  if (!gRestore.active) return;
  gRestore.active = 0;
  size_t done = 0;
  while (done < gRestore.leaveLength) {
    ssize_t n = ::write(gRestore.fd, gRestore.leave + done, gRestore.leaveLength - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::tcsetattr(gRestore.fd, TCSANOW, &gRestore.saved);
}

void onFatalSignal(int sig) {
  // Ctrl-C or Ctrl-\ typed in the shell lent the terminal reaches the whole
  // foreground group: it is meant for the shell's command, not for us.
  if ((sig == SIGINT || sig == SIGQUIT) && gRestore.suspended) return;
  const int savedErrno = errno;
  restoreTerminalNow();
  // Die of the same signal, with its default action (core dump, exit status).
  signal(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void wake() {
  if (gWakePipe[1] >= 0) {
    char c = 'w';
    [[maybe_unused]] ssize_t n = ::write(gWakePipe[1], &c, 1);
  }
}

void onWinch(int) {
  const int savedErrno = errno;
  gResized = 1;
  wake();
  errno = savedErrno;
}

void onTstp(int) {
  // Stopped from outside (kill -TSTP): give the terminal back, then stop.
  const int savedErrno = errno;
  restoreTerminalNow();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  errno = savedErrno;
}

void onCont(int) {
  const int savedErrno = errno;
  struct sigaction sa {};
  sa.sa_handler = onTstp;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  gContinued = 1;
  wake();
  errno = savedErrno;
}

void installHandlers() {
  if (gHandlersInstalled) return;
  if (::pipe(gWakePipe) == 0) {
    for (int fd : gWakePipe) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatalSignal;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &gOldFatal[i]);
  sa.sa_handler = onWinch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &gOldWinch);
  sa.sa_handler = onTstp;
  sigaction(SIGTSTP, &sa, &gOldTstp);
  sa.sa_handler = onCont;
  sigaction(SIGCONT, &sa, &gOldCont);
  if (!gAtExitRegistered) {
    std::atexit(restoreTerminalNow);
    gAtExitRegistered = true;
  }
  gHandlersInstalled = true;
}

void removeHandlers() {
  if (!gHandlersInstalled) return;
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gOldFatal[i], nullptr);
  sigaction(SIGWINCH, &gOldWinch, nullptr);
  sigaction(SIGTSTP, &gOldTstp, nullptr);
  sigaction(SIGCONT, &gOldCont, nullptr);
  for (int& fd : gWakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  gHandlersInstalled = false;
}

int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool startsWith(const std::string& s, const char* p) {
  return s.rfind(p, 0) == 0;
}
bool endsWith(const std::string& s, const char* p) {
  size_t n = std::strlen(p);
  return s.size() >= n && s.compare(s.size() - n, n, p) == 0;
}

// Runs a terminfo tool directly (no shell, the terminal name as one
// argument) and returns what it printed, or nothing when it failed.
std::optional<std::string> runTerminfoTool(std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  // Read to the end so that the tool never blocks on a full pipe; keep at
  // most 256 KB (a terminfo entry is a few KB).
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (out.size() < 256 * 1024) out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// How many colours terminfo gives the terminal; -1 when it cannot tell.
int tputColours(const std::string& term) {
  auto out = runTerminfoTool({"tput", "-T", term, "colors"});
  return out && !out->empty() ? std::atoi(out->c_str()) : -1;
}

}  // namespace

bool terminalHasColour(const std::string& term, const std::string& colorTerm) {
  if (endsWith(term, "-mono") || endsWith(term, "-m") || term.find("mono") != std::string::npos) return false;
  if (!colorTerm.empty()) return true;
  if (term.find("color") != std::string::npos || term.find("256") != std::string::npos) return true;
  static const char* const kColourFamilies[] = {"xterm",   "screen", "tmux",      "rxvt",  "urxvt",  "linux",
                                                "konsole", "gnome",  "alacritty", "kitty", "foot",   "putty",
                                                "cygwin",  "ansi",   "vte",       "st-",   "wezterm"};
  for (const char* f : kColourFamilies)
    if (startsWith(term, f)) return true;
  return tputColours(term) >= 8;
}

TerminalConsole::TerminalConsole(int inFd, int outFd, const std::string& term, bool colour)
    : in_(inFd), out_(outFd), colour_(colour), decoder_(terminalKindFor(term)) {
  const TerminalKind kind = terminalKindFor(term);
  // Terminals the built-in tables do not know: their key strings from terminfo.
  if (!isKnownTerminal(term)) {
    if (auto entry = runTerminfoTool({"infocmp", "-1", "-x", term}))
      decoder_.setExtraKeys(parseTerminfoKeys(*entry));
  }
  // The Esc delay the user set for programs on this terminal.
  if (auto ms = KeyDecoder::escDelayFromEnvironment(std::getenv("ESCDELAY"))) decoder_.setEscDelayMs(*ms);
  AnsiOptions options;
  options.colour = colour;
  options.cursorShapes = kind == TerminalKind::kLinux ? CursorShapes::kLinux : CursorShapes::kDecscusr;
  options.encoding = localeEncoding(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  options.decLineDrawing = options.encoding != TextEncoding::kUtf8 || termNeedsDecLineDrawing(term);
  writer_ = AnsiWriter(options);
  ::tcgetattr(in_, &saved_);
  installHandlers();
  querySize();
  enter();
}

TerminalConsole::~TerminalConsole() {
  restore();
  removeHandlers();
}

void TerminalConsole::enter() {
  // The record the signal handlers restore from is filled before the
  // terminal changes, so that a signal in between still finds it. The
  // screen is cleared first: on the alternate screen that is invisible, on a
  // terminal without one (the Linux console) it leaves no screen behind. A
  // signal may cut a frame in the middle of an escape sequence: CAN ends
  // whatever sequence the terminal is parsing before the ones that follow.
  const std::string leave = "\x18\x1B[0m\x1B[2J\x1B[H" + writer_.leaveSequence();
  gRestore.active = 0;
  gRestore.fd = out_;
  gRestore.saved = saved_;
  gRestore.leaveLength = std::min(leave.size(), sizeof gRestore.leave);
  std::memcpy(gRestore.leave, leave.data(), gRestore.leaveLength);
  gRestore.suspended = 0;
  gRestore.active = 1;

  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(in_, TCSANOW, &raw);

  writeAll(AnsiWriter::enterSequence());
  writer_.invalidate();
  noticeShown_ = false;
  active_ = true;
}

void TerminalConsole::restore() {
  if (!active_) return;
  restoreTerminalNow();
  active_ = false;
}

void TerminalConsole::suspend() {
  if (!active_) return;
  restoreTerminalNow();
  // What the program last showed stays on the terminal it lends, as on the
  // PC: a command's output starts where the program put the cursor, under
  // the lines it wrote (the DOS command's cleared screen and its hint).
  if (haveLast_ && !tooSmall()) writeAll(writer_.paintOnNormalScreen(last_));
  gRestore.suspended = 1;
  active_ = false;
}

void TerminalConsole::resume() {
  if (active_) return;
  querySize();
  enter();
  repaint();
}

void TerminalConsole::setColour(bool colour) {
  colour_ = colour;
  writer_.setColour(colour);
  repaint();
}

void TerminalConsole::present(const TextScreen& screen) {
  last_ = screen;
  haveLast_ = true;
  handleSignals();
  if (!active_) return;
  repaint();
}

void TerminalConsole::repaint() {
  if (!active_ || !haveLast_) return;
  buffer_.clear();
  if (tooSmall()) {
    if (noticeShown_) return;
    std::string notice = "The terminal is " + std::to_string(cols_) + " x " + std::to_string(rows_) +
                         ": please make it at least 80 x 25.";
    if (cols_ > 0 && notice.size() > static_cast<size_t>(cols_)) notice.resize(static_cast<size_t>(cols_));
    buffer_ = "\x1B[0m\x1B[2J\x1B[H" + notice;
    writer_.invalidate();
    noticeShown_ = true;
  } else {
    noticeShown_ = false;
    writer_.flush(last_, buffer_);
  }
  writeAll(buffer_);
}

void TerminalConsole::handleSignals() {
  if (gContinued) {
    gContinued = 0;
    if (active_ && !gRestore.active) {
      // Stopped and continued from outside: the stop handler gave the
      // terminal back, so take it again.
      active_ = false;
      querySize();
      enter();
      repaint();
    }
  }
  if (gResized) {
    gResized = 0;
    querySize();
    writer_.invalidate();
    noticeShown_ = false;
    repaint();
  }
  if (gWakePipe[0] >= 0) {
    char buf[64];
    while (::read(gWakePipe[0], buf, sizeof buf) > 0) {
    }
  }
}

void TerminalConsole::querySize() {
  winsize ws{};
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else {
    rows_ = kScreenRows;
    cols_ = kScreenCols;
  }
}

void TerminalConsole::readAvailable(int timeoutMs) {
  pollfd fds[2] = {{in_, POLLIN, 0}, {gWakePipe[0], POLLIN, 0}};
  const nfds_t count = gWakePipe[0] >= 0 ? 2 : 1;
  int rc = ::poll(fds, count, timeoutMs);
  if (rc <= 0) return;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(std::string_view(buf, static_cast<size_t>(n)), monotonicMs());
      // Further bytes of the same burst (a long paste) come with the next calls.
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone (its window closed, the connection dropped):
      // no key can come any more, so end as a hang-up does instead of
      // waiting for keys forever.
      raise(SIGHUP);
    }
  }
}

KeyWord TerminalConsole::pollKey() {
  handleSignals();
  if (!active_) return 0;
  readAvailable(0);
  // While the notice stands in for the screen nobody sees what a key would
  // do: keys wait until the terminal is large enough again.
  if (tooSmall()) return 0;
  return decoder_.next(monotonicMs());
}

void TerminalConsole::waitForInput(int timeoutMs) {
  handleSignals();
  if (!active_) return;
  const int64_t deadline = monotonicMs() + std::max(timeoutMs, 0);
  for (;;) {
    int64_t now = monotonicMs();
    // Decoded in any case, so that held bytes resolve on time; handed on
    // only while the screen shows.
    if (decoder_.ready(now) && !tooSmall()) return;
    int64_t left = deadline - now;
    if (left <= 0) return;
    // Wake when held bytes resolve (a lone ESC becomes the Esc key).
    int resolve = decoder_.msUntilResolved(now);
    if (resolve >= 0) left = std::min<int64_t>(left, resolve + 1);
    readAvailable(static_cast<int>(left));
    if (gResized || gContinued) {
      handleSignals();
      return;
    }
  }
}

void TerminalConsole::beep() {
  if (active_) writeAll("\a");
}

void TerminalConsole::writeAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (errno == EAGAIN) {
        pollfd p{out_, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
      continue;
    }
    if (n <= 0) return;  // the terminal went away (hang-up): nothing to show on
    done += static_cast<size_t>(n);
  }
}

std::unique_ptr<Console> openTerminalConsole(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "This program needs a terminal: standard input and standard output must both be a terminal.";
    return nullptr;
  }
  const char* termEnv = std::getenv("TERM");
  const std::string term = termEnv ? termEnv : "";
  if (term.empty()) {
    error =
        "The terminal type is not set: set TERM to the type of your terminal (for example xterm-256color).";
    return nullptr;
  }
  if (term == "dumb") {
    error =
        "The terminal type \"dumb\" cannot show full screens: run the program in a terminal emulator or on "
        "the "
        "console.";
    return nullptr;
  }
  termios probe{};
  if (::tcgetattr(STDIN_FILENO, &probe) != 0) {
    error = std::string("The terminal settings cannot be read: ") + std::strerror(errno) + ".";
    return nullptr;
  }
  const char* colorTermEnv = std::getenv("COLORTERM");
  const bool colour = terminalHasColour(term, colorTermEnv ? colorTermEnv : "");
  return std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO, term, colour);
}

}  // namespace tavo
