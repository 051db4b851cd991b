// A real program on a real terminal for end-to-end tests: the program runs in
// a detached tmux session of a given size and TERM, inside a fresh temporary
// data folder, and the test sends it keys and reads back what the pane shows.
//
// Each session has its own tmux server on a socket inside the session's own
// temporary folder (tmux -S), so tests can run in parallel, never touch the
// user's own tmux, and leave no socket behind. The program runs with the TERM
// asked for and a UTF-8 locale, whatever the test's own locale. It is started
// by a small launcher script that writes the program's process id and, when it
// ends, its exit status into a control folder beside the data folder, and
// then (unless told not to) leaves an interactive shell with a known prompt
// on the terminal, so that a test can look at the terminal the program gave
// back. The destructor ends the server (which hangs up on the program if it
// still runs) and removes both folders.
//
// Waiting is always polling with a timeout (capture-pane every few
// milliseconds), never a fixed sleep, so a test is as fast as the program and
// still holds on a slow machine.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/commands.h"

namespace tavo::e2e {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// How long a wait holds before it gives up: generous, for slow machines and
// sanitizer builds.
inline constexpr milliseconds kDefaultTimeout{10000};

// The prompt of the shell that takes over the terminal once the program ends
// (as the pane shows it: tmux leaves off the blank that follows it).
inline constexpr const char* kShellPrompt = "E2E-SHELL$";

// Whether a tmux program can be run at all.
bool tmuxAvailable();

// shellQuote and runCommand (support/commands.h).
using testing_support::runCommand;
using testing_support::shellQuote;

// One cell of the pane as capture-pane -e shows it: the character (UTF-8)
// and the rendition in force. Colours are SGR numbers: -1 for the
// terminal's default, 0-7 for the normal colours, 8-15 for the bright ones,
// 16-255 for the 256-colour palette.
struct StyledCell {
  std::string ch = " ";
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool blink = false;
  bool reverse = false;

  bool plain() const { return fg == -1 && bg == -1 && !bold && !underline && !blink && !reverse; }
};

// Parses the output of capture-pane -e -p into rows of cells. The rendition
// carries from one line to the next as tmux writes it; rows are padded with
// plain blanks to width.
std::vector<std::vector<StyledCell>> parseStyledCapture(const std::string& escaped, int width);

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    std::string term = "xterm-256color";
    std::vector<std::string> args = {};  // command-line words of the program
    // After the program: an interactive shell with a known prompt (to look
    // at the terminal the program gave back), or nothing at all (the pane
    // keeps what the program left on it).
    bool shellAfterExit = true;
  };

  TmuxSession();
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The program's working directory, empty until files are put in it.
  const fs::path& dataDir() const { return data_; }
  // Copies a file into the data folder (under its own name or the one given).
  void copyFixture(const fs::path& from, const std::string& name = "");
  void writeFile(const std::string& name, const std::string& bytes);
  // The whole file from the data folder; nullopt when it does not exist.
  std::optional<std::string> readFile(const std::string& name) const;
  bool exists(const std::string& name) const;

  // Starts the program in the session; false (with the reason in error())
  // when tmux could not create it.
  bool start(const fs::path& program, const Options& options);

  // Keys by tmux key name ("F1", "Escape", "M-s", "C-Home", "Enter").
  void sendKeys(const std::vector<std::string>& names);
  void sendKey(const std::string& name) { sendKeys({name}); }
  // Characters typed as they stand (send-keys -l).
  void sendText(const std::string& text);
  // Raw bytes to the program's terminal (send-keys -H), for sequences that
  // tmux has no key name for.
  void sendBytes(const std::vector<unsigned char>& bytes);

  // The pane's text, one line per row, trailing blanks kept off by tmux.
  std::vector<std::string> lines();
  std::string text();
  // Row (1-based) of the pane, padded with blanks to the pane width; its
  // characters are UTF-8, so columns count code points (see column()).
  std::string row(int r);
  // The text of row r from column c (1-based, counted in characters) for n
  // characters.
  std::string at(int r, int c, int n);
  // capture-pane -e: the text with its SGR escapes, and as cells.
  std::string styledText();
  std::vector<std::vector<StyledCell>> cells();

  // Polls the pane until it shows the text (anywhere) or the time is up.
  bool waitFor(const std::string& needle, milliseconds timeout = kDefaultTimeout);
  // Polls until the text is no longer on the pane.
  bool waitGone(const std::string& needle, milliseconds timeout = kDefaultTimeout);
  // Polls until the test of the pane's lines holds.
  bool waitUntil(const std::function<bool(const std::vector<std::string>&)>& test,
                 milliseconds timeout = kDefaultTimeout);
  // Waits for the program to end; its exit status, or nullopt on timeout.
  std::optional<int> waitExit(milliseconds timeout = kDefaultTimeout);
  // Waits for the shell that follows the program to show its prompt.
  bool waitShell(milliseconds timeout = kDefaultTimeout) { return waitFor(kShellPrompt, timeout); }

  // The process id of the program (as the launcher wrote it), once known.
  std::optional<pid_t> programPid(milliseconds timeout = kDefaultTimeout);
  // A tmux format evaluated for the pane (display-message -p).
  std::string display(const std::string& format);
  void resize(int width, int height);
  // Puts the text into a tmux buffer and pastes it into the pane as a
  // bracketed paste when the program asked for that mode (paste-buffer -p).
  void paste(const std::string& text);
  // Ends the tmux server now, as closing the terminal window does: the
  // program gets a hangup.
  void endServer();

  // What the pane's terminal modes are now, as one text for comparing the
  // terminal after the program with a fresh one: cursor shown, alternate
  // screen, keypad modes, mouse, insert and wrap modes.
  std::string terminalModes();

  int width() const { return options_.width; }
  const std::string& error() const { return error_; }
  // The tmux server's socket, for failure messages.
  const fs::path& socket() const { return socket_; }

 private:
  std::string tmux(const std::string& args, int* status = nullptr);

  fs::path root_;  // temporary folder holding data/, ctl/ and the socket
  fs::path socket_;
  fs::path data_;
  fs::path ctl_;
  Options options_;
  bool started_ = false;
  std::string error_;
};

}  // namespace tavo::e2e
