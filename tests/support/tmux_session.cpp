/*
 * Runs a program in a private tmux server so that a test can type to it and read its screen. The
 * constructor makes a temporary folder with a data part, the program's working directory, and a
 * ctl part for the launcher script and the pid and status files it writes. After start() succeeds,
 * keys, captures and resizes go through tmux(), which runs one shell command per call, while the
 * wait methods poll the screen or the ctl files until a deadline. The destructor stops the server
 * before it removes the folder.
 */
#include "support/tmux_session.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace tavo::e2e {

namespace {

// Pause between two looks at the screen or a ctl file; a wait can overrun its timeout by about
// this much plus the time of one look.
constexpr milliseconds kPollInterval{20};

// Code points of a UTF-8 text, each as its own string.
std::vector<std::string> codePoints(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: E2 94 80, a line-drawing character, starts with E2 and takes
    // three bytes. A stray continuation byte counts as one character of its own.
    size_t n = 1;
    if (b >= 0xF0) {
      n = 4;
    } else if (b >= 0xE0) {
      n = 3;
    } else if (b >= 0xC0) {
      n = 2;
    }
    // A sequence cut off at the end of the text yields the bytes that are left.
    if (i + n > s.size()) n = s.size() - i;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A final newline adds no empty line, but blank lines in between are kept: "a\n\nb\n" gives three
// entries, and an empty text gives none.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(s);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Applies the parameters of one SGR sequence to a rendition.
void applySgr(const std::string& params, StyledCell& r) {
  std::vector<int> p;
  std::string cur;
  // The added semicolon flushes the last number. Empty parameters thus become a single 0, which is
  // a reset, as the terminal treats ESC [ m.
  for (char c : params + ";") {
    if (c == ';' || c == ':') {
      p.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
      cur.clear();
    } else {
      cur += c;
    }
  }
  for (size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      // A reset clears the rendition but must not lose the character held in the same struct.
      const std::string ch = r.ch;
      r = StyledCell{};
      r.ch = ch;
    } else if (v == 1) {
      r.bold = true;
    } else if (v == 4) {
      r.underline = true;
    } else if (v == 5) {
      r.blink = true;
    } else if (v == 7) {
      r.reverse = true;
    } else if (v == 22) {
      r.bold = false;
    } else if (v == 24) {
      r.underline = false;
    } else if (v == 25) {
      r.blink = false;
    } else if (v == 27) {
      r.reverse = false;
    } else if (v >= 30 && v <= 37) {
      r.fg = v - 30;
    } else if (v == 39) {
      r.fg = -1;
    } else if (v >= 40 && v <= 47) {
      r.bg = v - 40;
    } else if (v == 49) {
      r.bg = -1;
    } else if (v >= 90 && v <= 97) {
      // Bright colours follow the eight normal ones: 94 becomes 12, where 34 gives 4.
      r.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      r.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? r.fg : r.bg) = p[i + 2];
      // Steps over the two numbers just used. For 38;5;208 the foreground becomes 208; without the
      // skip, the 5 would be read again as blink.
      i += 2;
    }
  }
}

}  // namespace

