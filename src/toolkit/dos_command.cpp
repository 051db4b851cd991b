#include "toolkit/dos_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "toolkit/context.h"
#include "toolkit/field_editor.h"
#include "toolkit/getkey.h"
#include "toolkit/key_screen.h"

namespace tavo {

namespace {

// The default runner: the terminal goes back to the user while the shell runs.
// On a terminal the user reads the command's output there and confirms with
// Enter before the program's screen comes back. During playback nobody is
// there to confirm: the played key file answers the any-key prompt instead.
bool runWithConsoleSuspended(Context& ctx, const std::string& text, bool interactive) {
  ShellRequest request;
  request.text = text;
  request.interactive = interactive;
  request.pauseAfter = !interactive && !playingBack(ctx) && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  ctx.console.suspend();
  runShell(request);
  ctx.console.resume();
  return request.pauseAfter;
}

}  // namespace

void DOSCOMMAND(Context& ctx) {
  const uint8_t boxAttr = ctx.colours.attr(1);
  keyscreen::Window box(ctx, boxAttr, 12, 15, 14, 72, 0, 0, "");
  WRITEAT(ctx, 13, 20, boxAttr, "Enter DOS Command: ");
  // Type 2.1 keeps lower case: commands and file names on this system are
  // case-sensitive.
  FieldEditRequest field;
  field.row = 13;
  field.col = 40;
  field.length = 20;
  field.type = 2.1f;
  std::string text(20, ' ');
  const int end = FIELDEDIT(ctx, ctx.fields.style, field, text);
  box.close();
  const std::string command = trimBlanks(text);
  if (command.empty() || end == edit_end::kF10) return;

  keyscreen::Window whole(ctx, 1, 1, kScreenRows, kScreenCols);
  CLEARSCREEN(ctx);
  const bool interactive = upperAscii(command) == "COMMAND";
  if (interactive) {
    WRITEAT(ctx, 1, 1, ctx.colours.attr(10), "Type '    ' at the DOS command line to return to TAVO");
    WRITEAT(ctx, 1, 7, ctx.colours.attr(3), "EXIT");
    ctx.screen.cursorRow = 4;
    ctx.screen.cursorCol = 1;
  } else {
    ctx.screen.cursorRow = 2;
    ctx.screen.cursorCol = 1;
  }
  ctx.console.present(ctx.screen);
  const bool confirmed = ctx.keys.runCommand ? ctx.keys.runCommand(ctx, command, interactive)
                                             : runWithConsoleSuspended(ctx, command, interactive);
  if (confirmed) {
    anyKeyAnsweredElsewhere(ctx);
  } else {
    KBANYKEY(ctx);
  }
  whole.close();
}

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

int runShell(const ShellRequest& request) {
  std::string shell = userShell();
  // The exec arguments are prepared before the fork: the child only calls
  // async-signal-safe functions.
  static const char kHint[] = "Type 'exit' at the shell prompt to return to TAVO\n";
  // With the pause, /bin/sh runs the user's shell on the command (both passed
  // as arguments, never pasted into the script) and then waits for Enter.
  static const char kPauseScript[] =
      "\"$0\" -c \"$1\"; status=$?; printf '\\n%s' 'Press Enter to return to TAVO '; read _; exit $status";
  std::vector<const char*> argv;
  if (request.interactive) {
    argv = {shell.c_str(), nullptr};
  } else if (request.pauseAfter) {
    argv = {"/bin/sh", "-c", kPauseScript, shell.c_str(), request.text.c_str(), nullptr};
  } else {
    argv = {shell.c_str(), "-c", request.text.c_str(), nullptr};
  }

  // As the C library's system() does: the program ignores the terminal's
  // interrupt and quit keys while the shell runs, the shell gets them.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (request.interactive) (void)!write(STDOUT_FILENO, kHint, sizeof kHint - 1);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    if (argv[0] != std::string_view("/bin/sh")) {
      argv[0] = "/bin/sh";
      execv(argv[0], const_cast<char* const*>(argv.data()));
    }
    _exit(127);
  }
  int status = -1;
  if (pid > 0) {
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0) {
      if (errno != EINTR) {
        ws = -1;
        break;
      }
    }
    if (ws == -1) {
      status = -1;
    } else if (WIFEXITED(ws)) {
      status = WEXITSTATUS(ws);
    } else {
      status = 128 + (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return status;
}

}  // namespace tavo