bool tmuxAvailable() {
  // Stays a failure unless the shell ran and reported an exit status; 0 means that tmux was found
  // on the PATH.
  int status = -1;
  runCommand("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

// Turns a capture with escape sequences into cells, one per code point. Rows shorter than width
// are filled with default cells; longer ones are not cut.
std::vector<std::vector<StyledCell>> parseStyledCapture(const std::string& escaped, int width) {
  std::vector<std::vector<StyledCell>> rows;
  // Lives outside the line loop, because a rendition set on one line stays in force on the next
  // until a sequence changes it.
  StyledCell pen;
  for (const std::string& line : splitLines(escaped)) {
    std::vector<StyledCell> row;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\x1B' && i + 1 < line.size() && line[i + 1] == '[') {
        // Looks for the final byte, 0x40 to 0x7E, that ends the sequence. In ESC [1;31mA it is the
        // m at index 6, so the parameters are the four characters 1;31 and A becomes a bold cell
        // with foreground 1. Sequences with another final byte are skipped.
        size_t j = i + 2;
        while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
        if (j < line.size() && line[j] == 'm') applySgr(line.substr(i + 2, j - i - 2), pen);
        // With no final byte on the line, j is the line's length and this ends the loop.
        i = j + 1;
        continue;
      }
      const auto b = static_cast<unsigned char>(line[i]);
      // SO and SI: tmux marks cells drawn with the line-drawing set by
      // shifting in and out of it; they take no column.
      if (b == 0x0E || b == 0x0F) {
        ++i;
        continue;
      }
      size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (i + n > line.size()) n = line.size() - i;
      StyledCell cell = pen;
      cell.ch = line.substr(i, n);
      row.push_back(cell);
      i += n;
    }
    while (static_cast<int>(row.size()) < width) row.push_back(StyledCell{});
    rows.push_back(std::move(row));
  }
  return rows;
}

TmuxSession::TmuxSession() {
  std::string pattern = (fs::temp_directory_path() / "tavo-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "cannot create a temporary folder";
    return;
  }
  // Set only once the folder exists: an empty root_ is how start() and the destructor know that
  // the constructor failed.
  root_ = pattern;
  data_ = root_ / "data";
  ctl_ = root_ / "ctl";
  socket_ = root_ / "tmux.sock";
  fs::create_directories(data_);
  fs::create_directories(ctl_);
}

TmuxSession::~TmuxSession() {
  // The server goes first, since its socket and the program's working directory lie in the folder
  // removed next.
  if (started_) tmux("kill-server >/dev/null 2>&1");
  // Takes the error instead of an exception, which must not leave a destructor.
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

void TmuxSession::copyFixture(const fs::path& from, const std::string& name) {
  fs::copy_file(from, data_ / (name.empty() ? from.filename().string() : name),
                fs::copy_options::overwrite_existing);
}

void TmuxSession::writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream(data_ / name, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file gives nullopt, an empty one an empty string, so a test can tell them apart.
std::optional<std::string> TmuxSession::readFile(const std::string& name) const {
  std::ifstream in(data_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TmuxSession::exists(const std::string& name) const {
  return fs::exists(data_ / name);
}

// args reaches the shell as it stands, which lets callers add redirections; text from a test must
// therefore pass through shellQuote first.
std::string TmuxSession::tmux(const std::string& args, int* status) {
  // TMUX is dropped so that a test run from inside tmux still starts its own
  // server; -f /dev/null keeps the user's configuration out.
  return runCommand("env -u TMUX tmux -S " + shellQuote(socket_.string()) + " -f /dev/null " + args, status);
}

bool TmuxSession::start(const fs::path& program, const Options& options) {
  // Kept because row() and cells() pad to this width later.
  options_ = options;
  if (root_.empty()) return false;
  // The launcher: the program runs in the foreground of the pane (its pid
  // noted by the inner shell that becomes it), then its exit status is
  // written (through a rename, so that a reader never sees half of it), and
  // an interactive shell with a known prompt takes over the terminal.
  std::string command = shellQuote(program.string());
  for (const auto& a : options.args) command += " " + shellQuote(a);
  const std::string pidFile = shellQuote((ctl_ / "pid").string());
  const std::string statusFile = shellQuote((ctl_ / "status").string());
  std::ostringstream script;
  // In the inner shell the pid file is $0 and x is $1; shift drops the x, so "$@" is the program
  // with its arguments, and exec keeps the pid just written. LC_ALL and LC_CTYPE are unset because
  // they would override LANG and its UTF-8.
  script << "cd " << shellQuote(data_.string()) << " || exit 1\n"
         << "export TERM=" << shellQuote(options.term) << " SHELL=/bin/sh LANG=C.UTF-8\n"
         << "unset LC_ALL LC_CTYPE\n"
         << "unset ENV\n"
         << "/bin/sh -c 'echo $$ > \"$0\"; shift; exec \"$@\"' " << pidFile << " x " << command << "\n"
         << "echo $? > " << statusFile << ".tmp && mv " << statusFile << ".tmp " << statusFile << "\n"
         << "export PS1=" << shellQuote(std::string(kShellPrompt) + " ") << "\n"
         << (options.shellAfterExit ? "exec /bin/sh\n" : "exec sleep 600\n");
  // The temporary stream closes at the end of this statement, so the script is complete before
  // tmux runs it.
  std::ofstream(ctl_ / "run.sh") << script.str();

  int status = -1;
  // The script path is quoted twice, once for the shell that tmux starts in the pane and once for
  // the shell that runs tmux itself.
  const std::string out = tmux("new-session -d -s e2e -x " + std::to_string(options.width) + " -y " +
                                   std::to_string(options.height) + " " +
                                   shellQuote("/bin/sh " + shellQuote((ctl_ / "run.sh").string())) + " 2>&1",
                               &status);
  if (status != 0) {
    error_ = "tmux new-session failed: " + out;
    return false;
  }
  // From here on there is a server for endServer() or the destructor to stop.
  started_ = true;
  // A detached session keeps the size it was made with, whatever clients
  // come and go.
  tmux("set-option -t e2e window-size manual >/dev/null 2>&1");
  return true;
}

// Takes tmux key names such as Enter or F1; plain text belongs in sendText().
void TmuxSession::sendKeys(const std::vector<std::string>& names) {
  std::string args = "send-keys -t e2e";
  for (const auto& n : names) args += " " + shellQuote(n);
  tmux(args);
}

void TmuxSession::sendText(const std::string& text) {
  // With -l tmux looks up no key names, so "Enter" arrives as five letters.
  tmux("send-keys -t e2e -l " + shellQuote(text));
}

// Sends raw bytes as hex pairs: 1B 5B becomes the arguments 1b 5b.
void TmuxSession::sendBytes(const std::vector<unsigned char>& bytes) {
  std::string args = "send-keys -t e2e -H";
  char hex[4];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    args += " ";
    args += hex;
  }
  tmux(args);
}

std::vector<std::string> TmuxSession::lines() {
  return splitLines(text());
}

std::string TmuxSession::text() {
  return tmux("capture-pane -p -t e2e");
}

std::string TmuxSession::row(int r) {
  const auto all = lines();
  // Rows count from 1; one outside the capture comes back as blanks.
  std::string line = (r >= 1 && r <= static_cast<int>(all.size())) ? all[r - 1] : "";
  // Counts code points, not bytes: three line-drawing characters are nine bytes but three columns,
  // so at width 80 they get 77 blanks.
  const int have = static_cast<int>(codePoints(line).size());
  if (have < options_.width) line.append(options_.width - have, ' ');
  return line;
}

std::string TmuxSession::at(int r, int c, int n) {
  const auto cps = codePoints(row(r));
  std::string out;
  // Column c is index c - 1: c = 5 with n = 3 reads indexes 4 to 6, and columns past the row's end
  // are left out.
  for (int i = c - 1; i < c - 1 + n && i < static_cast<int>(cps.size()); ++i) out += cps[i];
  return out;
}

std::string TmuxSession::styledText() {
  return tmux("capture-pane -p -e -t e2e");
}

std::vector<std::vector<StyledCell>> TmuxSession::cells() {
  return parseStyledCapture(styledText(), options_.width);
}

bool TmuxSession::waitUntil(const std::function<bool(const std::vector<std::string>&)>& test,
                            milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline is checked, so even a zero timeout gets one look, and a change
    // during the last pause is still seen.
    if (test(lines())) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool TmuxSession::waitFor(const std::string& needle, milliseconds timeout) {
  return waitUntil(
      [&](const std::vector<std::string>& ls) {
        // Searches row by row, so a text that wraps onto the next row is not found.
        for (const auto& l : ls)
          if (l.find(needle) != std::string::npos) return true;
        return false;
      },
      timeout);
}

// Succeeds at once if the text has not appeared yet, so wait for it with waitFor() first.
bool TmuxSession::waitGone(const std::string& needle, milliseconds timeout) {
  return waitUntil(
      [&](const std::vector<std::string>& ls) {
        for (const auto& l : ls)
          if (l.find(needle) != std::string::npos) return false;
        return true;
      },
      timeout);
}

std::optional<int> TmuxSession::waitExit(milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Opened afresh on each pass: until the launcher renames the file into place, the read fails
    // and the loop goes on.
    std::ifstream in(ctl_ / "status");
    int status = 0;
    if (in >> status) return status;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::optional<pid_t> TmuxSession::programPid(milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(ctl_ / "pid");
    long pid = 0;
    // The pid file is written without a rename, so it may exist while still empty; that read fails
    // and is tried again.
    if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string TmuxSession::display(const std::string& format) {
  // tmux ends its answer with a newline, stripped below so that callers can compare the bare
  // value.
  std::string out = tmux("display-message -p -t e2e " + shellQuote(format));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void TmuxSession::resize(int width, int height) {
  // Updated along with the window, so that row() and cells() pad to the new width.
  options_.width = width;
  options_.height = height;
  tmux("resize-window -t e2e -x " + std::to_string(width) + " -y " + std::to_string(height) +
       " >/dev/null 2>&1");
}

void TmuxSession::paste(const std::string& text) {
  // The -- lets the text start with a dash. The paste then uses bracketed paste if the program
  // asked for it (-p) and deletes the buffer (-d).
  tmux("set-buffer -b e2e -- " + shellQuote(text));
  tmux("paste-buffer -p -d -b e2e -t e2e");
}

void TmuxSession::endServer() {
  if (started_) tmux("kill-server >/dev/null 2>&1");
  // Keeps the destructor from stopping the server again; the folder stays, so files can still be
  // read.
  started_ = false;
}

std::string TmuxSession::terminalModes() {
  // One line of name=value pairs, so that two moments, such as before and after the program,
  // compare as plain strings.
  return display(
      "cursor=#{cursor_flag} alternate=#{alternate_on} keypad=#{keypad_flag} "
      "keypad_cursor=#{keypad_cursor_flag} mouse=#{mouse_any_flag} insert=#{insert_flag} "
      "wrap=#{wrap_flag}");
}

}  // namespace tavo::e2e
